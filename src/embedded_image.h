// SPDX-License-Identifier: GPL-3.0-or-later
// A picture compiled into the program as ready pixels (0xAARRGGBB, not
// premultiplied), made from its PNG at build time by src/png-to-argb.py.
#pragma once

#include <QImage>

struct EmbeddedImage {
    int width;
    int height;
    const unsigned int *pixels;

    // Wraps the pixels where they are: no copy, no decoder.
    QImage image() const
    {
        return QImage(reinterpret_cast<const uchar *>(pixels), width, height,
                      QImage::Format_ARGB32);
    }
};

// The window icon, 77 x 77.
extern const EmbeddedImage windowIconImage;
