// The typefaces the window is drawn with travel inside the program.
#pragma once

// Registers the embedded faces with Qt. The credit line asks for Cambria;
// where the system has none, the metric-compatible Caladea stands in.
// Call once, after the application object exists and before the window.
void registerEmbeddedFonts();
