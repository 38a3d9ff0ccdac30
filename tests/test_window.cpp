// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as the learner meets it: layout, start state, the start
// button, the keyboard, and where the window opens.
#include "layout.h"
#include "window_fixture.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include <array>

using exercises::Exercise;

namespace {
constexpr QStringView kStart = u"Kezdés!";
constexpr QStringView kNext = u"Új számok!";

// Everything a click could change, to show that some clicks change nothing.
struct Snapshot {
    // Label texts in textLabels() order, then the start button's caption and the answer box's
    // text. Lists compare position by position, so two snapshots match only when both were filled
    // in the same order.
    QStringList texts;
    // Start button enabled, check button enabled, good face visible, wrong face visible, in that
    // order.
    QList<bool> flags;
    QList<QRect> geometries;
    // Compared as an address and not owned; null when no widget of the program has the focus.
    QWidget *focus = nullptr;
    // PROB, JO and ROSSZ, copied by value so that a later change to the globals leaves the
    // snapshot as it was.
    std::array<std::int32_t, 3> counters{};
    friend bool operator==(const Snapshot &a, const Snapshot &b)
    {
        return a.texts == b.texts && a.flags == b.flags && a.geometries == b.geometries
            && a.focus == b.focus && a.counters == b.counters;
    }
};

// Copies the state out of the form instead of keeping references to it. Two calls, one before and
// one after a click, can therefore be compared with ==.
Snapshot snapshot(const WindowFixture &w)
{
    Snapshot s;
    TForm1 &f = *w.form;
    const QList<QLabel *> labels = w.textLabels();
    for (QLabel *label : labels) {
        s.texts << label->text();
        s.geometries << label->geometry();
    }
    s.texts << f.startButton()->text() << f.answerBox()->text();
    s.flags << f.startButton()->isEnabled() << f.checkButton()->isEnabled()
            << f.goodFace()->isVisible() << f.wrongFace()->isVisible();
    s.focus = QApplication::focusWidget();
    s.counters[0] = PROB;
    s.counters[1] = JO;
    s.counters[2] = ROSSZ;
    return s;
}
} // namespace

class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void startState();
    void iconIsTheArt();
    void geometry_data();
    void geometry();
    void faces();
    void answerBox();
    void drawingOrder();
    void noOverlapForAnyExercise();
    void ignoresScreenDensity();
    void opensCentred();

    void pressDrawsExercise_data();
    void pressDrawsExercise();
    void pressesCountAttempts();
    void textTypedBeforeStartIsDiscarded();

    void enterAtStartStarts();
    void tabOrder();
    void enterInAnswerBoxDoesNotCheck();
    void clicksOnLabelsAndPicturesDoNothing();

private:
    // One fixture serves the whole class. Tests may leave it in whatever state they like, because
    // init() opens it afresh before the next one.
    WindowFixture w;
};

// Qt Test calls this before each test function and before each data row, so a row never sees the
// round another row played. If the check fails, Qt Test skips the test function, which may then
// count on w.form being there.
void TestWindow::init()
{
    QVERIFY(w.open());
}

void TestWindow::startState()
{
    TForm1 &f = *w.form;
    QCOMPARE(f.windowTitle(), QStringLiteral("Kelmaro"));
    QCOMPARE(f.size(), QSize(800, 500));
    // Set once the first frame is out.
    QTRY_VERIFY(!f.windowIcon().isNull());
    // A list with a single entry: an icon that also carried a scaled copy would fail here.
    QCOMPARE(f.windowIcon().availableSizes(), QList<QSize>{QSize(77, 77)});

    QCOMPARE(f.startButton()->text(), kStart.toString());
    QVERIFY(f.startButton()->isEnabled());
    QVERIFY(f.startButton()->hasFocus());
    QCOMPARE(f.checkButton()->text(), QStringLiteral("Ellenőrzés!"));
    QVERIFY(!f.checkButton()->isEnabled());

    // Paired by index with textLabels(), which must return at least these thirteen labels in this
    // order. The fifth text is empty because no verdict has been given yet.
    const QStringList texts{"0",
                            ":",
                            "0",
                            "=",
                            "",
                            "0",
                            "0",
                            "0",
                            "0 %",
                            "Próbálkozások száma:",
                            "Jó válaszok száma:",
                            "Rossz válaszok száma:",
                            "Értékelés:"};
    const QList<QLabel *> labels = w.textLabels();
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(labels[i]->text(), texts[i]);
    // Only required to say something, so its wording can change without touching this test.
    QVERIFY(!label(f, "Label14")->text().isEmpty());
    QVERIFY(f.solution()->text().isEmpty());
    QVERIFY(f.answerBox()->text().isEmpty());
    QVERIFY(f.answerBox()->isEnabled());
    QVERIFY(!f.goodFace()->isVisible());
    QVERIFY(!f.wrongFace()->isVisible());
}

