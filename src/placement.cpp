// SPDX-License-Identifier: GPL-3.0-or-later
#include "placement.h"

namespace placement {

QRect desktopRect(const QList<QRect> &monitors)
{
    QRect united;
    for (const QRect &monitor : monitors)
        united = united.united(monitor);
    return united;
}

QPoint centredTopLeft(const QRect &desktop, const QSize &outer)
{
    // Integer division truncates toward zero, also when the window is larger
    // than the desktop.
    return {desktop.left() + (desktop.width() - outer.width()) / 2,
            desktop.top() + (desktop.height() - outer.height()) / 2};
}

} // namespace placement
