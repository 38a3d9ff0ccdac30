// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's own colours: the light default, its dark style, its high
// contrast. Windows hands its system colours to Qt's style itself; on
// Linux the program asks the desktop's settings portal and reads its GTK
// theme, or on Plasma reads its colour scheme, without loading a desktop's
// platform theme
// (startup.cpp says why it loads none).
#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <optional>

class QApplication;

enum class DesktopScheme : std::uint8_t { Default, Dark, HighContrast, HighContrastDark };

// What the settings portal says, by namespace ("org.freedesktop.appearance":
// color-scheme 1 is dark, contrast 1 is high; GNOME before 47 says high
// contrast only as "org.gnome.desktop.a11y.interface" high-contrast).
// A value of another type than the portal gives the key counts as unsaid.
DesktopScheme schemeFromPortal(const QVariantMap &appearance, const QVariantMap &gnomeA11y);

// Whether VALUE has the type the portal gives KEY (color-scheme and
// contrast unsigned, high-contrast a truth value, button-layout a string);
// a key not read here has none.
bool portalValueTyped(const QString &key, const QVariant &value);

// A scheme's two sides, and the scheme of two sides.
bool isDark(DesktopScheme scheme);
bool isHighContrast(DesktopScheme scheme);
DesktopScheme schemeWith(bool highContrast, bool dark);

// Two of the desktop's settings together (its portal's and its GTK
// theme's): dark where either is, high contrast where either is.
DesktopScheme combinedScheme(DesktopScheme a, DesktopScheme b);

// The palette and the style sheet a scheme gives the whole program; the
// default scheme's are Qt's own (a default palette, no sheet).
QPalette schemePalette(DesktopScheme scheme);
QString schemeStyleSheet(DesktopScheme scheme);

// Plasma's colour scheme, from the text of its kdeglobals files, the
// system's first and the user's last (later ones win, key by key): the
// window's, the views' (the answer box), the buttons' and the selection's
// colours. None where they name no colours: Plasma's default, Breeze, is
// then Qt's own near enough.
std::optional<QPalette> kdePalette(const QStringList &kdeglobals);

// Before Qt's application object: on Linux, Qt's generic platform theme,
// not the desktop's (desktop_colours_linux.cpp says why).
void prepareDesktopColours();

// Takes the desktop's scheme before the first frame, and each change while
// the program runs. Does nothing outside a desktop session.
void followDesktopColours(QApplication *application);

// Puts a scheme's colours on the whole program at once; a palette of its
// own (Plasma's) with no style sheet.
void applyScheme(QApplication *application, DesktopScheme scheme);
void applyPalette(QApplication *application, const QPalette &palette);