// The window's icon is the art, every pixel of it: the program reads no
// files, so it is the copy compiled in.
void TestWindow::iconIsTheArt()
{
    // Both images are brought to the same pixel format because QImage's == also compares formats.
    // Two pictures with equal pixels, stored differently, would otherwise count as different.
    const QImage art = QImage(QStringLiteral(KELMARO_SOURCE_DIR "/resources/art/icon.png"))
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // QImage reports a file it can't load as a null image, not as an error. Stopping here tells a
    // wrong path apart from a wrong icon.
    QVERIFY(!art.isNull());
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(!form.windowIcon().isNull());
    // Asked for at the art's own size, so that no scaling blurs the comparison of single pixels.
    const QImage icon = form.windowIcon()
                            .pixmap(art.size())
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(icon.size(), art.size());
    QCOMPARE(icon, art);
}

void TestWindow::geometry_data()
{
    // The columns must keep the order in which the row lambda below streams its values, and the
    // names and types that geometry() fetches.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QSize>("size"); // empty: fits its text
    QTest::addColumn<int>("fontPixels");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QColor>("color"); // invalid: the default text colour

    const QColor standard;
    const int normal = 17;
    // Where each control is, and its size where the form fixes it, from the
    // layout the end-to-end and Windows tests hold the window to as well.
    const auto places = layout::places();
    // The name does three jobs: it is the key into the layout, the label of the data row, and the
    // object name geometry() looks the control up by.
    const auto row
        = [&places](const char *name, int fontPixels, const char *family, const QColor &color) {
              // value() on an absent key would quietly return a default Place, and the row would
              // then test the control against made-up numbers. Ending the program names the
              // missing control instead.
              if (!places.contains(QLatin1String(name)))
                  qFatal("%s is not in tests/data/layout.txt", name);
              const layout::Place place = places.value(QLatin1String(name));
              QTest::newRow(name) << QString::fromLatin1(name) << place.pos << place.size
                                  << fontPixels << QString::fromLatin1(family) << color;
          };
    // Edit1 has no row here: answerBox() checks it, with a height worked out from its font.
    row("Button1", normal, "Open Sans", standard);
    row("Label1", 100, "Open Sans", standard);
    row("Label2", 100, "Open Sans", standard);
    row("Label3", 100, "Open Sans", standard);
    row("Label4", 100, "Open Sans", standard);
    row("Button2", normal, "Open Sans", standard);
    row("Label5", 16, "Open Sans", standard);
    row("Label6", normal, "Open Sans", standard);
    row("Label7", normal, "Open Sans", standard);
    row("Label8", normal, "Open Sans", standard);
    row("Label9", normal, "Open Sans", standard);
    row("Label10", normal, "Open Sans", standard);
    row("Label11", normal, "Open Sans", standard);
    row("Label12", normal, "Open Sans", standard);
    row("Label13", normal, "Open Sans", standard);
    row("Image1", normal, "Open Sans", standard);
    row("Image2", normal, "Open Sans", standard);
    row("Label14", 13, "Caladea", QColor(192, 192, 192));
    row("Label15", 24, "Open Sans", QColor(255, 0, 0));
}

