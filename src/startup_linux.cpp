// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup_platform.h"

#include "desktop_session.h"

#include <QtGlobal>

void preparePlatform()
{
    // On a Wayland desktop the program's own window system is Wayland: there
    // the desktop scales the window to its display, sharp, where through
    // XWayland it comes out half size or blurred at 200 %. The other one is
    // tried next, so that a desktop with one of them broken still shows it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                          || qgetenv("XDG_SESSION_TYPE") == "wayland";
        qputenv("QT_QPA_PLATFORM", wayland ? "wayland;xcb" : "xcb;wayland");
    }
    // Where the compositor draws no frame, the frame Qt draws
    // (QT_WAYLAND_DECORATION) is chosen with the desktop's colours, once
    // the settings portal has answered (desktop_colours_linux.cpp).
    // Plasma's compositor draws every window's frame itself. Qt 6.4 still
    // asks first whether it could draw one with OpenGL, and starts OpenGL
    // (Mesa and its compiler) to find out: two fifths of the start-up and
    // some 50 MB, in a program that draws nothing with it.
    if (desktopIncludes("KDE")
        && qEnvironmentVariableIsEmpty("QT_WAYLAND_DISABLE_WINDOWDECORATION"))
        qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    // Qt would keep the window's client area at its screen's corner, where
    // the frame it draws begins: the window says where inside the frame its
    // client area is (see Centring). Always, over the user's own.
    qputenv("QT_WAYLAND_DISABLE_FIXED_POSITIONS", "1");
}
