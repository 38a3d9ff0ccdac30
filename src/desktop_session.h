// SPDX-License-Identifier: GPL-3.0-or-later
// Which desktop the session says it is, for the start-up steps and the
// desktop's colours alike.
#pragma once

#include <QByteArray>

// Whether the session says it is this desktop: XDG_CURRENT_DESKTOP lists
// one or more names, colon-separated ("KDE", "ubuntu:GNOME").
bool desktopIncludes(const QByteArray &name);
