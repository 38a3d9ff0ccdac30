// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a screen reader sees it, beyond what Qt gives each widget:
// a frame, so that its title can be asked for, the score as a status bar,
// so that it can be asked for at any time, and, under Orca, the result of
// the last check. Those two draw nothing and have no place on screen; the
// pixels are the form's alone.
#pragma once

#include <QList>

#include <functional>

class QWidget;

namespace accessible {

// The score as a screen reader reads it: "Próbálkozások száma 2. ...".
using ScoreText = std::function<QString()>;

// Puts the program's interfaces before Qt's own; once, at start-up.
void install();

// Makes `form` the main window to a screen reader: a frame, with the score
// as its status bar. Before anything asks for the form's interface (Qt
// does as soon as its title is set): first thing in its constructor.
void attach(QWidget *form, ScoreText score);

// The controls whose lesson is told with them (setLesson); on Windows their
// help text repeats it. Before the form is shown, when a screen reader
// first meets them.
void setLessonControls(const QList<QWidget *> &controls);

// Tells a listening screen reader that a widget it may have met hidden has
// been shown, as a new object. Its cache keeps what it first learnt of each
// object, and Qt's news of a show changes only part of it ("showing", not
// "visible"): a face first met hidden would stay out of the screen's
// review for good. A new object is looked at afresh.
void shownAnew(QWidget *widget);

// Tells a listening screen reader that the score has changed, so that what
// it keeps of the status bar stays the score on screen.
void scoreChanged(QWidget *form);

// What a control tells of the lesson as it takes the focus (empty: nothing
// more than itself). Screen readers speak a control's description. Orca
// writes only names to a braille display, never a description, so under
// Orca the name carries the lesson as well, after the control's own:
// "Válasz, 56 osztva 8". On Windows, NVDA brailles the description, and
// Narrator would hear a name that repeats it twice: the name stays.
void setLesson(QWidget *control, const QString &lesson);

// The result of a check, told once the window holds the keyboard focus
// and no control does (empty after a new draw). On Windows it is the
// window's description, read as the window takes the focus, so call this
// before. Under Orca, which brailles a window's name alone, it is the name
// of an object of the window that draws nothing: call resultTakesFocus()
// once the window has the focus, and the screen reader moves there,
// speaks it and shows it on the braille display. While it has the focus
// it stands where `shownIn` show the result (those of them visible), so
// that a magnifier following the focus shows them.
void setResult(QWidget *form, const QString &result, const QList<QWidget *> &shownIn = {});
void resultTakesFocus(QWidget *form);

} // namespace accessible
