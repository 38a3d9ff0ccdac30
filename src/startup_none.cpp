// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program has no platform steps of its own.
#include "startup_platform.h"

void preparePlatform()
{
}
