// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window ends up when a window manager tells its frame late, in
// steps, or without moving the window: the frame is played here by setting
// _NET_FRAME_EXTENTS on the shown window, as a window manager does, with no
// window manager running, so that every order can be played exactly.
#include "window_fixture.h"

#include <QScreen>
#include <QWindow>

#include <cstdlib>

namespace {
struct Extents {
    int left, right, top, bottom; // the order _NET_FRAME_EXTENTS has
};

bool run(const QString &command)
{
    return std::system(qPrintable(command)) == 0;
}

// What a window manager writes on a window it frames.
bool setFrameExtents(const QWindow *window, const Extents &e)
{
    return run(QStringLiteral("xprop -id %1 -f _NET_FRAME_EXTENTS 32c -set _NET_FRAME_EXTENTS "
                              "%2,%3,%4,%5")
                   .arg(window->winId())
                   .arg(e.left)
                   .arg(e.right)
                   .arg(e.top)
                   .arg(e.bottom));
}

QMargins marginsOf(const Extents &e)
{
    return {e.left, e.top, e.right, e.bottom};
}

// A frame as told, and where the outer rectangle then belongs on this
// test's screen, worked out by hand: Xvfb's 1280 x 1024, the client 800 x 500.
struct Step {
    Extents frame;
    QPoint outer;
};

// Unframed, the client is the outer rectangle: (1280 - 800) / 2, (1024 - 500) / 2.
constexpr QPoint unframed(240, 262);
} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestFraming : public QObject
{
    Q_OBJECT

private slots:
    void centredOnceFramed_data();
    void centredOnceFramed();
    void movedByHandStaysPut();

private:
    WindowFixture w;
};

void TestFraming::centredOnceFramed_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<bool>("moveBetween"); // the window manager also moves the window
    // 802 x 525 with the frame: (1280 - 802) / 2, (1024 - 525) / 2 truncated.
    const Step titled{{1, 1, 20, 5}, {239, 249}};
    // Told after the first frame and never with a move: Qt's widget keeps
    // the frame it last saw with a move, none.
    QTest::newRow("told alone") << QList<Step>{titled} << false;
    QTest::newRow("told with a move") << QList<Step>{titled} << true;
    // The borders first, the title bar after: the window was centred on
    // the first, and must be again on the second.
    const QList<Step> twoSteps{{{1, 1, 0, 0}, {239, 262}}, titled};
    QTest::newRow("in two steps") << twoSteps << false;
    QTest::newRow("in two steps, with moves") << twoSteps << true;
    QTest::newRow("a thick frame") << QList<Step>{{{4, 4, 30, 4}, {236, 245}}} << false;
}

void TestFraming::centredOnceFramed()
{
    QFETCH(QList<Step>, steps);
    QFETCH(bool, moveBetween);
    QVERIFY(w.open());
    TForm1 &f = *w.form;
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 1024));
    QCOMPARE(f.size(), QSize(800, 500));
    QCOMPARE(f.geometry().topLeft(), unframed);

    for (const Step &step : steps) {
        QVERIFY(setFrameExtents(w.window(), step.frame));
        QTRY_COMPARE(w.window()->frameMargins(), marginsOf(step.frame));
        if (moveBetween)
            QVERIFY(run(QStringLiteral("xdotool windowmove %1 10 10").arg(w.window()->winId())));
        // Whatever the window manager sends next: here a repaint, the least of it.
        f.update();
        // The outer rectangle centred on the desktop, the client inside it.
        QTRY_COMPARE(f.geometry().topLeft(), step.outer + QPoint(step.frame.left, step.frame.top));
        // (The widget's own frameGeometry() keeps the frame of its last move.)
        QCOMPARE(w.window()->framePosition(), step.outer);
    }
}

void TestFraming::movedByHandStaysPut()
{
    // Once framed and centred, a move that leaves the frame as it was (the
    // child dragging the window) is the child's: the window stays there.
    QVERIFY(w.open());
    TForm1 &f = *w.form;
    QVERIFY(setFrameExtents(w.window(), {1, 1, 20, 5}));
    QTRY_COMPARE(w.window()->frameMargins(), QMargins(1, 20, 1, 5));
    f.update();
    QTRY_COMPARE(w.window()->framePosition(), QPoint(239, 249));
    QVERIFY(run(QStringLiteral("xdotool windowmove %1 40 50").arg(w.window()->winId())));
    QTRY_COMPARE(f.geometry().topLeft(), QPoint(40, 50));
    f.update();
    QTest::qWait(200);
    QCOMPARE(f.geometry().topLeft(), QPoint(40, 50));
}

int main(int argc, char *argv[])
{
    // The "window manager" supports frame extents: Qt reads them only then,
    // from the start.
    if (!run(QStringLiteral("xprop -root -f _NET_SUPPORTED 32a -set _NET_SUPPORTED "
                            "_NET_FRAME_EXTENTS")))
        return 1;
    prepareStartup();
    Application application(argc, argv);
    TestFraming test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_framing.moc"
