// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's colour schemes: which one the desktop's settings name, and
// the whole window in each, switched while an answer is being typed.
#include "desktop_colours.h"
#include "desktop_session.h"
#include "window_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPalette>
#include <QTemporaryDir>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

// Checks the way from the desktop's settings to a scheme or palette, and from there to the pixels
// of the window. The table tests hand settings, file texts and desktop names to the deciding
// functions; the others change the application's colours, grab the window and read its pixels.
// Colours belong to the whole application, so cleanup() puts the default scheme back after each
// test. The two kdeglobals tests set environment variables and leave them set, so a test added
// after them would see those values. The macro here lets QtTest carry a DesktopScheme in a table
// column.
Q_DECLARE_METATYPE(DesktopScheme)

namespace {

// Draws the window into an image without reading the screen. RGB32 has no transparency, so pixels
// read back are opaque and can be compared with plain QColor values. Positions used on the image
// are widget coordinates, which match its pixels at a device pixel ratio of 1.
QImage picture(TForm1 &form)
{
    return form.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The colour of a control's text: its pixel farthest from the background.
QColor ink(const QImage &image, const QWidget *control, QColor background)
{
    // The control's place within the window, since the picture is of the whole window. The full
    // rectangle is searched, so a frame farther from the background than the text would be taken
    // for the ink.
    const QRect r(control->mapTo(control->window(), QPoint()), control->size());
    QColor far = background;
    int farthest = -1;
    for (int x = r.left(); x <= r.right(); ++x)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            // The squared distance is enough to rank pixels. On a background of 53, 53, 53 the
            // text colour 238, 238, 236 scores 101939, while a half-covered edge pixel of 145,
            // 145, 145 scores 25392, so the blurred rims of letters lose to their cores.
            const int d = (c.red() - background.red()) * (c.red() - background.red())
                        + (c.green() - background.green()) * (c.green() - background.green())
                        + (c.blue() - background.blue()) * (c.blue() - background.blue());
            if (d > farthest) {
                farthest = d;
                far = c;
            }
        }
    // A control without a visible text gives back the background itself, which then fails the
    // comparison with the text colour.
    return far;
}

// Text at the window's small size has few pixels of full coverage: near.
bool near(QColor a, QColor b)
{
    // Each channel is held to 12 on its own: against 238, a 226 still passes and a 225 does not.
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12
        && std::abs(a.blue() - b.blue()) <= 12;
}

QColor leftEdge(const QImage &image, const QWidget *control)
{
    // Halfway down the leftmost column of pixels: clear of the corners, and on the outline even if
    // that is one pixel wide.
    const QPoint at = control->mapTo(control->window(), QPoint(0, control->height() / 2));
    return image.pixelColor(at);
}

} // namespace

class TestColours : public QObject
{
    Q_OBJECT
    WindowFixture w;
    QColor atStart_; // the window's colour as the application starts, before any event

private slots:
    // Runs once, before the first init() and so before w.open() is called; later the palette may
    // already have been changed.
    void initTestCase() { atStart_ = qApp->palette().color(QPalette::Window); }
    void init() { QVERIFY(w.open()); }
    // Runs after a failed test too, so a scheme left on the application does not spoil the next
    // one.
    void cleanup() { applyScheme(qApp, DesktopScheme::Default); }

    // QtTest runs the slots in the order declared here. This one stands first, ahead of the first
    // cleanup(), which sets a scheme on the application itself.
    void takenBeforeTheWindow();
    void floodEndsInTheLast();
    void schemeFromSettings_data();
    void schemeFromSettings();
    void sessionDesktop_data();
    void sessionDesktop();
    void portalAndThemeTogether_data();
    void portalAndThemeTogether();
    void plasmaSchemes_data();
    void plasmaSchemes();
    void wholeWindowInEachScheme_data();
    void wholeWindowInEachScheme();
    void backToDefaultIsQtsOwn();
    void kdeglobalsThatIsNoFile();
    void kdeglobalsFollowed_data();
    void kdeglobalsFollowed();
};

