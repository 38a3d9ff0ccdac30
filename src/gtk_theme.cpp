// SPDX-License-Identifier: GPL-3.0-or-later
#include "gtk_theme.h"

#include "regular_file.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A theme's sheets are some hundreds of kilobytes at most (Yaru's is the
// largest Debian ships, 370 kB); past these the rest is not read.
constexpr qsizetype sheetLimit = qsizetype{4} * 1024 * 1024;
constexpr qsizetype themeLimit = qsizetype{8} * 1024 * 1024;
constexpr int sheetsLimit = 32;
constexpr int importDepthLimit = 8;
constexpr int expressionDepthLimit = 16;

// The themes built into GTK 3, which it takes before any of the same name
// on disk; and where a theme on disk imports one of their sheets.
DesktopScheme builtInScheme(QByteArrayView name, QByteArrayView sheet = {})
{
    if (name == "HighContrastInverse" || (name == "HighContrast" && sheet.contains("inverse")))
        return DesktopScheme::HighContrastDark;
    if (name == "HighContrast")
        return DesktopScheme::HighContrast;
    return sheet.contains("dark") ? DesktopScheme::Dark : DesktopScheme::Default;
}

bool isBuiltIn(const QString &name)
{
    return name == QLatin1String("Adwaita") || name == QLatin1String("HighContrast")
        || name == QLatin1String("HighContrastInverse");
}

bool namesHighContrast(const QString &name)
{
    QString plain = name.toLower();
    plain.remove(u'-').remove(u'_').remove(u' ');
    return plain.contains(QLatin1String("highcontrast"))
        || plain.contains(QLatin1String("contrasthigh"));
}

// A theme's sheets as read so far: the colours they define, in order
// (a later definition wins), and a built-in sheet one of them imports.
struct Sheets {
    QHash<QByteArray, QByteArray> defined;
    std::optional<DesktopScheme> builtIn;
    int count = 0;
    qsizetype bytes = 0;
};

// Where the next comment opens, from FROM (a single character is found
// far faster than a pair).
qsizetype commentAt(const QByteArray &text, qsizetype from)
{
    for (qsizetype at = text.indexOf('/', from); at >= 0; at = text.indexOf('/', at + 1))
        if (at + 1 < text.size() && text[at + 1] == '*')
            return at;
    return -1;
}

// In one pass: a theme's widget sheets hold hundreds of comments.
QByteArray withoutComments(const QByteArray &text)
{
    QByteArray kept;
    kept.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype open = commentAt(text, 0); open >= 0; open = commentAt(text, from)) {
        kept.append(text.constData() + from, open - from);
        qsizetype close = open + 2;
        while ((close = text.indexOf('*', close)) >= 0
               && (close + 1 >= text.size() || text[close + 1] != '/'))
            ++close;
        if (close < 0)
            return kept;
        from = close + 2;
    }
    kept.append(text.constData() + from, text.size() - from);
    return kept;
}

// The target of "@import url("x");", "@import url(x);" or "@import "x";".
QByteArray importTarget(QByteArrayView rule)
{
    rule = rule.trimmed();
    if (rule.startsWith("url(")) {
        const qsizetype close = rule.lastIndexOf(')');
        rule = rule.sliced(4, (close < 0 ? rule.size() : close) - 4).trimmed();
    }
    if (rule.size() >= 2 && (rule.front() == '"' || rule.front() == '\'')
        && rule.back() == rule.front())
        rule = rule.sliced(1, rule.size() - 2);
    return rule.toByteArray();
}

// NOLINTNEXTLINE(misc-no-recursion)
void readSheet(const QString &path, Sheets &sheets, int depth);

// Sheets import sheets, to a depth of importDepthLimit.
// NOLINTNEXTLINE(misc-no-recursion)
void readImport(const QByteArray &target, const QString &fromFolder, Sheets &sheets, int depth)
{
    static constexpr QByteArrayView builtIns = "resource:///org/gtk/libgtk/theme/";
    if (target.startsWith(builtIns)) {
        const QByteArrayView rest = QByteArrayView(target).sliced(builtIns.size());
        const qsizetype slash = rest.indexOf('/');
        if (slash > 0)
            sheets.builtIn = builtInScheme(rest.first(slash), rest.sliced(slash));
        return;
    }
    if (target.contains(":") && !target.startsWith("file://"))
        return; // another resource or scheme: nothing to read
    const QString path = QString::fromUtf8(target.startsWith("file://") ? target.mid(7) : target);
    readSheet(QDir(fromFolder).filePath(path), sheets, depth + 1);
}

