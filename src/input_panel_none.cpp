// SPDX-License-Identifier: GPL-3.0-or-later
// Where the desktop cannot be asked for its on-screen keyboard: Qt itself
// tells the input method what it can (Windows shows its touch keyboard for
// a touch on the answer box by itself).
#include "input_panel.h"

void prepareInputPanel()
{
}

std::unique_ptr<InputPanel> desktopInputPanel(QLineEdit *)
{
    return nullptr;
}
