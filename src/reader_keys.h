// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a screen reader's commands from pressing a button. Orca's commands
// are held down with its own key, Insert (Caps Lock in its laptop layout).
// Qt's accessibility bridge holds each key back until the screen reader has
// answered whether it takes it; a key it does not take, or takes too late,
// as on a computer busy with other work, the bridge hands on to the
// program afterwards. Insert+KP_Enter would then press the focused
// "Kezdés!" as Enter, and an attempt the child never made would count, even
// where the reader did take the Insert. A child never holds Insert or Caps
// Lock to press a button, so a key that presses one, pressed while either
// was held, presses none.
#pragma once

#include <QObject>

#include <array>

class QEvent;

class ReaderKeys : public QObject
{
    Q_OBJECT

public:
    // To be installed as the application's first event filter, so that it
    // runs after the bridge's, which comes later: it sees the keys the
    // bridge lets through, and those it hands on.
    explicit ReaderKeys(QObject *parent);

    // Every event the program receives, before anything else sees it: the
    // keys as they come, the reader's own included, even those the reader
    // then takes.
    void seen(const QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool readerKeyHeld_ = false;
    // For each key that presses a button, press and release: whether the
    // reader's key was held when it last came. A key handed on later is
    // judged by that.
    std::array<bool, 8> heldAtLast_{};
};
