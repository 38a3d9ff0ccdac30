// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop_colours.h"

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QPalette>
#include <QStringList>

#include <array>
#include <utility>

namespace {

struct Colours {
    QColor window, text, base, button, highlight, highlightedText, disabled;
};

// GNOME's own, as a GTK 3 program beside the window draws them: the dark
// style as Adwaita's dark, high contrast as the HighContrast theme GNOME
// gives GTK 3 (near-black on near-white, the boxes white). With the dark
// style too, white on black: GTK 3 has no dark one of GNOME's (its
// HighContrastInverse is grey, #303030).
Colours colours(DesktopScheme scheme)
{
    switch (scheme) {
    case DesktopScheme::Dark:
        return {QColor(0x35, 0x35, 0x35), QColor(0xee, 0xee, 0xec), QColor(0x2d, 0x2d, 0x2d),
                QColor(0x3a, 0x3a, 0x3a), QColor(0x15, 0x53, 0x9e), Qt::white,
                QColor(0x91, 0x91, 0x90)};
    case DesktopScheme::HighContrast:
        return {QColor(0xfd, 0xfd, 0xfc), QColor(0x27, 0x2c, 0x2e), Qt::white,
                QColor(0xf8, 0xf7, 0xf6), QColor(0x27, 0x2c, 0x2e), Qt::white,
                QColor(0x5e, 0x5c, 0x64)};
    case DesktopScheme::HighContrastDark:
        return {Qt::black,
                Qt::white,
                Qt::black,
                Qt::black,
                Qt::white,
                Qt::black,
                QColor(0x9a, 0x99, 0x96)};
    case DesktopScheme::Default:
        break;
    }
    return {};
}

// A palette of these colours, bevels a shade either side of the buttons'
// face; Qt's style draws the buttons' and the box's outlines from the
// window's colour.
QPalette paletteOf(const Colours &c)
{
    const bool darkFace = c.button.lightness() < 128;
    QPalette palette(c.text, c.button, darkFace ? c.button.lighter(130) : c.button.darker(110),
                     darkFace ? c.button.darker(160) : c.button.darker(150),
                     darkFace ? c.button.darker(130) : c.button.darker(125), c.text,
                     darkFace ? Qt::white : Qt::black, c.base, c.window);
    palette.setColor(QPalette::ButtonText, c.text);
    palette.setColor(QPalette::Highlight, c.highlight);
    palette.setColor(QPalette::HighlightedText, c.highlightedText);
    palette.setColor(QPalette::AlternateBase, c.window);
    palette.setColor(QPalette::ToolTipBase, c.base);
    palette.setColor(QPalette::ToolTipText, c.text);
    palette.setColor(QPalette::PlaceholderText, c.disabled);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, c.disabled);
    return palette;
}

} // namespace

bool isDark(DesktopScheme scheme)
{
    return scheme == DesktopScheme::Dark || scheme == DesktopScheme::HighContrastDark;
}

bool isHighContrast(DesktopScheme scheme)
{
    return scheme == DesktopScheme::HighContrast || scheme == DesktopScheme::HighContrastDark;
}

DesktopScheme schemeWith(bool highContrast, bool dark)
{
    if (highContrast)
        return dark ? DesktopScheme::HighContrastDark : DesktopScheme::HighContrast;
    return dark ? DesktopScheme::Dark : DesktopScheme::Default;
}

bool portalValueTyped(const QString &key, const QVariant &value)
{
    if (key == QLatin1String("color-scheme") || key == QLatin1String("contrast"))
        return value.metaType() == QMetaType::fromType<uint>();
    if (key == QLatin1String("high-contrast"))
        return value.metaType() == QMetaType::fromType<bool>();
    if (key == QLatin1String("button-layout"))
        return value.metaType() == QMetaType::fromType<QString>();
    return false;
}

DesktopScheme schemeFromPortal(const QVariantMap &appearance, const QVariantMap &gnomeA11y)
{
    const auto said = [](const QVariantMap &settings, const QString &key) {
        const QVariant value = settings.value(key);
        return portalValueTyped(key, value) ? value : QVariant();
    };
    const bool dark = said(appearance, QStringLiteral("color-scheme")).toUInt() == 1;
    const bool high = said(appearance, QStringLiteral("contrast")).toUInt() == 1
                   || said(gnomeA11y, QStringLiteral("high-contrast")).toBool();
    return schemeWith(high, dark);
}

DesktopScheme combinedScheme(DesktopScheme a, DesktopScheme b)
{
    return schemeWith(isHighContrast(a) || isHighContrast(b), isDark(a) || isDark(b));
}

