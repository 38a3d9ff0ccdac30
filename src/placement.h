// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window opens: centred on the whole desktop, all monitors together.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace placement {

// The bounding rectangle of all monitors.
QRect desktopRect(const QList<QRect> &monitors);

// Top-left corner of the outer window rectangle (frame included) centred on
// the desktop, halves truncated toward zero.
QPoint centredTopLeft(const QRect &desktop, const QSize &outer);

} // namespace placement
