// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_text_input.h"

#include <QtGlobal>

#include <array>

// Works out, from Qt's environment settings and the interface names the desktop offers, whether Qt
// types through a Wayland text input of its own. The settings are read in one place, and the two
// checks work only on what they are handed. A named input method other than "wayland" rules it out
// first; after that, one usable protocol is enough.
QtTextInputSettings QtTextInputSettings::fromEnvironment()
{
    return {qgetenv("QT_IM_MODULES"), qgetenv("QT_IM_MODULE"),
            qgetenv("QT_WAYLAND_DISABLED_INTERFACES"), qgetenv("QT_WAYLAND_TEXT_INPUT_PROTOCOL")};
}

// A non-empty list decides alone: "ibus;wayland" gives true and "wayland;ibus" false, whatever the
// single name says.
bool qtNamesAnInputMethod(const QtTextInputSettings &settings)
{
    // The list first; its first module is the one Qt tries.
    for (const QByteArray &named : {settings.imModules, settings.imModule})
        if (!named.isEmpty())
            return named.split(';').constFirst() != "wayland";
    return false;
}

bool qtTypesThrough(const QtTextInputSettings &settings, const QList<QByteArray> &offered)
{
    if (qtNamesAnInputMethod(settings))
        return false;
    // Version 3 is left out, as prepareInputPanel() disables it for Qt.
    static constexpr std::array<const char *, 3> qtOwn{"zwp_text_input_manager_v2",
                                                       "zwp_text_input_manager_v1",
                                                       "qt_text_input_method_manager_v1"};
    const QList<QByteArray> disabled = settings.disabledInterfaces.split(',');
    // Qt names its protocols by their text inputs, as the user may narrow
    // them down.
    const QList<QByteArray> chosen = settings.chosenProtocols.split(';');
    for (const char *interface : qtOwn) {
        if (!offered.contains(interface) || disabled.contains(interface))
            continue;
        // "zwp_text_input_manager_v2" becomes "zwp_text_input_v2", the form compared with the
        // user's choice; an empty choice allows all three.
        const QByteArray name = QByteArray(interface).replace("_manager", "");
        if (settings.chosenProtocols.isEmpty() || chosen.contains(name))
            return true;
    }
    return false;
}
