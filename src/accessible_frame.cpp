// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_frame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace accessible {

QRect fromFrameCorner(const QWidget *inWindow, const QRect &global)
{
    const QWindow *window = inWindow->window()->windowHandle();
    // Before the native window exists there are no margins to read.
    if (!window || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return global;
    // Margins of 4 left and 30 top move (10, 20) to (14, 50); the size stays.
    return global.translated(window->frameMargins().left(), window->frameMargins().top());
}

} // namespace accessible
