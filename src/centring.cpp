// SPDX-License-Identifier: GPL-3.0-or-later
#include "centring.h"

#include "placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

Centring::Centring(QWidget *window)
    : QObject(window), window_(window),
      wayland_(QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
{
    window->installEventFilter(this);
}

void Centring::centre()
{
    const QWindow *handle = window_->windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    placedWithFrame_ = frame;
    if (wayland_) {
        // A Wayland client cannot place its window: the desktop puts it
        // where it puts every new one, and counts each place the program
        // tells it (to its magnifier) from the window's corner, as if that
        // were its screen's. Where Qt draws the frame itself, the client
        // area starts the frame's margins in from there.
        placedOnScreen_ = screenCorner();
        window_->setGeometry(
            QRect(placedOnScreen_ + QPoint(frame.left(), frame.top()), window_->size()));
        return;
    }
    QList<QRect> monitors;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        monitors.append(screen->geometry());
    const QRect desktop = placement::desktopRect(monitors);
    const QPoint outer = placement::centredTopLeft(desktop, window_->size().grownBy(frame));
    // The client's own place, from the same frame. move() would add the frame
    // the widget last saw with a move, which lags behind when the window
    // manager tells the frame without moving the window: the window would
    // land as if it had none.
    window_->setGeometry(QRect(outer + QPoint(frame.left(), frame.top()), window_->size()));
}

QPoint Centring::screenCorner() const
{
    const QWindow *handle = window_->windowHandle();
    return handle && handle->screen() ? handle->screen()->geometry().topLeft() : QPoint();
}

bool Centring::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window_)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        // Centred once before the window first reaches the screen.
        if (!placed_ && !event->spontaneous()) {
            placed_ = true;
            centre();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Paint:
    case QEvent::WindowActivate:
        // Any of these may be the first the window hears after its frame
        // changed. A move by hand leaves the frame as it was, and the window
        // where it was put.
        // On Wayland, the desktop may also have put it on another screen.
        if (placed_ && window_->windowHandle()
            && (window_->windowHandle()->frameMargins() != placedWithFrame_
                || (wayland_ && screenCorner() != placedOnScreen_)))
            centre();
        break;
    default:
        break;
    }
    return false;
}