void TestWindow::geometry()
{
    QFETCH(QString, name);
    QFETCH(QPoint, pos);
    QFETCH(QSize, size);
    QFETCH(int, fontPixels);
    QFETCH(QString, family);
    QFETCH(QColor, color);

    // The search by object name goes down through nested widgets too. The parent is therefore
    // checked next: pos() is relative to the parent, and matches the layout only for a direct
    // child of the form.
    auto *widget = w.form->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget(), w.form.get());
    QCOMPARE(widget->pos(), pos);
    // A QSize is valid when neither side is negative. The default QSize(-1, -1) therefore takes
    // the other branch, while QSize(0, 0) would count as a fixed size.
    if (size.isValid()) {
        QCOMPARE(widget->size(), size);
    } else {
        // Fits its text: as wide as the text, one line of the font high
        // (give or take the rounding up of fractional metrics).
        const QFontMetrics fm(widget->font());
        // The cast isn't checked at run time, so a control without a fixed size in the layout has
        // to be a QLabel.
        const QString text = static_cast<QLabel *>(widget)->text();
        QCOMPARE(widget->size(), widget->sizeHint());
        // With a line height of 23, a label 23 or 24 pixels high passes, and one of 22 or 25
        // fails.
        QVERIFY(widget->height() - fm.height() == 0 || widget->height() - fm.height() == 1);
        if (!text.isEmpty())
            QVERIFY(qAbs(widget->width() - fm.horizontalAdvance(text)) <= 1);
    }
    // pixelSize() is -1 for a font sized in points, so this also shows that the size was set in
    // pixels, which don't grow with the screen's density.
    QCOMPARE(widget->font().pixelSize(), fontPixels);
    // Where the system has no Cambria, the embedded Caladea stands in.
    if (family == "Caladea" && QFontInfo(widget->font()).family() == "Cambria")
        family = "Cambria";
    // QFontInfo gives the family really matched, where QFont::family() would just repeat the name
    // asked for and pass even with the font absent.
    QCOMPARE(QFontInfo(widget->font()).family(), family);
    // The colour group is named so that the result doesn't depend on whether the window is active
    // at this moment. Rows without a colour of their own are held to the application's palette,
    // not to a fixed value.
    const QColor shown = widget->palette().color(QPalette::Active, QPalette::WindowText);
    if (color.isValid())
        QCOMPARE(shown, color);
    else
        QCOMPARE(shown,
                 QApplication::palette(widget).color(QPalette::Active, QPalette::WindowText));
}

void TestWindow::faces()
{
    TForm1 &f = *w.form;
    // Unscaled and anchored at the top left, a picture is shown pixel for pixel from the corner of
    // its label.
    for (QLabel *image : {f.goodFace(), f.wrongFace()}) {
        QVERIFY(!image->hasScaledContents());
        QCOMPARE(image->alignment(), Qt::AlignLeft | Qt::AlignTop);
    }
    // Decoded once the first frame is out.
    QTRY_VERIFY(!f.goodFace()->pixmap().isNull() && !f.wrongFace()->pixmap().isNull());
    const QPixmap good = f.goodFace()->pixmap();
    const QPixmap wrong = f.wrongFace()->pixmap();
    QCOMPARE(good.size(), QSize(201, 191));
    QCOMPARE(wrong.size(), QSize(200, 200));
    QVERIFY(good.hasAlphaChannel() && wrong.hasAlphaChannel());
    // Transparent corners, opaque middle: the faces sit on the window's colour.
    for (const QPixmap &face : {good, wrong}) {
        const QImage image = face.toImage();
        // The bottom left corner: (0, 190) in the good face, (0, 199) in the wrong one.
        QCOMPARE(qAlpha(image.pixel(0, image.height() - 1)), 0);
        // Ten pixels left of the centre: 201 / 2 - 10 = 90 and 191 / 2 = 95 for the good face,
        // (90, 100) for the wrong one.
        QCOMPARE(qAlpha(image.pixel(image.width() / 2 - 10, image.height() / 2)), 255);
    }
}

void TestWindow::answerBox()
{
    QLineEdit *edit = w.form->answerBox();
    const layout::Place place = layout::places().value(QStringLiteral("Edit1"));
    QCOMPARE(edit->pos(), place.pos);
    QCOMPARE(edit->width(), place.size.width());
    // One line of text plus 8 pixels. ignoresScreenDensity() expects 144 for the same box, which
    // is a line of 136 plus these 8.
    QCOMPARE(edit->height(), QFontMetrics(edit->font()).height() + 8);
    QCOMPARE(edit->font().pixelSize(), 100);
    QVERIFY(edit->hasFrame());
    // The mask drops the vertical part of the alignment, which is left open here.
    QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // QLineEdit stops at 32767 characters by default, so the form has to raise the limit itself
    // for this to hold.
    QCOMPARE(edit->maxLength(), std::numeric_limits<int>::max());
    QVERIFY(!edit->validator());
    QVERIFY(edit->inputMask().isEmpty());
}

