// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_keys.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>

namespace {
bool isReaderKey(int key)
{
    return key == Qt::Key_Insert || key == Qt::Key_CapsLock;
}

// Where a key that presses a button is kept in heldAtLast_, or -1.
int slotOf(const QKeyEvent *key)
{
    static constexpr std::array<int, 4> pressing{Qt::Key_Enter, Qt::Key_Return, Qt::Key_Space,
                                                 Qt::Key_Select};
    for (size_t i = 0; i < pressing.size(); ++i)
        if (key->key() == pressing[i])
            return int(i * 2) + (key->type() == QEvent::KeyRelease ? 1 : 0);
    return -1;
}

bool isKey(const QEvent *event)
{
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
}
} // namespace

ReaderKeys::ReaderKeys(QObject *parent) : QObject(parent)
{
}

void ReaderKeys::seen(const QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // The release may go to another window: what is held is not known.
        if (static_cast<const QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason)
            readerKeyHeld_ = false;
        return;
    }
    // Only what comes from the keyboard: the bridge's handing on is not.
    if (!isKey(event) || !event->spontaneous())
        return;
    const auto *key = static_cast<const QKeyEvent *>(event);
    // A key held down repeats as presses and releases marked so: only the
    // real release lets go.
    if (isReaderKey(key->key())) {
        if (!key->isAutoRepeat())
            readerKeyHeld_ = event->type() == QEvent::KeyPress;
    } else if (const int slot = slotOf(key); slot >= 0) {
        heldAtLast_[size_t(slot)] = readerKeyHeld_;
    }
}

bool ReaderKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (isKey(event)) {
        const int slot = slotOf(static_cast<const QKeyEvent *>(event));
        // Handed on later, a key is the one that last came: the bridge hands
        // keys on in the order they came, each soon after.
        if (slot >= 0 && (event->spontaneous() ? readerKeyHeld_ : heldAtLast_[size_t(slot)]))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
