// SPDX-License-Identifier: GPL-3.0-or-later
// What a GTK theme looks like, found as GTK 3 finds it and read without
// loading GTK: its window's background and text colours, from its gtk.css.
#pragma once

#include "desktop_colours.h"

#include <QByteArrayView>
#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// Where GTK 3 looks for a theme by name, in its order: the user's data
// folder, ~/.themes, then the system's data folders.
QStringList gtkThemeFolders();

// The scheme the theme NAME calls for: high contrast by its name (GTK's
// HighContrast and HighContrastInverse, MATE's ContrastHigh...), dark where
// its background is darker than its text. GTK's built-in themes (Adwaita,
// HighContrast, HighContrastInverse) by name; a theme on disk by the
// colours its gtk.css defines. A name that finds no theme is GTK's default
// theme, as in GTK: the default scheme.
DesktopScheme gtkThemeScheme(const QString &name, const QStringList &folders);

// The colour a GTK colour expression names ("#3b3b3e", "@bg_color",
// "shade(@bg_color, 0.9)", "mix(...)", "rgb(...)"), looking names up in
// DEFINED (the text after each "@define-color NAME"); none where it cannot
// be worked out.
std::optional<QColor> gtkColour(QByteArrayView expression,
                                const QHash<QByteArray, QByteArray> &defined);
