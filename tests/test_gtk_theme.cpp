// SPDX-License-Identifier: GPL-3.0-or-later
// The GTK theme the desktop names, read as GTK 3 finds it: from the bytes
// the settings daemon publishes, to the theme's folder and its sheets, to
// the scheme its colours call for; whatever is put in any of them.
#include "gtk_theme.h"
#include "xsettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <array>

#include <sys/stat.h>
#include <unistd.h>

// Checks how a theme's name is read out of XSETTINGS bytes, how a theme's sheets lead to a
// DesktopScheme, and how a single GTK colour expression is worked out. Settings builds the bytes,
// whole or damaged, for xsettingsString. initTestCase writes a tree of small themes into a
// temporary folder, and schemeOfTheme hands its three theme folders to gtkThemeScheme, so the tree
// has to be complete before the first row runs. The colour rows need no files, and the last test
// reads the machine's own theme folders instead. The scheme is a metatype so that it can be a
// column of the test tables.
Q_DECLARE_METATYPE(DesktopScheme)

namespace {

// XSETTINGS bytes, in either byte order.
class Settings
{
public:
    explicit Settings(bool bigEndian = false) : big_(bigEndian) {}

    // A string's value is its length in bytes, unpadded, then the text filled up to four bytes.
    // Returning the object itself lets settings be chained in the order they are to stand in the
    // bytes.
    Settings &string(QByteArrayView name, QByteArrayView value)
    {
        head(1, name);
        number(static_cast<std::uint32_t>(value.size()), 4);
        padded(value);
        return *this;
    }
    Settings &integer(QByteArrayView name, std::uint32_t value)
    {
        head(0, name);
        number(value, 4);
        return *this;
    }
    // A colour carries no length: a reader has to know that it takes eight bytes to find the
    // setting after it. All eight are alike, so the byte order makes no difference to them.
    Settings &colour(QByteArrayView name)
    {
        head(2, name);
        body_.append(8, '\x7f');
        return *this;
    }
    // A twelve-byte header, then the settings. COUNT replaces the true number of settings when a
    // row wants the header to disagree with what follows; ~0u stands for "the true one".
    QByteArray bytes(std::uint32_t count = ~0u) const
    {
        QByteArray all(1, big_ ? '\1' : '\0');
        all.append(3, '\0');
        // A second Settings, used for its number() alone, so that the header's numbers get the
        // same byte order as the body's.
        Settings header(big_);
        header.number(7, 4); // the serial
        header.number(count == ~0u ? count_ : count, 4);
        return all + header.body_ + body_;
    }

private:
    // What each setting begins with, whatever its type: type, a zero byte, the name's length in
    // two bytes, the padded name, a serial. For themeKey that is 4 + 16 + 4 = 24 bytes, the 13
    // letters of the name being padded to 16.
    void head(std::uint8_t type, QByteArrayView name)
    {
        body_.append(static_cast<char>(type)).append('\0');
        number(static_cast<std::uint32_t>(name.size()), 2);
        padded(name);
        number(3, 4); // the setting's own serial
        ++count_;
    }
    // Writes the lowest SIZE bytes of VALUE. A length of 13 in two bytes is 0d 00 with the least
    // byte first, and 00 0d with the most: there the shifts run 8, 0 instead of 0, 8.
    void number(std::uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (big_ ? size - 1 - i : i);
            body_.append(static_cast<char>((value >> shift) & 0xff));
        }
    }
    // The outer remainder keeps a text that already fits from getting four more zeros: 13 bytes
    // get 3, 16 bytes get (4 - 0) % 4 = 0.
    void padded(QByteArrayView text) { body_.append(text).append((4 - text.size() % 4) % 4, '\0'); }

    bool big_;
    QByteArray body_;
    std::uint32_t count_ = 0;
};

constexpr QByteArrayView themeKey = "Net/ThemeName";

} // namespace

