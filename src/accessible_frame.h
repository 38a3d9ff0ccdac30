// SPDX-License-Identifier: GPL-3.0-or-later
// Where Qt draws the window's frame itself (on Wayland), a desktop's
// magnifier counts a place within the window from the frame's corner, not
// from the client area's as Qt tells it, and would aim a title bar too
// high. The result, which only the magnifier follows, is told from the
// frame's corner.
#pragma once

#include <QRect>

class QWidget;

namespace accessible {

QRect fromFrameCorner(const QWidget *inWindow, const QRect &global);

} // namespace accessible