// NOLINTNEXTLINE(misc-no-recursion): to a depth of importDepthLimit
void readSheet(const QString &path, Sheets &sheets, int depth)
{
    if (depth > importDepthLimit || sheets.count >= sheetsLimit || sheets.bytes >= themeLimit)
        return;
    ++sheets.count;
    const std::optional<QByteArray> read
        = readRegularFile(path, std::min(sheetLimit, themeLimit - sheets.bytes));
    if (!read)
        return;
    sheets.bytes += read->size();
    const QByteArray text = withoutComments(*read);
    const QString folder = QFileInfo(path).path();
    for (qsizetype at = text.indexOf('@'); at >= 0; at = text.indexOf('@', at + 1)) {
        const QByteArrayView rest = QByteArrayView(text).sliced(at);
        const bool isImport = rest.startsWith("@import");
        if (!isImport && !rest.startsWith("@define-color"))
            continue;
        const qsizetype end = rest.indexOf(';');
        if (end < 0)
            break;
        QByteArrayView rule = rest.first(end).sliced(isImport ? 7 : 13);
        if (isImport) {
            readImport(importTarget(rule), folder, sheets, depth);
        } else if (!rule.isEmpty() && (rule.front() == ' ' || rule.front() == '\t')) {
            rule = rule.trimmed();
            const qsizetype space
                = std::min(rule.indexOf(' ') < 0 ? rule.size() : rule.indexOf(' '),
                           rule.indexOf('\t') < 0 ? rule.size() : rule.indexOf('\t'));
            if (space > 0 && space < rule.size())
                sheets.defined.insert(rule.first(space).toByteArray(),
                                      rule.sliced(space).trimmed().toByteArray());
        }
        at += end;
    }
}

// The expression's arguments, split at the commas outside brackets.
QList<QByteArrayView> arguments(QByteArrayView inside)
{
    QList<QByteArrayView> parts;
    int level = 0;
    qsizetype from = 0;
    for (qsizetype i = 0; i < inside.size(); ++i) {
        if (inside[i] == '(')
            ++level;
        else if (inside[i] == ')')
            --level;
        else if (inside[i] == ',' && level == 0) {
            parts.append(inside.sliced(from, i - from).trimmed());
            from = i + 1;
        }
    }
    parts.append(inside.sliced(from).trimmed());
    return parts;
}

std::optional<double> number(QByteArrayView text)
{
    bool ok = false;
    const bool percent = text.endsWith('%');
    const double value = (percent ? text.chopped(1) : text).trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return percent ? value / 100.0 : value;
}

// GTK's shade(): lightness and saturation scaled alike, in HLS.
QColor shaded(const QColor &colour, double factor)
{
    const QColor hsl = colour.toHsl();
    const auto scaled
        = [factor](float v) { return static_cast<float>(std::clamp(v * factor, 0.0, 1.0)); };
    return QColor::fromHslF(hsl.hslHueF(), scaled(hsl.hslSaturationF()), scaled(hsl.lightnessF()));
}