// Run with a settings portal of the test's own that says dark
// (tests/session/settings-portal): at once, the palette is the dark one
// before any window is made, so the window's first frame is dark; too late
// for the start, the window opens in Qt's colours and turns dark when the
// answer comes, with nothing else waiting for it.
void TestColours::takenBeforeTheWindow()
{
    const QByteArray portal = qgetenv("KELMARO_TEST_PORTAL");
    if (portal.isEmpty())
        QSKIP("run with a settings portal (ctest: colours-portal-*)");
    const QColor dark(0x35, 0x35, 0x35);
    // Nothing is waited for in this case: the dark colour must already have been there in
    // initTestCase().
    if (portal == "at-once") {
        QCOMPARE(atStart_, dark);
        // The point 790, 10 is bare window background; the tests below read it for the same
        // purpose.
        QCOMPARE(picture(*w.form).pixelColor(790, 10), dark);
        return;
    }
    // Without this the wait below could pass at once and would not show that the colours changed
    // while the program ran.
    QVERIFY(atStart_ != dark);
    // Lets events run until the palette is dark, for 5 seconds at most; the portal's answer can
    // come in only while they do.
    QTRY_COMPARE_WITH_TIMEOUT(qApp->palette().color(QPalette::Window), dark, 5000);
    QCOMPARE(picture(*w.form).pixelColor(790, 10), dark);
}

// Run with a portal that says light, then sends 10,000 changes at once,
// dark the last valid one, then one of the wrong type (ctest:
// colours-portal-flood): the window takes them all, and shows the last
// valid one.
void TestColours::floodEndsInTheLast()
{
    if (qgetenv("KELMARO_TEST_PORTAL") != "flood")
        QSKIP("run with a flooding settings portal (ctest: colours-portal-flood)");
    const QColor dark(0x35, 0x35, 0x35);
    QVERIFY(atStart_ != dark);
    QTRY_COMPARE_WITH_TIMEOUT(qApp->palette().color(QPalette::Window), dark, 20000);
    QElapsedTimer drained;
    drained.start();
    // Dark can show while later changes, the one of the wrong type among them, still wait in the
    // queue. This handles what has arrived, and the checks after it make sure that none of it
    // changed the colour again.
    QCoreApplication::processEvents();
    // The time is reported for the reader of the log; no limit is set on it.
    qInfo("what was left of the flood handled in %lld ms", qint64(drained.elapsed()));
    QCOMPARE(qApp->palette().color(QPalette::Window), dark);
    QCOMPARE(picture(*w.form).pixelColor(790, 10), dark);
}

void TestColours::schemeFromSettings_data()
{
    QTest::addColumn<QVariantMap>("appearance");
    QTest::addColumn<QVariantMap>("gnomeA11y");
    QTest::addColumn<DesktopScheme>("scheme");
    const QVariantMap none;
    // The u matters: these settings count as unsigned numbers, and the rows at the end show that
    // the same 1 as a signed number or a string says nothing.
    const QVariantMap dark{{QStringLiteral("color-scheme"), 1u}};
    const QVariantMap light{{QStringLiteral("color-scheme"), 2u}};
    const QVariantMap high{{QStringLiteral("contrast"), 1u}};
    const QVariantMap darkHigh{{QStringLiteral("color-scheme"), 1u},
                               {QStringLiteral("contrast"), 1u}};
    const QVariantMap gnomeHigh{{QStringLiteral("high-contrast"), true}};
    const QVariantMap gnomeNormal{{QStringLiteral("high-contrast"), false}};
    QTest::newRow("nothing said") << none << none << DesktopScheme::Default;
    QTest::newRow("dark") << dark << none << DesktopScheme::Dark;
    QTest::newRow("light asked for") << light << none << DesktopScheme::Default;
    QTest::newRow("portal's contrast (GNOME 47 on)") << high << none << DesktopScheme::HighContrast;
    QTest::newRow("GNOME's own switch (GNOME 43)")
        << none << gnomeHigh << DesktopScheme::HighContrast;
    // Darkness and contrast are read apart and then joined, and the contrast may come from either
    // map: this row and the next reach the same scheme by the two ways.
    QTest::newRow("dark and high") << darkHigh << none << DesktopScheme::HighContrastDark;
    QTest::newRow("dark, GNOME's switch") << dark << gnomeHigh << DesktopScheme::HighContrastDark;
    // A switch that is there but off must count like one that is missing, and must not take the
    // dark away.
    QTest::newRow("switch off, dark") << dark << gnomeNormal << DesktopScheme::Dark;
    QTest::newRow("a value of the wrong type")
        << QVariantMap{{QStringLiteral("color-scheme"), QStringLiteral("prefer-dark")}} << none
        << DesktopScheme::Default;
    QTest::newRow("dark as a string of its number")
        << QVariantMap{{QStringLiteral("color-scheme"), QStringLiteral("1")}} << none
        << DesktopScheme::Default;
    QTest::newRow("dark as a signed number")
        << QVariantMap{{QStringLiteral("color-scheme"), 1}} << none << DesktopScheme::Default;
    // QVariant would gladly turn this 1 into true, so the type has to be looked at before the
    // value.
    QTest::newRow("GNOME's switch as a number")
        << none << QVariantMap{{QStringLiteral("high-contrast"), 1}} << DesktopScheme::Default;
}