void TestWindow::drawingOrder()
{
    TForm1 &f = *w.form;
    // Siblings are stacked in creation order; buttons and answer box on top.
    const QList<QWidget *> bottomToTop{
        f.dividend(),        label(f, "Label2"),  f.divisor(),         label(f, "Label4"),
        f.verdict(),         f.attempts(),        f.goodCount(),       f.wrongCount(),
        f.rating(),          label(f, "Label10"), label(f, "Label11"), label(f, "Label12"),
        label(f, "Label13"), f.goodFace(),        f.wrongFace(),       label(f, "Label14"),
        f.solution()};
    QList<QWidget *> stacked;
    // children() runs from the bottom of the stack to the top, since Qt moves a raised widget to
    // the end of that list. It can also hold objects that aren't widgets, which the cast leaves
    // out.
    for (QObject *child : f.children())
        if (auto *widget = qobject_cast<QWidget *>(child))
            stacked << widget;
    // The 17 widgets listed above and the three checked below; a control added to the form has to
    // be entered here too.
    QCOMPARE(stacked.size(), 20);
    for (int i = 0; i < bottomToTop.size(); ++i)
        QCOMPARE(stacked.at(i), bottomToTop.at(i));
    // The order of these three among themselves is left open. A widget missing from the list has
    // index -1 and fails as well.
    for (QWidget *top :
         {static_cast<QWidget *>(f.startButton()), static_cast<QWidget *>(f.answerBox()),
          static_cast<QWidget *>(f.checkButton())})
        QVERIFY(stacked.indexOf(top) >= bottomToTop.size());
}

// Only the two pictures may overlap (and they are never shown together), and
// a two-digit divisor may reach into "=". Checked for every exercise, after
// the draw and after a good and a wrong check.
void TestWindow::noOverlapForAnyExercise()
{
    TForm1 &f = *w.form;
    const QRect client = f.rect();
    // Takes the widgets visible at the time of the call, so it has to run again after each step
    // that shows, hides or resizes something. A failed check leaves the lambda, not the test
    // function: the test is marked as failed and the loop over the exercises goes on.
    auto verifyLayout = [&](const Exercise &e) {
        QList<QWidget *> shown;
        for (QObject *child : f.children())
            if (auto *widget = qobject_cast<QWidget *>(child); widget && widget->isVisible())
                shown << widget;
        for (int i = 0; i < shown.size(); ++i) {
            QVERIFY2(client.contains(shown[i]->geometry()), qPrintable(shown[i]->objectName()));
            // Starting at i + 1 takes each pair once and never compares a widget with itself.
            for (int j = i + 1; j < shown.size(); ++j) {
                // Rectangles that merely touch share no pixel and don't count as overlapping.
                if (!shown[i]->geometry().intersects(shown[j]->geometry()))
                    continue;
                // Sets make the pair independent of which of the two comes first. For 20 : 10 the
                // divisor may reach into Label4; for 56 : 8 the same overlap fails.
                const bool divisorIntoEquals
                    = e.divisor >= 10
                   && QSet<QWidget *>{shown[i], shown[j]}
                          == QSet<QWidget *>{f.divisor(), label(f, "Label4")};
                QVERIFY2(divisorIntoEquals,
                         qPrintable(QStringLiteral("%1 : %2: %3 overlaps %4")
                                        .arg(e.dividend)
                                        .arg(e.divisor)
                                        .arg(shown[i]->objectName(), shown[j]->objectName())));
            }
        }
        QVERIFY(!(f.goodFace()->isVisible() && f.wrongFace()->isVisible()));
    };
    for (const Exercise &e : exercises::allExercises()) {
        const QString quotient = QString::number(e.dividend / e.divisor);
        w.startExercise(e);
        QCOMPARE(f.dividend()->text(), QString::number(e.dividend));
        QCOMPARE(f.divisor()->text(), QString::number(e.divisor));
        verifyLayout(e);
        // A check has to come between two draws, because the start button is disabled while an
        // answer is awaited.
        w.check(quotient);
        QVERIFY(f.goodFace()->isVisible());
        verifyLayout(e);
        w.startExercise(e);
        // The digits written twice make a wrong answer: for 56 : 8 the quotient 7 becomes 77.
        w.check(quotient + quotient);
        QVERIFY(f.wrongFace()->isVisible());
        verifyLayout(e);
    }
}

