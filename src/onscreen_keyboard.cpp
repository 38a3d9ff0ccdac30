// SPDX-License-Identifier: GPL-3.0-or-later
#include "onscreen_keyboard.h"

#include <QEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <utility>

OnScreenKeyboard::OnScreenKeyboard(QLineEdit *box, QWidget *trigger, const PanelMaker &makePanel)
    : QObject(box), box_(box), trigger_(trigger), panel_(makePanel(box))
{
    box_->installEventFilter(this);
    trigger_->installEventFilter(this);
}

OnScreenKeyboard::~OnScreenKeyboard() = default;

bool OnScreenKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    // A touch reaches the buttons and the box as the mouse events Qt makes
    // of it.
    const auto leftRelease = [event] {
        return event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    };
    if (watched == trigger_) {
        // Seen before the button acts on it, and so before it moves the
        // focus; it holds while the release is handled, no longer, and a
        // press slid off the button clicks nothing.
        if (leftRelease()
            && trigger_->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            triggerTapped_ = true;
            QTimer::singleShot(0, this, [this] { triggerTapped_ = false; });
        }
    } else if (watched == box_) {
        switch (event->type()) {
        case QEvent::FocusIn:
            focusedNow();
            if (std::exchange(triggerTapped_, false))
                reachedFor();
            break;
        case QEvent::MouseButtonRelease:
            if (leftRelease())
                reachedFor();
            break;
        case QEvent::FocusOut:
            if (std::exchange(focusedIn_, false) && panel_)
                panel_->close();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void OnScreenKeyboard::reachedFor()
{
    QGuiApplication::inputMethod()->show();
    // Once Qt has told the input method of the focus itself, so that the
    // request comes after it.
    QTimer::singleShot(0, this, &OnScreenKeyboard::openNow);
}

void OnScreenKeyboard::focusedNow()
{
    if (!panel_)
        return;
    panel_->focusIn(box_->inputMethodHints(), cursorInSurface());
    focusedIn_ = true;
}

void OnScreenKeyboard::openNow()
{
    if (!box_->hasFocus() || !panel_)
        return;
    panel_->open(box_->inputMethodHints(), cursorInSurface());
    focusedIn_ = true;
}

QRect OnScreenKeyboard::cursorInSurface() const
{
    // The window's surface begins at the frame where Qt draws one.
    const QRect cursor = box_->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QWidget *window = box_->window();
    QPoint origin = box_->mapTo(window, cursor.topLeft());
    if (const QWindow *handle = window->windowHandle())
        origin += QPoint(handle->frameMargins().left(), handle->frameMargins().top());
    return {origin, cursor.size()};
}