// Expressions nest, to a depth of expressionDepthLimit.
// NOLINTNEXTLINE(misc-no-recursion)
std::optional<QColor> colourAt(QByteArrayView expression,
                               const QHash<QByteArray, QByteArray> &defined, int depth)
{
    expression = expression.trimmed();
    if (expression.isEmpty() || depth > expressionDepthLimit)
        return std::nullopt;
    if (expression.front() == '@')
        return defined.contains(expression.sliced(1).toByteArray())
                 ? colourAt(defined.value(expression.sliced(1).toByteArray()), defined, depth + 1)
                 : std::nullopt;
    const qsizetype open = expression.indexOf('(');
    if (open < 0 || !expression.endsWith(')')) {
        const QColor plain = QColor::fromString(expression);
        return plain.isValid() ? std::optional(plain) : std::nullopt;
    }
    const QByteArrayView function = expression.first(open).trimmed();
    const QList<QByteArrayView> args = arguments(expression.sliced(open + 1).chopped(1));
    const auto colourArg = [&](int i) { // NOLINT(misc-no-recursion): as colourAt
        return i < args.size() ? colourAt(args.at(i), defined, depth + 1) : std::nullopt;
    };
    const auto numberArg
        = [&](int i) { return i < args.size() ? number(args.at(i)) : std::nullopt; };
    if (function == "rgb" || function == "rgba") {
        std::array<int, 3> rgb{};
        for (int i = 0; i < 3; ++i) {
            const std::optional<double> v = numberArg(i);
            if (!v)
                return std::nullopt;
            const bool percent = args.at(i).endsWith('%');
            rgb[i] = std::clamp(static_cast<int>(percent ? *v * 255.0 : *v), 0, 255);
        }
        return QColor(rgb[0], rgb[1], rgb[2]);
    }
    if (function == "lighter" || function == "darker") {
        const std::optional<QColor> c = colourArg(0);
        return c ? std::optional(shaded(*c, function == "lighter" ? 1.3 : 0.7)) : std::nullopt;
    }
    if (function == "shade" || function == "alpha") {
        const std::optional<QColor> c = colourArg(0);
        const std::optional<double> f = numberArg(1);
        if (!c || !f)
            return std::nullopt;
        return function == "shade" ? shaded(*c, *f) : *c;
    }
    if (function == "mix") {
        const std::optional<QColor> a = colourArg(0), b = colourArg(1);
        const std::optional<double> f = numberArg(2);
        if (!a || !b || !f)
            return std::nullopt;
        const double t = std::clamp(*f, 0.0, 1.0);
        return QColor::fromRgbF(static_cast<float>(a->redF() + (b->redF() - a->redF()) * t),
                                static_cast<float>(a->greenF() + (b->greenF() - a->greenF()) * t),
                                static_cast<float>(a->blueF() + (b->blueF() - a->blueF()) * t));
    }
    return std::nullopt;
}

// WCAG's relative luminance.
double luminance(const QColor &c)
{
    const auto channel
        = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The first gtk.css of the theme, where GTK 3.24 looks: gtk-3.24, then
// every even minor version down to gtk-3.0, in the first folder that has
// one.
std::optional<QString> sheetOf(const QString &name, const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QString theme = folder + u'/' + name;
        if (!QFileInfo(theme).isDir())
            continue;
        for (int minor = 24; minor >= 0; minor -= 2) {
            QString sheet = theme + QStringLiteral("/gtk-3.%1/gtk.css").arg(minor);
            if (QFileInfo::exists(sheet))
                return sheet;
        }
    }
    return std::nullopt;
}

} // namespace

QStringList gtkThemeFolders()
{
    // GLib's order: the user's data folder, ~/.themes, the system's.
    QStringList data = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    QStringList folders;
    for (const QString &folder : std::as_const(data))
        folders.append(folder + QLatin1String("/themes"));
    folders.insert(folders.isEmpty() ? 0 : 1, QDir::homePath() + QLatin1String("/.themes"));
    return folders;
}

std::optional<QColor> gtkColour(QByteArrayView expression,
                                const QHash<QByteArray, QByteArray> &defined)
{
    return colourAt(expression, defined, 0);
}

DesktopScheme gtkThemeScheme(const QString &name, const QStringList &folders)
{
    // A name is one folder's: nothing that climbs out of the themes' folders.
    if (name.isEmpty() || name.size() > 255 || name.contains(u'/') || name.contains(QChar(0))
        || name == QLatin1String(".") || name == QLatin1String(".."))
        return DesktopScheme::Default;
    if (isBuiltIn(name))
        return builtInScheme(name.toUtf8());
    const bool high = namesHighContrast(name);
    const std::optional<QString> sheet = sheetOf(name, folders);
    if (!sheet)
        return DesktopScheme::Default; // GTK falls back to its default theme
    Sheets sheets;
    readSheet(*sheet, sheets, 0);
    const auto colour = [&sheets](const char *themed, const char *plain) {
        const std::optional<QColor> c = gtkColour(themed, sheets.defined);
        return c ? c : gtkColour(plain, sheets.defined);
    };
    const std::optional<QColor> background = colour("@theme_bg_color", "@bg_color");
    const std::optional<QColor> text = colour("@theme_fg_color", "@fg_color");
    if (background && text)
        return schemeWith(high, luminance(*background) < luminance(*text));
    if (background)
        return schemeWith(high, luminance(*background) < 0.2);
    if (sheets.builtIn)
        return schemeWith(high || isHighContrast(*sheets.builtIn), isDark(*sheets.builtIn));
    // Colours that cannot be worked out: the name is all there is.
    return schemeWith(high, name.contains(QLatin1String("dark"), Qt::CaseInsensitive));
}