void TestWindow::ignoresScreenDensity()
{
    // Run once on a 96 dpi screen and once on a 192 dpi one (KELMARO_TEST_DPI).
    // The X server tells clients its density through Xft.dpi, as a desktop does.
    const int dpi = qEnvironmentVariableIntValue("KELMARO_TEST_DPI");
    if (dpi > 0) {
        QProcess xrdb;
        xrdb.start("xrdb", {"-query"});
        // False also when xrdb couldn't be started, so a missing tool fails the test instead of
        // leaving the density unproven.
        QVERIFY(xrdb.waitForFinished());
        static const QRegularExpression told(QStringLiteral("Xft.dpi:\\s*(\\d+)"));
        const QRegularExpressionMatch line
            = told.match(QString::fromLatin1(xrdb.readAllStandardOutput()));
        QVERIFY(line.hasMatch());
        QCOMPARE(line.captured(1).toInt(), dpi);
    }
    // At a ratio of 1 a logical pixel is a pixel of the screen, so the sizes that follow are real
    // ones on both screens.
    QCOMPARE(w.form->devicePixelRatio(), 1.0);
    QCOMPARE(w.form->size(), QSize(800, 500));
    QCOMPARE(w.form->dividend()->height(), 137);
    // One pixel less than the label's height just above, the rounding that geometry() allows for.
    QCOMPARE(QFontMetrics(w.form->dividend()->font()).ascent()
                 + QFontMetrics(w.form->dividend()->font()).descent(),
             136);
    QCOMPARE(w.form->answerBox()->height(), 144);
    QCOMPARE(QFontInfo(label(*w.form, "Label10")->font()).pixelSize(), 17);
}

void TestWindow::opensCentred()
{
    // No window manager here: the outer rectangle is the client area, on
    // Xvfb's 1280 x 1024 at (1280 - 800) / 2, (1024 - 500) / 2.
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 1024));
    QCOMPARE(w.form->frameGeometry(), QRect(240, 262, 800, 500));
}

void TestWindow::pressDrawsExercise_data()
{
    QTest::addColumn<int>("dividend");
    QTest::addColumn<int>("divisor");
    QTest::newRow("56 : 8") << 56 << 8;
    QTest::newRow("9 : 3") << 9 << 3;
    QTest::newRow("49 : 49") << 49 << 49;
    QTest::newRow("20 : 10") << 20 << 10;
    QTest::newRow("64 : 8") << 64 << 8;
}

void TestWindow::pressDrawsExercise()
{
    QFETCH(int, dividend);
    QFETCH(int, divisor);
    TForm1 &f = *w.form;

    // A previous round left its verdict, solution and picture behind.
    w.startExercise({8, 2});
    w.check("4");
    QVERIFY(f.goodFace()->isVisible());

    w.startExercise({dividend, divisor});
    QCOMPARE(f.startButton()->text(), kNext.toString());
    // The round played above counted as the first attempt.
    QCOMPARE(f.attempts()->text(), QStringLiteral("2"));
    QCOMPARE(f.dividend()->text(), QString::number(dividend));
    QCOMPARE(f.divisor()->text(), QString::number(divisor));
    QVERIFY(f.answerBox()->text().isEmpty());
    QVERIFY(f.answerBox()->hasFocus());
    QVERIFY(f.verdict()->text().isEmpty());
    QVERIFY(f.solution()->text().isEmpty());
    // The two buttons swap roles until the answer is checked, so one exercise can't be drawn over
    // another that is still open.
    QVERIFY(!f.startButton()->isEnabled());
    QVERIFY(f.checkButton()->isEnabled());
    QVERIFY(!f.goodFace()->isVisible());
    QVERIFY(!f.wrongFace()->isVisible());
}

void TestWindow::pressesCountAttempts()
{
    TForm1 &f = *w.form;
    for (int round = 1; round <= 30; ++round) {
        // A new value for each press, set before the click: 7919 in round 1, up to 237570 in round
        // 30.
        w.tick = std::uint32_t(round * 7919);
        QTest::mouseClick(f.startButton(), Qt::LeftButton);
        QCOMPARE(PROB, round);
        QCOMPARE(f.attempts()->text(), QString::number(round));
        QCOMPARE(f.startButton()->text(), kNext.toString());
        // Even an empty answer ends the round. Without this the next click would meet a disabled
        // start button, and PROB would stay at 1.
        w.check("");
    }
}

