// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_session.h"

#include <QList>
#include <QtGlobal>

bool desktopIncludes(const QByteArray &name)
{
    // Whole entries compare, case included: "GNOME" isn't found in "GNOME-Classic:ubuntu".
    return qgetenv("XDG_CURRENT_DESKTOP").split(':').contains(name);
}