class TestGtkTheme : public QObject
{
    Q_OBJECT
    QTemporaryDir dir_;
    // In the order they are searched: a theme found in an earlier folder hides one of the same
    // name in a later one.
    QStringList folders_;

    // A theme of the fixture's: gtk-3.0/gtk.css (or SHEET) holding CSS.
    void theme(const QString &folder, const QString &name, const QByteArray &css,
               const QString &sheet = QStringLiteral("gtk-3.0/gtk.css"))
    {
        // Calling this again with the same theme and another sheet adds to the theme, which is how
        // the ones with two sheets are made. The file is closed, and so written out, on return;
        // the later truncate() and setPermissions() rely on that.
        const QString path = dir_.filePath(folder + u'/' + name + u'/' + sheet);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(css);
    }

private slots:
    void initTestCase();
    void settingRead_data();
    void settingRead();
    void schemeOfTheme_data();
    void schemeOfTheme();
    void colourExpressions_data();
    void colourExpressions();
    void debiansThemes_data();
    void debiansThemes();
};

void TestGtkTheme::settingRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("theme"); // "-": none
    // The theme comes last, after one setting of each type, so a reader that gets the size of any
    // of them wrong misses it. The rows that cut the bytes short also count on its value being the
    // end.
    const Settings xfce = Settings()
                              .integer("Net/DoubleClickTime", 400)
                              .colour("Gtk/Colour")
                              .string("Gtk/FontName", "Sans 10")
                              .string(themeKey, "HighContrastInverse");
    QTest::newRow("among others, least byte first") << xfce.bytes() << "HighContrastInverse";
    QTest::newRow("most byte first")
        << Settings(true).integer("Xft/DPI", 98304).string(themeKey, "BlackMATE").bytes()
        << "BlackMATE";
    QTest::newRow("first of two") << Settings().string(themeKey, "A").string(themeKey, "B").bytes()
                                  << "A";
    // The length written is that of the bytes, 10 here, not of the 7 characters.
    QTest::newRow("in UTF-8") << Settings().string(themeKey, "Sötét ő").bytes() << "Sötét ő";
    // A setting that is there but empty has to stay distinct from one that is not there, which is
    // "-".
    QTest::newRow("empty name of a theme") << Settings().string(themeKey, "").bytes() << "";
    QTest::newRow("not there") << Settings().string("Net/IconThemeName", "Tango").bytes() << "-";
    QTest::newRow("a name that only begins alike")
        << Settings().string("Net/ThemeNameX", "X").bytes() << "-";
    QTest::newRow("nothing") << QByteArray() << "-";
    QTest::newRow("a byte order that is neither") << QByteArray(16, '\2') << "-";
    // The header promises two settings, and one stray byte follows the first. The theme was read
    // whole before that, so it still counts.
    QTest::newRow("counted but missing")
        << Settings().string(themeKey, "Adwaita").bytes(2).append('\1') << "Adwaita";
    QTest::newRow("more settings said than there are")
        << Settings().integer("Net/CursorBlink", 1).bytes(1000) << "-";
    const QByteArray whole = xfce.bytes();
    // The value is 19 letters and one byte of padding: taking 6 bytes off leaves 14 of the
    // letters. No shortened name may come out of it.
    QTest::newRow("cut inside the theme's value") << whole.first(whole.size() - 6) << "-";
    // The padded value and its length are the last 20 + 4 bytes, so taking 22 off leaves two of
    // the length's four.
    QTest::newRow("cut inside its length") << whole.first(whole.size() - 22) << "-";
    QByteArray unknown = Settings().integer("Net/A", 1).string(themeKey, "Adwaita").bytes();
    // Byte 12 is the first after the header, the type of the first setting. With its size unknown
    // there is no telling where the next one starts, so the theme behind it cannot be found.
    unknown[12] = '\x09'; // a type of no known size before the theme
    QTest::newRow("an unknown type before it") << unknown << "-";
    QByteArray longName = Settings().string(themeKey, "Adwaita").bytes();
    longName[14] = '\xff'; // the name's length: past the end
    longName[15] = '\xff';
    QTest::newRow("a name longer than the bytes") << longName << "-";
    QByteArray longValue = Settings().string(themeKey, "Adwaita").bytes();
    // The value's length stands at 12 for the header + 24 for the head = 36. With the least byte
    // first these four make 0x7fffffff, the largest signed 32-bit number, so adding it to a 32-bit
    // position would overflow.
    longValue.replace(36, 4, QByteArray("\xff\xff\xff\x7f", 4));
    QTest::newRow("a value longer than the bytes") << longValue << "-";
}

