// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's input method for the answer box, as the program asks for
// it: what its on-screen keyboard types goes into the box while the box has
// the focus, and the keyboard comes up when the child reaches for the box.
// Where the desktop has no way to be asked (X11, Windows, a Wayland desktop
// without the text-input protocol, or one where Qt types through a text
// input of its own), desktopInputPanel() gives none, and Qt alone does
// what it does.
#pragma once

#include <QRect>
#include <Qt>

#include <memory>

class QLineEdit;

class InputPanel
{
public:
    virtual ~InputPanel() = default;

    // The box has the focus: what the input method sends from now on goes
    // into it, told the box's hints (digits, say) and its text cursor, in
    // pixels of the window's surface. Brings no keyboard up.
    virtual void focusIn(Qt::InputMethodHints hints, const QRect &cursor) = 0;
    // The child reached for the box: the keyboard comes up as well.
    virtual void open(Qt::InputMethodHints hints, const QRect &cursor) = 0;
    // The box has lost the focus: nothing more goes into it, and the
    // keyboard goes, as for any other program's text box.
    virtual void close() = 0;
};

// Before Qt's application object: what Qt must leave to the program's
// panel (on Wayland, its own text input of version 3).
void prepareInputPanel();

// Made with the window; where one is made, it asks the desktop for nothing
// and waits for no answer before the box has the focus.
std::unique_ptr<InputPanel> desktopInputPanel(QLineEdit *box);
