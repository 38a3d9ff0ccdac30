// SPDX-License-Identifier: GPL-3.0-or-later
// Whether Qt types through one of the desktop's text inputs by itself, and
// so whether the program leaves the answer box's input method to Qt: by
// Qt's variables and what the desktop offers, as measured with Qt 6.8.
#include "qt_text_input.h"

#include <QTest>

// Puts the struct into Qt's metatype system, through which QTest stores the values of a data
// column.
Q_DECLARE_METATYPE(QtTextInputSettings)

class TestQtTextInput : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this slot before the one of the same name without "_data", which then runs once
    // for each row.
    void typesThrough_data();
    void typesThrough();
};

void TestQtTextInput::typesThrough_data()
{
    // The names and types here must match the QFETCH lines in typesThrough(), and each row streams
    // its values in this order.
    QTest::addColumn<QtTextInputSettings>("settings");
    QTest::addColumn<QList<QByteArray>>("offered");
    QTest::addColumn<bool>("qt");

    const QList<QByteArray> gnome{"wl_compositor", "zwp_text_input_manager_v3"};
    const QList<QByteArray> plasma{"zwp_text_input_manager_v1", "zwp_text_input_manager_v2",
                                   "zwp_text_input_manager_v3"};
    const QList<QByteArray> kwinQt{"qt_text_input_method_manager_v1", "zwp_text_input_manager_v3"};
    const QList<QByteArray> onlyV1{"zwp_text_input_manager_v1", "zwp_text_input_manager_v3"};
    const QtTextInputSettings none;
    // A braced list cannot stand to the right of <<, so the typed parameters turn the braces in
    // the rows into settings and offers. The settings' fields come in the order QT_IM_MODULES,
    // QT_IM_MODULE, disabled interfaces, chosen protocols.
    const auto row = [](const char *what, const QtTextInputSettings &settings,
                        const QList<QByteArray> &offered,
                        bool qt) { QTest::newRow(what) << settings << offered << qt; };
    // Version 3 alone is the program's.
    row("GNOME: version 3 alone", none, gnome, false);
    row("nothing offered", none, {}, false);
    row("Plasma: versions 1 and 2 beside 3", none, plasma, true);
    row("KWin's own protocol", none, kwinQt, true);
    row("version 1 alone beside 3", none, onlyV1, true);
    // Another module named: Qt binds none.
    row("QT_IM_MODULE=ibus", {{}, "ibus", {}, {}}, plasma, false);
    row("QT_IM_MODULE=wayland", {{}, "wayland", {}, {}}, plasma, true);
    row("QT_IM_MODULES first wayland", {"wayland;ibus", {}, {}, {}}, plasma, true);
    row("QT_IM_MODULES first fcitx", {"fcitx;wayland", {}, {}, {}}, plasma, false);
    row("QT_IM_MODULES over QT_IM_MODULE", {"wayland", "ibus", {}, {}}, plasma, true);
    row("QT_IM_MODULES empty, QT_IM_MODULE ibus", {"", "ibus", {}, {}}, plasma, false);
    // Disabled interfaces, and the protocols chosen.
    row("version 2 disabled, 1 left", {{}, {}, "zwp_text_input_manager_v2", {}}, plasma, true);
    // Disabled entries are interface names parted by commas; the chosen ones below are protocol
    // names without "manager", parted by semicolons.
    row("both disabled", {{}, {}, "zwp_text_input_manager_v2,zwp_text_input_manager_v1", {}},
        plasma, false);
    row("version 3 disabled changes nothing", {{}, {}, "zwp_text_input_manager_v3", {}}, gnome,
        false);
    row("only version 3 chosen", {{}, {}, {}, "zwp_text_input_v3"}, plasma, false);
    row("version 1 chosen", {{}, {}, {}, "zwp_text_input_v1"}, plasma, true);
    row("version 2 chosen among others", {{}, {}, {}, "zwp_text_input_v3;zwp_text_input_v2"},
        plasma, true);
    // The choice shuts out version 1, which is offered and gives true in the row without settings.
    row("a version chosen that is not offered", {{}, {}, {}, "zwp_text_input_v2"}, onlyV1, false);
    // Disabling wins over choosing: version 1 is both offered and chosen here, yet the answer is
    // false.
    row("chosen but disabled", {{}, {}, "zwp_text_input_manager_v1", "zwp_text_input_v1"}, onlyV1,
        false);
    row("KWin's own, chosen", {{}, {}, {}, "qt_text_input_method_v1"}, kwinQt, true);
    row("a name that only begins alike is not it", none, {"zwp_text_input_manager_v2x"}, false);
}

void TestQtTextInput::typesThrough()
{
    QFETCH(QtTextInputSettings, settings);
    QFETCH(QList<QByteArray>, offered);
    QFETCH(bool, qt);
    // Settings and offers go in as arguments, so a row needs neither real environment variables
    // nor a compositor.
    QCOMPARE(qtTypesThrough(settings, offered), qt);
}

// Creates no application object, so the test runs without a display.
QTEST_APPLESS_MAIN(TestQtTextInput)
#include "test_qt_text_input.moc"