void TestGtkTheme::settingRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, theme);
    const std::optional<QString> read = xsettingsString(bytes, themeKey);
    QCOMPARE(read.value_or(QStringLiteral("-")), theme);
}

void TestGtkTheme::initTestCase()
{
    QVERIFY(dir_.isValid());
    folders_ = {dir_.filePath(QStringLiteral("user")), dir_.filePath(QStringLiteral("home")),
                dir_.filePath(QStringLiteral("system"))};
    theme("system", "Plain",
          "@define-color theme_bg_color #f6f5f4;\n@define-color theme_fg_color #2e3436;");
    theme("system", "Night",
          "@define-color theme_bg_color #202020;\n@define-color theme_fg_color #ffffff;");
    // As mate-themes write them: the colours by name, in an imported sheet.
    theme("system", "Imported", "@import url(\"gtk-main.css\");");
    theme("system", "Imported",
          "/* @define-color theme_bg_color #ffffff; */\n@define-color bg_color #3b3b3e;\n"
          "@define-color fg_color #ffffff;\n@define-color theme_bg_color @bg_color;\n"
          "@define-color theme_fg_color @fg_color;\n",
          QStringLiteral("gtk-3.0/gtk-main.css"));
    // What a comment holds is not read, whatever stars and slashes it has.
    theme("system", "Commented",
          "@define-color theme_bg_color #111111; /* a/b * c */ @define-color theme_fg_color "
          "#eeeeee;\n"
          "/* @define-color theme_bg_color #ffffff; ** / */\n/* unclosed @define-color "
          "theme_bg_color #fff;");
    // The shade gives 240 * 0.2 = 48, #303030, and the mix lies halfway between #f0f0f0 and white:
    // light text on a dark ground, though each colour written here is light.
    theme("system", "Shaded",
          "@define-color base #f0f0f0;\n@define-color theme_bg_color shade(@base, 0.2);\n"
          "@define-color theme_fg_color mix(@base, #ffffff, 0.5);");
    theme("system", "Redefined",
          "@define-color theme_bg_color #101010;\n@define-color theme_fg_color #eeeeee;\n"
          "@define-color theme_bg_color #fafafa;\n@define-color theme_fg_color #111111;");
    theme("system", "DarkVariant",
          "@import url(\"resource:///org/gtk/libgtk/theme/Adwaita/gtk-contained-dark.css\");");
    // Neither the theme's name nor any colour of its own speaks of high contrast, so the scheme
    // has to come from the address imported.
    theme("system", "InverseVariant",
          "@import "
          "url(\"resource:///org/gtk/libgtk/theme/HighContrast/gtk-contained-inverse.css\");");
    theme("system", "Broken-Dark", "@define-color theme_bg_color {{{ ;; @import url(");
    theme("system", "Broken", "@define-color theme_bg_color nonsense(1, 2;");
    theme("system", "Looping", "@import url(\"gtk.css\");\n@define-color theme_bg_color #000000;");
    theme("system", "Cyclic",
          "@define-color a @b;\n@define-color b @a;\n@define-color theme_bg_color @a;");
    // Two steps up from Escaping/gtk-3.0 is the "system" folder, so this leads to Night's sheet
    // and its dark colours.
    theme("system", "Escaping", "@import url(\"../../Night/gtk-3.0/gtk.css\");");
    // Black on white alone does not make high contrast: the user's Mine has the same two colours,
    // swapped, and is expected to be plain Dark. Here the name decides.
    theme("system", "ContrastHighGrey",
          "@define-color theme_bg_color #ffffff;\n@define-color theme_fg_color #000000;");
    theme("system", "MyHighContrast-Night",
          "@define-color theme_bg_color #000000;\n@define-color theme_fg_color #ffff00;");
    // GTK's own are built in, and win over folders of their names.
    theme("system", "HighContrast", "@define-color theme_bg_color #000000;");
    theme("system", "Adwaita", "@define-color theme_bg_color #000000;");
    // The user's own folder first; a newer GTK's sheet first.
    theme("user", "Mine",
          "@define-color theme_bg_color #000000;\n@define-color theme_fg_color #ffffff;");
    theme("system", "Mine",
          "@define-color theme_bg_color #ffffff;\n@define-color theme_fg_color #000000;");
    theme("home", "Versions", "@define-color theme_bg_color #ffffff;");
    theme("home", "Versions", "@define-color theme_bg_color #000000;",
          QStringLiteral("gtk-3.24/gtk.css"));
    theme("system", "NoSheet", "", QStringLiteral("gtk-2.0/gtkrc"));
    // What no sheet should be: a huge one, a FIFO, a folder, an unreadable one.
    theme("system", "Huge",
          "@define-color theme_bg_color #000000;\n@define-color theme_fg_color #ffffff;");
    // Lengthens the file with zeros after the colours, without writing them, so it takes next to
    // no room on most file systems.
    QVERIFY(::truncate(QFile::encodeName(dir_.filePath("system/Huge/gtk-3.0/gtk.css")).constData(),
                       100LL * 1024 * 1024)
            == 0);
    // Its colours past the part read: not seen.
    theme("system", "Long",
          QByteArray(qsizetype{5} * 1024 * 1024, ' ') + "@define-color theme_bg_color #000000;");
    // A sheet where a name of ".." would lead.
    theme(".", "gtk-3.0", "@define-color theme_bg_color #000000;", QStringLiteral("gtk.css"));
    // The unused sheet is there to get the gtk-3.0 folder made, since mkfifo() makes no folders.
    // Opening a FIFO to read normally waits for a writer, and none comes here: a reader that did
    // so would hang the test.
    theme("system", "Fifo-dark", "", QStringLiteral("gtk-3.0/unused"));
    QVERIFY(
        ::mkfifo(QFile::encodeName(dir_.filePath("system/Fifo-dark/gtk-3.0/gtk.css")).constData(),
                 0600)
        == 0);
    QVERIFY(QDir().mkpath(dir_.filePath("system/Folder-dark/gtk-3.0/gtk.css")));
    // White speaks for a light theme, so an answer of Dark shows that the name was used and not
    // the sheet.
    theme("system", "Unreadable-dark", "@define-color theme_bg_color #ffffff;");
    QFile::setPermissions(dir_.filePath("system/Unreadable-dark/gtk-3.0/gtk.css"), {});
}

