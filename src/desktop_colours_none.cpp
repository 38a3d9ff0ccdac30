// SPDX-License-Identifier: GPL-3.0-or-later
// Where Qt's style takes the system's colours itself (Windows, with its
// contrast themes among them).
#include "desktop_colours.h"

void prepareDesktopColours()
{
}

void followDesktopColours(QApplication *)
{
}