void TestColours::schemeFromSettings()
{
    QFETCH(QVariantMap, appearance);
    QFETCH(QVariantMap, gnomeA11y);
    QFETCH(DesktopScheme, scheme);
    QCOMPARE(schemeFromPortal(appearance, gnomeA11y), scheme);
}

// Which desktop the session names decides who is asked for the colours.
void TestColours::sessionDesktop_data()
{
    // The variable holds names parted by colons, and a name counts when it equals a whole entry,
    // case included. Searching for the name inside the text would wrongly find GNOME in
    // GNOME-Classic and Cinnamon in X-Cinnamon.
    QTest::addColumn<QByteArray>("current");
    QTest::addColumn<QByteArray>("asked");
    QTest::addColumn<bool>("includes");
    QTest::newRow("the one named") << QByteArray("KDE") << QByteArray("KDE") << true;
    QTest::newRow("among others") << QByteArray("ubuntu:GNOME") << QByteArray("GNOME") << true;
    QTest::newRow("first of others")
        << QByteArray("GNOME:GNOME-Flashback") << QByteArray("GNOME") << true;
    QTest::newRow("a name that begins alike")
        << QByteArray("GNOME-Classic") << QByteArray("GNOME") << false;
    QTest::newRow("inside another") << QByteArray("X-Cinnamon") << QByteArray("Cinnamon") << false;
    QTest::newRow("other case") << QByteArray("kde") << QByteArray("KDE") << false;
    QTest::newRow("none named") << QByteArray() << QByteArray("GNOME") << false;
}

void TestColours::sessionDesktop()
{
    QFETCH(QByteArray, current);
    QFETCH(QByteArray, asked);
    QFETCH(bool, includes);
    const QByteArray before = qgetenv("XDG_CURRENT_DESKTOP");
    qputenv("XDG_CURRENT_DESKTOP", current);
    const bool said = desktopIncludes(asked);
    // Put back before the comparison, since a QCOMPARE that fails leaves the function at once and
    // later tests would run under this row's desktop.
    qputenv("XDG_CURRENT_DESKTOP", before);
    QCOMPARE(said, includes);
}

// The portal's and the GTK theme's: whichever says dark or high contrast.
void TestColours::portalAndThemeTogether_data()
{
    QTest::addColumn<DesktopScheme>("portal");
    QTest::addColumn<DesktopScheme>("theme");
    QTest::addColumn<DesktopScheme>("scheme");
    using S = DesktopScheme;
    QTest::newRow("neither") << S::Default << S::Default << S::Default;
    QTest::newRow("the theme dark (MATE's BlackMATE)") << S::Default << S::Dark << S::Dark;
    QTest::newRow("the portal dark (Cinnamon's dark mode)") << S::Dark << S::Default << S::Dark;
    QTest::newRow("the theme high contrast") << S::Default << S::HighContrast << S::HighContrast;
    QTest::newRow("the theme inverse") << S::Default << S::HighContrastDark << S::HighContrastDark;
    // Two separate questions, dark or not and high contrast or not, each answered yes if either
    // side says so. Dark from one and contrast from the other therefore give a scheme that neither
    // of them named.
    QTest::newRow("dark portal, high-contrast theme")
        << S::Dark << S::HighContrast << S::HighContrastDark;
    QTest::newRow("high-contrast portal, dark theme")
        << S::HighContrast << S::Dark << S::HighContrastDark;
    QTest::newRow("both high contrast") << S::HighContrast << S::HighContrast << S::HighContrast;
}

