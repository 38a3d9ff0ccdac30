// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window opens, as arithmetic over monitor layouts.
#include "placement.h"

#include <QTest>

// Checks where the window's top-left corner lands when it is centred over a list of monitors. Rows
// from centred_data() feed centred(), which joins the monitors into one desktop rectangle and then
// centres the outer size in it. No window is opened, so it runs without an application object.
class TestPlacement : public QObject
{
    Q_OBJECT

private slots:
    void centred_data();
    void centred();
};

void TestPlacement::centred_data()
{
    QTest::addColumn<QList<QRect>>("monitors");
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QPoint>("topLeft");

    const QSize window(800, 500);
    const QSize framed(810, 537);
    QTest::newRow("one monitor") << QList<QRect>{{0, 0, 1920, 1080}} << window << QPoint(560, 290);
    QTest::newRow("frame included")
        << QList<QRect>{{0, 0, 1920, 1080}} << framed << QPoint(555, 271);
    // Half of 1025 - 800 = 225 is 112.5, which drops to 112, and half of 769 - 500 = 269 drops to
    // 134.
    QTest::newRow("odd remainder truncated")
        << QList<QRect>{{0, 0, 1025, 769}} << window << QPoint(112, 134);
    QTest::newRow("side by side, different heights")
        << QList<QRect>{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}} << framed << QPoint(1195, 271);
    // The desktop starts at x = -1280 and is 3200 wide: -1280 + (3200 - 800) / 2 = -80.
    QTest::newRow("second monitor left of the first")
        << QList<QRect>{{0, 0, 1920, 1080}, {-1280, 56, 1280, 1024}} << window << QPoint(-80, 290);
    QTest::newRow("three monitors, offsets")
        << QList<QRect>{{0, 200, 1024, 768}, {1024, 0, 1920, 1200}, {2944, 300, 800, 600}} << framed
        << QPoint(1467, 331);
    QTest::newRow("stacked") << QList<QRect>{{0, 0, 1366, 768}, {0, 768, 1366, 768}} << window
                             << QPoint(283, 518);
    // Larger than the desktop: the halves are negative and truncate toward zero.
    QTest::newRow("window larger than desktop")
        << QList<QRect>{{0, 0, 640, 480}} << QSize(801, 501) << QPoint(-80, -10);
}

void TestPlacement::centred()
{
    QFETCH(QList<QRect>, monitors);
    QFETCH(QSize, outer);
    QFETCH(QPoint, topLeft);
    QCOMPARE(placement::centredTopLeft(placement::desktopRect(monitors), outer), topLeft);
}

QTEST_APPLESS_MAIN(TestPlacement)
#include "test_placement.moc"
