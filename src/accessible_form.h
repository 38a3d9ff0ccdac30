// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a screen reader sees it, beyond what Qt gives each widget:
// a frame, so that its title can be asked for, and the score as a status
// bar, so that it can be asked for at any time. The status bar draws
// nothing and has no place on screen; the pixels are the form's alone.
#pragma once

class QWidget;

namespace accessible {

// Gives the main window its interface; once per program, before the window
// is first asked for (screen readers ask as soon as it exists).
void install();

// Tells a listening screen reader that a widget it may have met hidden has
// been shown, as a new object. Its cache keeps what it first learnt of each
// object, and Qt's news of a show changes only part of it ("showing", not
// "visible"): a face first met hidden would stay out of the screen's
// review for good. A new object is looked at afresh.
void shownAnew(QWidget *widget);

// Tells a listening screen reader that the score has changed, so that what
// it keeps of the status bar stays the score on screen.
void scoreChanged(QWidget *form);

} // namespace accessible