void TestGtkTheme::schemeOfTheme_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<DesktopScheme>("scheme");
    const auto row = [](const char *what, const char *name, DesktopScheme scheme) {
        QTest::newRow(what) << QString::fromUtf8(name) << scheme;
    };
    row("light colours", "Plain", DesktopScheme::Default);
    row("dark colours", "Night", DesktopScheme::Dark);
    row("named colours in an imported sheet", "Imported", DesktopScheme::Dark);
    row("shaded and mixed", "Shaded", DesktopScheme::Dark);
    row("comments passed over", "Commented", DesktopScheme::Dark);
    row("the last definition wins", "Redefined", DesktopScheme::Default);
    row("GTK's dark sheet imported", "DarkVariant", DesktopScheme::Dark);
    row("GTK's inverse high contrast imported", "InverseVariant", DesktopScheme::HighContrastDark);
    // With "-Dark" here and "-dark" in the rows below, the name has to be read without regard to
    // case.
    row("broken: by its name", "Broken-Dark", DesktopScheme::Dark);
    row("broken, a light name", "Broken", DesktopScheme::Default);
    // The import of itself has to be dropped without losing the colour defined after it.
    row("importing itself", "Looping", DesktopScheme::Dark);
    row("colours that name each other", "Cyclic", DesktopScheme::Default);
    row("an import out of its folder, read as GTK does", "Escaping", DesktopScheme::Dark);
    row("high contrast by name", "ContrastHighGrey", DesktopScheme::HighContrast);
    row("high contrast by name, dark colours", "MyHighContrast-Night",
        DesktopScheme::HighContrastDark);
    row("GTK's own high contrast, not the folder's", "HighContrast", DesktopScheme::HighContrast);
    row("GTK's own inverse", "HighContrastInverse", DesktopScheme::HighContrastDark);
    row("GTK's own Adwaita, not the folder's", "Adwaita", DesktopScheme::Default);
    row("the user's folder before the system's", "Mine", DesktopScheme::Dark);
    row("gtk-3.24 before gtk-3.0", "Versions", DesktopScheme::Dark);
    row("no GTK 3 sheet: GTK's default", "NoSheet", DesktopScheme::Default);
    // The name is a last resort for a theme that exists but whose sheet gives no colours. This one
    // is in none of the folders, so its "-dark" counts for nothing.
    row("no such theme", "Nowhere-dark", DesktopScheme::Default);
    row("empty", "", DesktopScheme::Default);
    // Joined to a folder as it stands, this would reach Night and give Dark; Default shows that
    // the name was refused.
    row("a path out of the folders", "../system/Night", DesktopScheme::Default);
    // "system/.." is the temporary folder itself, whose gtk-3.0/gtk.css is black: following the
    // name would give Dark.
    row("the folders' parent", "..", DesktopScheme::Default);
    row("100 MB: its start read", "Huge", DesktopScheme::Dark);
    row("colours past 4 MB: not read", "Long", DesktopScheme::Default);
    row("a FIFO: never waited on", "Fifo-dark", DesktopScheme::Dark);
    row("a folder named gtk.css", "Folder-dark", DesktopScheme::Dark);
}