void TestColours::portalAndThemeTogether()
{
    QFETCH(DesktopScheme, portal);
    QFETCH(DesktopScheme, theme);
    QFETCH(DesktopScheme, scheme);
    QCOMPARE(combinedScheme(portal, theme), scheme);
    // Neither source outranks the other, so swapping them must change nothing.
    QCOMPARE(combinedScheme(theme, portal), scheme);
}

// kdeglobals as Plasma writes it: a scheme's groups, among others.
const char *const breezeDark
    = "[General]\nColorScheme=BreezeDark\n\n"
      "[Colors:Button]\nBackgroundNormal=49,54,59\nForegroundNormal=252,252,252\n\n"
      "[Colors:Selection]\nBackgroundNormal=61,174,233\nForegroundNormal=252,252,252\n\n"
      "[Colors:View]\nBackgroundNormal=27,30,32\nForegroundNormal=252,252,252\n\n"
      "[Colors:Window]\nBackgroundNormal=42,46,50\nForegroundInactive=161,169,177\n"
      "ForegroundNormal=252,252,252\n\n[WM]\nactiveBackground=49,54,59\n";

void TestColours::plasmaSchemes_data()
{
    // The texts of the files, not their paths, with the system's first and the user's last: a
    // later text wins over an earlier one.
    QTest::addColumn<QStringList>("files");
    // Whether the texts give a palette at all; where they do not, the colours in the row are left
    // invalid.
    QTest::addColumn<bool>("named");
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("button");
    QTest::addColumn<QColor>("boxText"); // the views' own, else the window's
    const QString dark = QString::fromLatin1(breezeDark);
    QTest::newRow("Breeze Dark") << QStringList{dark} << true << QColor(42, 46, 50)
                                 << QColor(252, 252, 252) << QColor(27, 30, 32)
                                 << QColor(49, 54, 59) << QColor(252, 252, 252);
    // Files are merged key by key: the window's two colours come from the second text, while the
    // views' 27, 30, 32 and the buttons' 49, 54, 59 stay from the first.
    QTest::newRow("the user's file wins over the system's")
        << QStringList{dark,
                       QStringLiteral(
                           "[Colors:Window]\nBackgroundNormal=0,0,0\nForegroundNormal=255,255,0\n")}
        << true << QColor(0, 0, 0) << QColor(255, 255, 0) << QColor(27, 30, 32)
        << QColor(49, 54, 59) << QColor(252, 252, 252);
    // With no groups for views and buttons, both take the window's black and the text in boxes its
    // white. The fourth number, 255, shows that a colour may also be written with its opacity.
    QTest::newRow("only the window's colours: the rest from them")
        << QStringList{QStringLiteral(
               "[Colors:Window]\nBackgroundNormal=0,0,0\nForegroundNormal=255,255,255,255\n")}
        << true << QColor(0, 0, 0) << QColor(255, 255, 255) << QColor(0, 0, 0) << QColor(0, 0, 0)
        << QColor(255, 255, 255);
    QTest::newRow("no colours: Plasma's default")
        << QStringList{QStringLiteral("[General]\nColorScheme=BreezeLight\n")} << false << QColor()
        << QColor() << QColor() << QColor() << QColor();
    QTest::newRow("no file") << QStringList{} << false << QColor() << QColor() << QColor()
                             << QColor() << QColor();
    // One value out of range, one of letters and one with two numbers instead of three: with no
    // usable colour left, the result is no palette rather than a black one.
    QTest::newRow("values that are no colours are passed over")
        << QStringList{QStringLiteral(
               "[Colors:Window]\nBackgroundNormal=300,0,0\nForegroundNormal=a,b,c\n"
               "[Colors:View]\nBackgroundNormal=1,2\n")}
        << false << QColor() << QColor() << QColor() << QColor() << QColor();
    // The keys are the right ones, but they stand under WM; a key counts by its group as well as
    // its name.
    QTest::newRow("colours outside a colour group are passed over")
        << QStringList{QStringLiteral(
               "[WM]\nBackgroundNormal=0,0,0\nForegroundNormal=255,255,255\n")}
        << false << QColor() << QColor() << QColor() << QColor() << QColor();
}