void TestWindow::textTypedBeforeStartIsDiscarded()
{
    // One Tab is enough, since the check button is disabled before the first exercise and takes no
    // focus.
    w.key(Qt::Key_Tab);
    QVERIFY(w.form->answerBox()->hasFocus());
    w.type("12");
    QCOMPARE(w.form->answerBox()->text(), QStringLiteral("12"));
    QTest::mouseClick(w.form->startButton(), Qt::LeftButton);
    QVERIFY(w.form->answerBox()->text().isEmpty());
}

void TestWindow::enterAtStartStarts()
{
    // Relies on the start button having the focus from the moment the window opens, which
    // startState() checks.
    w.key(Qt::Key_Return);
    QCOMPARE(PROB, 1);
    QCOMPARE(w.form->attempts()->text(), QStringLiteral("1"));
    QVERIFY(w.form->answerBox()->hasFocus());
    QVERIFY(w.form->checkButton()->isEnabled());
}

void TestWindow::tabOrder()
{
    TForm1 &f = *w.form;
    // Start: the check button is disabled and skipped.
    QVERIFY(f.startButton()->hasFocus());
    w.key(Qt::Key_Tab);
    QVERIFY(f.answerBox()->hasFocus());
    w.key(Qt::Key_Tab);
    QVERIFY(f.startButton()->hasFocus());
    w.key(Qt::Key_Backtab);
    QVERIFY(f.answerBox()->hasFocus());

    // Awaiting an answer: the start button is the one skipped.
    w.key(Qt::Key_Tab);
    // The Tab before this moved the focus back to the start button, so Return presses it. The draw
    // then puts the focus in the answer box and enables the check button, which changes the ring
    // to those two.
    w.key(Qt::Key_Return);
    QVERIFY(f.answerBox()->hasFocus());
    w.key(Qt::Key_Tab);
    QVERIFY(f.checkButton()->hasFocus());
    w.key(Qt::Key_Tab);
    QVERIFY(f.answerBox()->hasFocus());
}

void TestWindow::enterInAnswerBoxDoesNotCheck()
{
    w.key(Qt::Key_Return);
    w.type("7");
    // The first Return went to the start button; these go to the answer box. Key_Return is the
    // main key and Key_Enter the one on the number pad, and Qt reports them as different keys.
    w.key(Qt::Key_Return);
    w.key(Qt::Key_Enter);
    QVERIFY(w.form->verdict()->text().isEmpty());
    QVERIFY(w.form->solution()->text().isEmpty());
    QVERIFY(w.form->checkButton()->isEnabled());
    QCOMPARE(JO + ROSSZ, 0);
    QCOMPARE(w.form->answerBox()->text(), QStringLiteral("7"));
}

void TestWindow::clicksOnLabelsAndPicturesDoNothing()
{
    TForm1 &f = *w.form;
    // Works on what is visible when called, so it is run in four states: at the start, with an
    // answer awaited, and after a good and a wrong check. The last two bring up one face each.
    auto clickEverything = [&] {
        QList<QWidget *> targets;
        const QList<QLabel *> labels = w.textLabels();
        for (QLabel *label : labels)
            targets << label;
        targets << f.goodFace() << f.wrongFace();
        for (QWidget *target : std::as_const(targets)) {
            // A hidden widget, or a label with no text and so no width, has no spot to click.
            if (!target->isVisible() || target->width() == 0)
                continue;
            // Taken anew for each target, so that a failure names the widget whose click changed
            // something.
            const Snapshot before = snapshot(w);
            QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(1, 1));
            QTest::mouseDClick(target, Qt::LeftButton, {}, QPoint(1, 1));
            QVERIFY2(snapshot(w) == before, qPrintable(target->objectName()));
        }
    };
    clickEverything();
    w.startExercise({56, 8});
    clickEverything();
    w.check("7");
    clickEverything();
    w.startExercise({56, 8});
    w.check("6");
    clickEverything();
}

KELMARO_WINDOW_TEST_MAIN(TestWindow)
#include "test_window.moc"
