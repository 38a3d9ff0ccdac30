// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up steps shared by the program and the tests that open its window.
#pragma once

// Before the application object exists: coordinates and font sizes are
// pixels as laid out, whatever the screen's density, so the program does no
// scaling of its own.
void prepareEnvironment();

// After the application object exists, before the window: registers the
// embedded faces and makes Open Sans the default typeface. The credit line
// asks for Cambria; where the system has none, the metric-compatible Caladea
// stands in.
void registerEmbeddedFonts();