void TestGtkTheme::schemeOfTheme()
{
    QFETCH(QString, name);
    QFETCH(DesktopScheme, scheme);
    QCOMPARE(gtkThemeScheme(name, folders_), scheme);
    // Unreadable only to a user who is not root.
    if (name == QLatin1String("Plain") && ::geteuid() != 0)
        QCOMPARE(gtkThemeScheme(QStringLiteral("Unreadable-dark"), folders_), DesktopScheme::Dark);
}

void TestGtkTheme::colourExpressions_data()
{
    QTest::addColumn<QByteArray>("expression");
    QTest::addColumn<QString>("colour"); // "-": none
    QTest::newRow("hex") << QByteArray("#3b3b3e") << "#3b3b3e";
    QTest::newRow("short hex") << QByteArray("#fff") << "#ffffff";
    QTest::newRow("a name") << QByteArray("black") << "#000000";
    QTest::newRow("rgb") << QByteArray("rgb(59, 59, 62)") << "#3b3b3e";
    // The alpha is read but does not show, as the test compares QColor::name(), which is #rrggbb.
    QTest::newRow("rgba, in percent") << QByteArray("rgba(100%, 0%, 0%, 0.5)") << "#ff0000";
    QTest::newRow("a definition") << QByteArray("@bg") << "#204a87";
    // Grey has no saturation to change, so each channel is just multiplied: 128 * 1.5 = 192, c0.
    QTest::newRow("shade, lighter") << QByteArray("shade(#808080, 1.5)") << "#c0c0c0";
    // A shade by 0.7: 255 * 0.7 = 178.5, rounded to 179, b3.
    QTest::newRow("darker") << QByteArray("darker(#ffffff)") << "#b3b3b3";
    // The last argument is the second colour's share: 255 * 0.25 = 63.75, rounded to 64, which is
    // 40 in hex.
    QTest::newRow("mix") << QByteArray("mix(#000000, #ffffff, 0.25)") << "#404040";
    QTest::newRow("alpha keeps the colour") << QByteArray("alpha(@bg, 0.3)") << "#204a87";
    // The shade by 0 is black, and a share of 1 then takes the second colour whole.
    QTest::newRow("nested") << QByteArray("mix(shade(@bg, 0), @white, 1)") << "#ffffff";
    QTest::newRow("undefined") << QByteArray("@nothing") << "-";
    QTest::newRow("an unknown function") << QByteArray("blend(#000, #fff)") << "-";
    QTest::newRow("too few arguments") << QByteArray("mix(#000000)") << "-";
    QTest::newRow("unclosed") << QByteArray("shade(#000000, 0.5") << "-";
    QTest::newRow("a definition of itself") << QByteArray("@self") << "-";
    // Each shade by 1 changes nothing, so worked out in full this would be black. No colour is
    // expected instead: a reader that calls itself for each of the 100000 levels without a limit
    // could run out of stack.
    const QByteArray deep
        = QByteArray("shade(").repeated(100000) + "#000000" + QByteArray(", 1)").repeated(100000);
    QTest::newRow("nested past any theme's") << deep << "-";
}

