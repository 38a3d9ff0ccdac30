// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a top-level window centred on the whole desktop, frame included,
// while its window manager frames it: once before it first reaches the
// screen, and again each time the frame differs from the one it was last
// centred with. A window manager tells the frame only once it has framed
// the window, perhaps in steps, and perhaps without moving it. On Wayland,
// where no program places its own window, it keeps the client area where
// it is within the frame, as the desktop counts places.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>

class QWidget;

class Centring : public QObject
{
    Q_OBJECT

public:
    // Watches the window's events from now on; a child of it.
    explicit Centring(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void centre();
    QPoint screenCorner() const;

    QWidget *window_;
    const bool wayland_;
    bool placed_ = false;
    QMargins placedWithFrame_;
    QPoint placedOnScreen_;
};
