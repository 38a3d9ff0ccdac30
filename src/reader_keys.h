// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a screen reader's commands from pressing a button. Orca's commands
// are held down with its own key, Insert (Caps Lock in its laptop layout).
// When Orca does not answer in time, as on a computer busy with other work,
// the desktop's accessibility bridge hands the keys on to the program:
// Insert+KP_Enter would then press the focused "Kezdés!" as Enter, and an
// attempt the child never made would count. A child never holds Insert or
// Caps Lock to press a button, so while either is held, Enter, Return and
// Space press none.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool readerKeyHeld_ = false;
};
