// SPDX-License-Identifier: GPL-3.0-or-later
// Lets the desktop's input method type into the answer box while it has
// the focus, and brings the desktop's on-screen keyboard up when a child
// reaches for the box by touch or with the pointer, as desktops do for
// their own text boxes: a tap on the start button, which puts the focus in the box,
// or a tap on the box itself. The box's focus arriving from the keyboard
// (Tab, Enter on the start button, a screen reader's action) asks for
// nothing, so a child with a keyboard never gets one on screen. When the
// box loses the focus, after a check, the keyboard goes, and the verdict,
// the solution and the face are in view.
#pragma once

#include "input_panel.h"

#include <QObject>

#include <functional>
#include <memory>

class QLineEdit;
class QWidget;

class OnScreenKeyboard : public QObject
{
    Q_OBJECT

public:
    // Made with the window, before the desktop gives it the keyboard: a
    // wlroots desktop tells a text input made later nothing of the focus
    // until the focus moves. It waits for nothing.
    using PanelMaker = std::function<std::unique_ptr<InputPanel>(QLineEdit *)>;

    // Watches BOX and TRIGGER (what gives the box the focus) from now on; a
    // child of the box.
    OnScreenKeyboard(QLineEdit *box, QWidget *trigger,
                     const PanelMaker &makePanel = desktopInputPanel);
    ~OnScreenKeyboard() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusedNow();
    void reachedFor();
    void openNow();
    QRect cursorInSurface() const;

    QLineEdit *box_;
    QWidget *trigger_;
    std::unique_ptr<InputPanel> panel_;
    bool triggerTapped_ = false;
    bool focusedIn_ = false;
};
