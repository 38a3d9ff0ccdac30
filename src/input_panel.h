// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's on-screen keyboard, as the program asks for it: up for the
// answer box, and away again. Where the desktop has no way to be asked
// (X11, Windows, a Wayland desktop without the text-input protocol, or a
// Qt older than 6.8, which types through no text-input of that protocol),
// desktopInputPanel() gives none, and the program asks nothing.
#pragma once

#include <QRect>
#include <Qt>

#include <memory>

class InputPanel
{
public:
    virtual ~InputPanel() = default;

    // Brings the keyboard up for the control that has the focus, with that
    // control's hints (digits, say) and its text cursor, in pixels of the
    // window's surface.
    virtual void open(Qt::InputMethodHints hints, const QRect &cursor) = 0;
    // The control has lost the focus: the keyboard goes, as for any other
    // program's text box.
    virtual void close() = 0;
};

std::unique_ptr<InputPanel> desktopInputPanel();
