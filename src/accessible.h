// SPDX-License-Identifier: GPL-3.0-or-later
// The program's accessibility layer: what a screen reader gets beyond what
// Qt gives each widget. The window reads as a frame with the score as its
// status bar (accessible_window.h); the lesson, the result of a check and
// a shown face are told the way the platform's screen readers need
// (accessible_ways.h).
#pragma once

class TForm1;

namespace accessible {

// Puts the window's interface and the answer box's before Qt's own (every
// other object keeps Qt's); once, at start-up, before any window is made.
void installFactory();
// Qt's own interfaces again, for objects first asked for from now on.
void uninstallFactory();

// Tells a screen reader what the form tells of itself from now on: the
// lesson with its controls, the score, the result, a face shown.
void install(TForm1 *form);

} // namespace accessible
