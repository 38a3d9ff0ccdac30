// SPDX-License-Identifier: GPL-3.0-or-later
// Which of the desktop's text-input protocols Qt 6.8 types through by
// itself, from its environment and what the desktop offers: where it types
// through one, the program leaves typing and the on-screen keyboard to Qt
// (input_panel_wayland.cpp).
#pragma once

#include <QByteArray>
#include <QList>

// The variables Qt reads for it.
struct QtTextInputSettings {
    QByteArray imModules; // QT_IM_MODULES: modules in order, ';'-separated
    QByteArray imModule; // QT_IM_MODULE
    QByteArray disabledInterfaces; // QT_WAYLAND_DISABLED_INTERFACES, ','-separated
    QByteArray chosenProtocols; // QT_WAYLAND_TEXT_INPUT_PROTOCOL, ';'-separated

    static QtTextInputSettings fromEnvironment();
};

// Whether a module other than Qt's Wayland one is named: Qt then binds no
// text input of the desktop's at all (measured with Qt 6.8: with
// QT_IM_MODULE=ibus it binds none).
bool qtNamesAnInputMethod(const QtTextInputSettings &settings);

// Whether Qt binds one of the OFFERED globals to type through: its own
// text inputs (zwp_text_input_manager_v2 and _v1, KWin's
// qt_text_input_method_manager_v1), unless disabled or left out of the
// chosen protocols; version 3 is never counted, it is the program's.
bool qtTypesThrough(const QtTextInputSettings &settings, const QList<QByteArray> &offered);