void TestColours::plasmaSchemes()
{
    QFETCH(QStringList, files);
    QFETCH(bool, named);
    const std::optional<QPalette> palette = kdePalette(files);
    QCOMPARE(palette.has_value(), named);
    // Rows without a palette end here, as there is nothing to read colours from.
    if (!palette)
        return;
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(QColor, base);
    QFETCH(QColor, button);
    QCOMPARE(palette->color(QPalette::Window), window);
    QCOMPARE(palette->color(QPalette::WindowText), text);
    QCOMPARE(palette->color(QPalette::Base), base);
    QCOMPARE(palette->color(QPalette::Button), button);
    QFETCH(QColor, boxText);
    QCOMPARE(palette->color(QPalette::Text), boxText);
    // A button that cannot be pressed stays dim, whatever the scheme's
    // texts: only one of the two is ever enabled.
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
        QVERIFY2(palette->color(QPalette::Disabled, role) != palette->color(QPalette::Active, role),
                 "a disabled text as bright as an enabled one");
}

void TestColours::wholeWindowInEachScheme_data()
{
    QTest::addColumn<DesktopScheme>("scheme");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("text");
    // Whether boxes and buttons have an edge in the text's colour; the dark row does not ask for
    // one, so its edges are not looked at.
    QTest::addColumn<bool>("outlined");
    QTest::newRow("dark") << DesktopScheme::Dark << QColor(0x35, 0x35, 0x35)
                          << QColor(0xee, 0xee, 0xec) << false;
    QTest::newRow("high contrast") << DesktopScheme::HighContrast << QColor(0xfd, 0xfd, 0xfc)
                                   << QColor(0x27, 0x2c, 0x2e) << true;
    QTest::newRow("high contrast, dark")
        << DesktopScheme::HighContrastDark << QColor(Qt::black) << QColor(Qt::white) << true;
}

