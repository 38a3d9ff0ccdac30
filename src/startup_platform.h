// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up steps of the platform the program is built for, before
// Qt's application object is made (startup.cpp lists them all); CMake
// chooses the file: startup_windows.cpp, startup_linux.cpp or, elsewhere,
// startup_none.cpp.
#pragma once

void preparePlatform();
