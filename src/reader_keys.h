// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a screen reader's commands from pressing a button. With a screen
// reader on, the desktop's accessibility bridge asks it about every key
// before the program gets it; Orca keeps its commands, held down with its
// own key, Insert (Caps Lock in its laptop layout), or on the keypad. When
// it does not answer within the bridge's time, as on a computer busy with
// other work, the bridge hands every key it holds on to the program:
// Insert+KP_Enter would then press the focused "Kezdés!" as Enter, and an
// attempt the child never made would count. So Enter, Return and Space
// press no button
//  - while Insert or Caps Lock is held (a child never holds them to press
//    a button): seen when Orca answered none of the chord;
//  - when the bridge hands them on unanswered: seen when Orca took its own
//    key in time but not the rest. A child's own key caught in the same
//    wait is dropped too, and pressed again.
#pragma once

#include <QObject>

#include <initializer_list>

class QWidget;

class ReaderKeys : public QObject
{
    Q_OBJECT

public:
    // Watches the CONTROLS (every one that can hold the focus) from now on;
    // a child of the first.
    explicit ReaderKeys(std::initializer_list<QWidget *> controls);
    ~ReaderKeys() override;

    // The bridge has waited for the screen reader in vain, and hands on
    // what it held: keys delivered until the events posted so far are
    // done were not answered. Called from the message handler, where the
    // bridge says so.
    static void screenReaderDidNotAnswer();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool readerKeyHeld_ = false;
    bool unanswered_ = false;
};