// Switched mid-round, one scheme after another (the style sheet of one
// high-contrast scheme must not keep the other's colours), each switch
// keeps what was typed and where the focus is.
void TestColours::wholeWindowInEachScheme()
{
    QFETCH(DesktopScheme, scheme);
    QFETCH(QColor, background);
    QFETCH(QColor, text);
    QFETCH(bool, outlined);
    w.startExercise({56, 8});
    // An unfinished answer, so that a switch which rebuilt or cleared the box would lose
    // something.
    w.type(QStringLiteral("6"));
    for (DesktopScheme before :
         {DesktopScheme::HighContrast, DesktopScheme::Dark, DesktopScheme::HighContrastDark}) {
        // Two switches with no events handled in between, so whatever the first leaves behind must
        // be undone by the second. Each row also meets its own scheme as the first one, which
        // checks that applying a scheme twice does no harm.
        applyScheme(qApp, before);
        applyScheme(qApp, scheme);
        // Lets the widgets take in the new colours before the picture is taken.
        QCoreApplication::processEvents();
        const QImage image = picture(*w.form);
        QCOMPARE(image.pixelColor(790, 10), background);
        // Label1 must match exactly, while the two labels after it are compared with near().
        QCOMPARE(ink(image, label(*w.form, "Label1"), background), text);
        for (const char *name : {"Label10", "Label6"})
            QVERIFY2(near(ink(image, label(*w.form, name), background), text), name);
        if (outlined) {
            QCOMPARE(leftEdge(image, w.form->answerBox()), text);
            QCOMPARE(leftEdge(image, w.form->checkButton()), text);
        }
        // The switches must not touch the round: the typed digit, the focus and the exercise are
        // still as they were before the loop.
        QCOMPARE(w.form->answerBox()->text(), QStringLiteral("6"));
        QVERIFY(w.form->answerBox()->hasFocus());
        QCOMPARE(w.form->dividend()->text(), QStringLiteral("56"));
    }
    // The form's own red stays the solution's colour in every scheme.
    w.type(QStringLiteral("6"));
    // The box now holds 66, the digit from before the switches and the one just typed; the click
    // has it judged, and Label15 is looked at after that.
    QTest::mouseClick(w.form->checkButton(), Qt::LeftButton);
    QCOMPARE(label(*w.form, "Label15")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // The palette could still say red while a style sheet draws the text in another colour, so the
    // drawn pixels are checked as well.
    QCOMPARE(ink(picture(*w.form), label(*w.form, "Label15"), background), QColor(255, 0, 0));
}

void TestColours::backToDefaultIsQtsOwn()
{
    w.startExercise({56, 8});
    // Taken with an exercise on show, so the later comparison, pixel by pixel over the whole
    // window, covers texts and boxes too.
    const QImage before = picture(*w.form);
    for (DesktopScheme scheme :
         {DesktopScheme::HighContrastDark, DesktopScheme::Dark, DesktopScheme::HighContrast}) {
        // Each scheme is put on and taken off before events are handled; what counts is that the
        // way back leaves nothing over.
        applyScheme(qApp, scheme);
        applyScheme(qApp, DesktopScheme::Default);
        QCoreApplication::processEvents();
        QCOMPARE(picture(*w.form), before);
        // A style sheet left on the application might not show in this picture, so it is asked for
        // separately.
        QVERIFY(qApp->styleSheet().isEmpty());
    }
}

// Plasma's kdeglobals where something else stands under that name: a FIFO
// (opening it to read would wait for a writer, before the window exists),
// a folder, a link to nowhere and one to itself, bytes of no text, and
// files of 2 MB and of 100 MB (sparse) whose colours lie past the first
// megabyte. The start goes on at once, in Qt's own colours.
void TestColours::kdeglobalsThatIsNoFile()
{
    QTemporaryDir dir;
    // The order matters: the first folder becomes the user's configuration folder below, and the
    // others become the system's.
    const QStringList folders{QStringLiteral("user"),     QStringLiteral("folder"),
                              QStringLiteral("dangling"), QStringLiteral("looping"),
                              QStringLiteral("binary"),   QStringLiteral("large"),
                              QStringLiteral("huge")};
    for (const QString &folder : folders)
        QVERIFY(QDir().mkpath(dir.filePath(folder)));
    // Gives the path as the bytes the system calls take; the QFile uses below turn it back into a
    // QString.
    const auto file = [&](const QString &folder) {
        return QFile::encodeName(dir.filePath(folder + QLatin1String("/kdeglobals")));
    };
    QVERIFY(::mkfifo(file(QStringLiteral("user")).constData(), 0600) == 0);
    QVERIFY(QDir().mkpath(QString::fromLocal8Bit(file(QStringLiteral("folder")))));
    // A link's relative target is looked up in the link's own folder: there is no nowhere in the
    // first, and in the second kdeglobals is the link itself.
    QVERIFY(::symlink("nowhere", file(QStringLiteral("dangling")).constData()) == 0);
    QVERIFY(::symlink("kdeglobals", file(QStringLiteral("looping")).constData()) == 0);
    QFile binary(QString::fromLocal8Bit(file(QStringLiteral("binary"))));
    QVERIFY(binary.open(QIODevice::WriteOnly));
    // 7919 is odd, so any 256 bytes in a row hold each byte value once, zeros and line ends
    // included, and the content is the same on each run: 0, 239, 222 and so on.
    for (int byte = 0; byte < 65536; ++byte)
        binary.putChar(char((byte * 7919) % 256));
    binary.close();
    QFile large(QString::fromLocal8Bit(file(QStringLiteral("large"))));
    QVERIFY(large.open(QIODevice::WriteOnly));
    // The padding is empty lines and the colours after it are valid, so a reader that went through
    // the whole file would turn the palette dark and fail the test.
    large.write(QByteArray(qsizetype{2} * 1024 * 1024, '\n') + breezeDark);
    large.close();
    QFile huge(QString::fromLocal8Bit(file(QStringLiteral("huge"))));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // Writing after a seek past the end leaves a gap that reads as zeros, without 100 MB having to
    // be written. The line end put before the colours keeps their first group on a line of its
    // own.
    QVERIFY(huge.seek(qint64{100} * 1024 * 1024));
    huge.write(QByteArray("\n") + breezeDark);
    huge.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("user"))));
    QStringList system = folders.mid(1);
    for (QString &folder : system)
        folder = dir.filePath(folder);
    // Several folders are given as one text parted by colons, so the start meets these unusual
    // files in a single call.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(system.join(u':')));
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    const QPalette before = qApp->palette();
    followDesktopColours(qApp);
    // Reaching this line is half of the test: a start that waited on the FIFO would hang here
    // instead of failing. The other half is that no colours were taken from what was found.
    QCOMPARE(qApp->palette(), before);
}