void TestGtkTheme::colourExpressions()
{
    QFETCH(QByteArray, expression);
    QFETCH(QString, colour);
    // Names stand here without their "@", and the values are expressions in turn, which is how
    // "self" can lead back to itself.
    const QHash<QByteArray, QByteArray> defined{
        {"bg", "#204a87"}, {"white", "#ffffff"}, {"self", "@self"}};
    const std::optional<QColor> read = gtkColour(expression, defined);
    QCOMPARE(read ? read->name() : QStringLiteral("-"), colour);
}

// Every GTK 3 theme Debian ships for the lighter desktops, as installed
// here (gnome-themes-extra, mate-themes): a row is skipped where its theme
// is not.
void TestGtkTheme::debiansThemes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<DesktopScheme>("scheme");
    // The number has to follow the list: one too high leaves an entry with a null name, which
    // would then be passed to newRow().
    const std::array<std::pair<const char *, DesktopScheme>, 14> themes{{
        {"Adwaita", DesktopScheme::Default},
        {"Adwaita-dark", DesktopScheme::Dark},
        {"HighContrast", DesktopScheme::HighContrast},
        {"HighContrastInverse", DesktopScheme::HighContrastDark},
        {"BlackMATE", DesktopScheme::Dark},
        {"Blue-Submarine", DesktopScheme::Default},
        {"BlueMenta", DesktopScheme::Default},
        {"Green-Submarine", DesktopScheme::Default},
        {"GreenLaguna", DesktopScheme::Default},
        {"Menta", DesktopScheme::Default},
        {"TraditionalGreen", DesktopScheme::Default},
        {"TraditionalOk", DesktopScheme::Default},
        {"YaruGreen", DesktopScheme::Default},
        {"YaruOk", DesktopScheme::Default},
    }};
    for (const auto &[name, scheme] : themes)
        QTest::newRow(name) << QString::fromLatin1(name) << scheme;
}

void TestGtkTheme::debiansThemes()
{
    QFETCH(QString, name);
    QFETCH(DesktopScheme, scheme);
    // These need no folder, so they are tested on any machine. Adwaita-dark is deliberately not
    // matched by the comparison and is skipped where its folder is missing.
    const bool builtIn
        = name == QLatin1String("Adwaita") || name.startsWith(QLatin1String("HighContrast"));
    if (!builtIn
        && !QFileInfo::exists(QStringLiteral("/usr/share/themes/") + name
                              + QStringLiteral("/gtk-3.0")))
        QSKIP("not installed here");
    QCOMPARE(gtkThemeScheme(name, gtkThemeFolders()), scheme);
}

// No application object is made, so the test runs without a display.
QTEST_APPLESS_MAIN(TestGtkTheme)
#include "test_gtk_theme.moc"
