// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the exercise, the answer box, the two buttons and the
// score panel. Its controls come from unit1.ui.
#pragma once

#include "ui_unit1.h"

#include <QMargins>
#include <QWidget>
#include <cstdint>
#include <functional>

// Run counters: attempts, good answers, wrong answers. They live as long as
// the program and are never reset or saved.
extern std::int32_t PROB;
extern std::int32_t JO;
extern std::int32_t ROSSZ;

// Milliseconds since the system started, truncated to 32 bits.
std::uint32_t systemTick();

class TForm1 : public QWidget, public Ui::TForm1
{
    Q_OBJECT

public:
    // The draw is reseeded from this tick at every press; tests pass a fixed one.
    using TickSource = std::function<std::uint32_t()>;

    explicit TForm1(TickSource tick = systemTick, QWidget *parent = nullptr);

    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void Label2Click(QObject *Sender);

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void centreOnDesktop();
    void loadFaces();

    TickSource tick_;
    bool placed_ = false;
    bool painted_ = false;
    QMargins placedWithFrame_;
};