// Plasma's kdeglobals changed as programs change it: a new file put in its
// place (as Plasma does), written over in place, made where there was
// none; each followed, and the next change too, from the file watched anew.
void TestColours::kdeglobalsFollowed_data()
{
    QTest::addColumn<bool>("replaced");
    // Whether the file is there before following begins; where it is not, there is at first no
    // file to watch and its appearing has to be noticed.
    QTest::addColumn<bool>("there");
    QTest::newRow("replaced") << true << true;
    QTest::newRow("written in place") << false << true;
    QTest::newRow("made where there was none") << true << false;
}

void TestColours::kdeglobalsFollowed()
{
    QFETCH(bool, replaced);
    QFETCH(bool, there);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kdeglobals"));
    // A QVERIFY that fails in here leaves the lambda, not the test: the failure is recorded, but
    // the lines after the call still run.
    const auto write = [&](const QByteArray &text) {
        // The new file is made in the same folder, so the rename stays within one file system and
        // swaps it in as one step; a half-written file is not seen under the real name.
        QFile file(replaced ? path + QLatin1String(".new") : path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        if (replaced)
            QVERIFY(::rename(QFile::encodeName(file.fileName()).constData(),
                             QFile::encodeName(path).constData())
                    == 0);
    };
    // A readable file that names no colours, which gives no palette and so means Qt's own colours.
    const QByteArray noColours("[General]\nColorScheme=\n");
    if (there)
        write(noColours);
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    // A folder that does not exist, so that a kdeglobals of the machine running the test has no
    // say.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir.filePath(QStringLiteral("none"))));
    qputenv("XDG_CURRENT_DESKTOP", "KDE");
    const QPalette before = qApp->palette();
    followDesktopColours(qApp);
    QCOMPARE(qApp->palette(), before);
    // The second round is the one that tests the watching: after a replacement the name stands for
    // another file, and a watch still tied to the old one would miss what follows.
    for (int round = 0; round < 2; ++round) {
        write(breezeDark);
        // News of a changed file comes through the event loop, so the test has to wait with events
        // running instead of looking once.
        QTRY_VERIFY(qApp->palette() != before);
        // Breeze Dark's window of 42, 46, 50 has a lightness of 46, well in the darker half.
        QVERIFY(qApp->palette().color(QPalette::Window).lightness() < 128);
        write(noColours);
        // Waits for the window's colour to come back, then goes through the other roles one by
        // one, so that a text or button colour left from the dark palette shows up too.
        QTRY_COMPARE(qApp->palette().color(QPalette::Window), before.color(QPalette::Window));
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            QCOMPARE(qApp->palette().color(QPalette::ColorRole(role)),
                     before.color(QPalette::ColorRole(role)));
    }
}

KELMARO_WINDOW_TEST_MAIN(TestColours)
#include "test_colours.moc"
