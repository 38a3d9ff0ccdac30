// SPDX-License-Identifier: GPL-3.0-or-later
#include "reader_keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QThread>
#include <QWidget>

#include <utility>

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

// Posted behind what the bridge hands on: delivered once that is.
const QEvent::Type answeredAgain = static_cast<QEvent::Type>(QEvent::registerEventType());

QList<ReaderKeys *> &guards()
{
    static QList<ReaderKeys *> all;
    return all;
}

// Qt's bridge says, as a warning, that the screen reader did not answer
// about a key, just before it hands the keys on.
QtMessageHandler passOn = nullptr;

void watchBridge(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QSpiApplication::keyEventError"))
        && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread())
        ReaderKeys::screenReaderDidNotAnswer();
    if (passOn)
        passOn(type, context, text);
}
} // namespace

ReaderKeys::ReaderKeys(std::initializer_list<QWidget *> controls) : QObject(*controls.begin())
{
    for (QWidget *control : controls)
        control->installEventFilter(this);
    if (guards().isEmpty())
        passOn = qInstallMessageHandler(watchBridge);
    guards().append(this);
}

ReaderKeys::~ReaderKeys()
{
    guards().removeOne(this);
    if (guards().isEmpty())
        qInstallMessageHandler(passOn);
}

void ReaderKeys::screenReaderDidNotAnswer()
{
    for (ReaderKeys *guard : std::as_const(guards())) {
        guard->unanswered_ = true;
        // At low priority, it comes after the keys the bridge posts next.
        QCoreApplication::postEvent(guard, new QEvent(answeredAgain), Qt::LowEventPriority);
    }
}

bool ReaderKeys::event(QEvent *event)
{
    if (event->type() == answeredAgain) {
        unanswered_ = false;
        return true;
    }
    return QObject::event(event);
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
        else if ((readerKeyHeld_ || unanswered_) && pressesButton(key->key()))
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
