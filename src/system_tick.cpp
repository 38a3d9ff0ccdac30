// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_tick.h"

#include <QElapsedTimer>

std::uint32_t systemTick()
{
    // Qt's monotonic reference is the system start on the platforms we build for.
    QElapsedTimer now;
    now.start();
    return static_cast<std::uint32_t>(now.msecsSinceReference());
}