QPalette schemePalette(DesktopScheme scheme)
{
    if (scheme == DesktopScheme::Default)
        return {}; // nothing set: Qt's own palette fills in every role
    return paletteOf(colours(scheme));
}

std::optional<QPalette> kdePalette(const QStringList &kdeglobals)
{
    // "[Colors:Window]", then "BackgroundNormal=239,240,241" (an alpha may
    // follow); every other group and key is passed over.
    QHash<QString, QColor> found;
    for (const QString &text : kdeglobals) {
        QString group;
        const QList<QStringView> lines = QStringView(text).split(u'\n');
        for (const QStringView line : lines) {
            const QStringView trimmed = line.trimmed();
            if (trimmed.startsWith(u'[')) {
                group = trimmed.mid(1, trimmed.indexOf(u']') - 1).toString();
                continue;
            }
            const qsizetype equals = trimmed.indexOf(u'=');
            if (!group.startsWith(QLatin1String("Colors:")) || equals < 0)
                continue;
            const QList<QStringView> parts = trimmed.mid(equals + 1).split(u',');
            if (parts.size() != 3 && parts.size() != 4)
                continue;
            std::array<int, 3> rgb{};
            bool allRead = true;
            for (int i = 0; i < 3; ++i) {
                bool read = false;
                rgb[i] = parts.at(i).trimmed().toInt(&read);
                allRead = allRead && read && rgb[i] >= 0 && rgb[i] <= 255;
            }
            if (allRead)
                found.insert(group.mid(7) + u'/' + trimmed.first(equals).trimmed().toString(),
                             QColor(rgb[0], rgb[1], rgb[2]));
        }
    }
    const auto colour = [&found](const char *key) { return found.value(QLatin1String(key)); };
    Colours c{colour("Window/BackgroundNormal"),    colour("Window/ForegroundNormal"),
              colour("View/BackgroundNormal"),      colour("Button/BackgroundNormal"),
              colour("Selection/BackgroundNormal"), colour("Selection/ForegroundNormal"),
              colour("Window/ForegroundInactive")};
    if (!c.window.isValid() || !c.text.isValid())
        return std::nullopt;
    // A scheme may leave groups out; what is missing comes from the window's.
    if (!c.base.isValid())
        c.base = c.window;
    if (!c.button.isValid())
        c.button = c.window;
    if (!c.highlight.isValid() || !c.highlightedText.isValid()) {
        c.highlight = c.text;
        c.highlightedText = c.window;
    }
    if (!c.disabled.isValid())
        c.disabled = QColor::fromRgbF((c.text.redF() + c.window.redF()) / 2,
                                      (c.text.greenF() + c.window.greenF()) / 2,
                                      (c.text.blueF() + c.window.blueF()) / 2);
    QPalette palette = paletteOf(c);
    // The views' and the buttons' own texts, where the scheme has them; a
    // disabled control keeps the dim one.
    for (const auto &[key, role] : {std::pair{"View/ForegroundNormal", QPalette::Text},
                                    std::pair{"Button/ForegroundNormal", QPalette::ButtonText}})
        if (const QColor text = colour(key); text.isValid())
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                palette.setColor(group, role, text);
    return palette;
}

QString schemeStyleSheet(DesktopScheme scheme)
{
    if (!isHighContrast(scheme))
        return {};
    // Under high contrast every control has an outline in the text's own
    // colour, as the desktop draws its own; the keyboard's focus a wider
    // one; a button that cannot be pressed yet is drawn in the dim colour.
    const Colours c = colours(scheme);
    return QStringLiteral(
               "QPushButton, QLineEdit { border: 2px solid %1; background: %2; color: %1; }"
               "QPushButton:focus, QLineEdit:focus { border-width: 4px; }"
               "QPushButton:pressed { background: %1; color: %2; }"
               "QPushButton:disabled { border-color: %3; color: %3; }")
        .arg(c.text.name(), c.base.name(), c.disabled.name());
}

// The style sheet's engine keeps each control's palette from when it took
// the sheet, and gives it back when the sheet goes: so the sheet goes
// first, the palette changes, and a new sheet comes last. With no sheet and
// the palette reset, the default scheme is Qt's own again, pixel for pixel.
void applyPalette(QApplication *application, const QPalette &palette)
{
    if (!application->styleSheet().isEmpty())
        application->setStyleSheet(QString());
    application->setPalette(palette);
}

void applyScheme(QApplication *application, DesktopScheme scheme)
{
    applyPalette(application, schemePalette(scheme));
    const QString sheet = schemeStyleSheet(scheme);
    if (!sheet.isEmpty())
        application->setStyleSheet(sheet);
}
