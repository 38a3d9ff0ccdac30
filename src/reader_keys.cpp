// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_keys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {
bool isReaderKey(int key)
{
    return key == Qt::Key_Insert || key == Qt::Key_CapsLock;
}

bool pressesButton(int key)
{
    return key == Qt::Key_Enter || key == Qt::Key_Return || key == Qt::Key_Space
        || key == Qt::Key_Select;
}
} // namespace

ReaderKeys::ReaderKeys(std::initializer_list<QWidget *> controls) : QObject(*controls.begin())
{
    for (QWidget *control : controls)
        control->installEventFilter(this);
}

bool ReaderKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A key held down repeats as presses and releases marked so: only
        // the real release lets go.
        if (isReaderKey(key->key()) && !key->isAutoRepeat())
            readerKeyHeld_ = event->type() == QEvent::KeyPress;
        else if (readerKeyHeld_ && pressesButton(key->key()))
            return true;
        break;
    }
    case QEvent::FocusOut:
        // The release may go to another window: what is held is not known.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason)
            readerKeyHeld_ = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
