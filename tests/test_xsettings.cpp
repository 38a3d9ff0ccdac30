// SPDX-License-Identifier: GPL-3.0-or-later
// The theme the X screen's settings daemon publishes, followed over Qt's
// own connection: against a settings daemon of the test's own, on an X
// server of the test's own, that publishes, changes, floods, breaks, dies
// and is replaced, as real ones (and broken ones) do.
#include "desktop_colours.h"
#include "xsettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

QByteArray themeSetting(const QByteArray &theme)
{
    // One string setting, least byte first (see xsettings.cpp).
    QByteArray bytes("\0\0\0\0\1\0\0\0\1\0\0\0", 12);
    const QByteArray name = "Net/ThemeName";
    // The byte counts are spelled out because the data holds zeros, at which a plain C string
    // would end. The name's length must fit in one byte here; it is 13.
    bytes.append("\1\0", 2).append(static_cast<char>(name.size())).append('\0');
    // Fills up to a multiple of four: 13 bytes get 3 zeros. The outer % 4 turns a padding of 4
    // into 0 when the length already fits.
    bytes.append(name).append((4 - name.size() % 4) % 4, '\0');
    bytes.append("\0\0\0\0", 4);
    const auto size = static_cast<std::uint32_t>(theme.size());
    // For "BlackMATE" the length 9 goes out as 9, 0, 0, 0.
    for (int i = 0; i < 4; ++i)
        bytes.append(static_cast<char>((size >> (8 * i)) & 0xff));
    return bytes.append(theme).append((4 - theme.size() % 4) % 4, '\0');
}

// A settings daemon, on a connection of its own: it owns the screen's
// settings selection, says so to the root window, and publishes.
class FakeDaemon
{
public:
    // A second connection to the same display, so the program under test sees these changes as
    // coming from another client.
    FakeDaemon() : connection_(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        selection_ = atom("_XSETTINGS_S0");
        settings_ = atom("_XSETTINGS_SETTINGS");
        window_ = xcb_generate_id(connection_);
        // Never mapped: the window is there to own the selection and to carry the property.
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    // Closing the connection makes the X server destroy the window as well, so a daemon that goes
    // out of scope is gone even without die().
    ~FakeDaemon() { xcb_disconnect(connection_); }
    // A copy would close the same connection a second time.
    FakeDaemon(const FakeDaemon &) = delete;
    FakeDaemon &operator=(const FakeDaemon &) = delete;

    // The format is the item size in bits, and X counts a property's length in items: 52 bytes are
    // 52 items at format 8 and 13 at format 32.
    void publish(const QByteArray &bytes, bool wellTyped = true, std::uint8_t format = 8)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, settings_,
                            wellTyped ? settings_ : xcb_atom_t{XCB_ATOM_STRING}, format,
                            static_cast<std::uint32_t>(bytes.size() / (format / 8)),
                            bytes.constData());
        // xcb collects requests in a buffer, and nothing here waits for a reply that would push
        // them out, so without the flush the change could stay unsent.
        xcb_flush(connection_);
    }
    // Takes the selection first and announces it second, so whoever hears the message finds the
    // new owner in place. The tests publish before calling this, which means the property is there
    // too.
    void takeOver()
    {
        xcb_set_selection_owner(connection_, window_, selection_, XCB_CURRENT_TIME);
        xcb_client_message_event_t said{};
        said.response_type = XCB_CLIENT_MESSAGE;
        said.window = root_;
        // Asking for the atom waits for the server's answer, and the server handles a connection's
        // requests in order. The property and the new owner are therefore in place before this
        // returns, which lets tests start a watch straight afterwards.
        said.type = atom("MANAGER");
        said.format = 32;
        said.data.data32[0] = XCB_CURRENT_TIME;
        said.data.data32[1] = selection_;
        said.data.data32[2] = window_;
        xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&said));
        xcb_flush(connection_);
    }
    // Destroying the window leaves the selection without an owner, while the connection stays open
    // until the destructor.
    void die()
    {
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
    }

private:
    // Creates the atom if the server doesn't know it yet, so it makes no difference whether the
    // daemon or the program names it first. The reply comes from malloc, hence free as the
    // deleter; a failed request gives no reply and ends as XCB_ATOM_NONE.
    xcb_atom_t atom(const char *name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> answer(
            xcb_intern_atom_reply(
                connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr),
            &std::free);
        return answer ? answer->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    xcb_connection_t *connection_;
    xcb_window_t root_ = 0, window_ = 0;
    xcb_atom_t selection_ = 0, settings_ = 0;
};

// "-" stands for no theme at all, so that a failed comparison prints something readable.
QString themeOf(const XSettingsTheme &watch)
{
    return watch.theme().value_or(QStringLiteral("-"));
}

} // namespace

class TestXSettings : public QObject
{
    Q_OBJECT

private slots:
    void takenAtStartAndOnChange();
    void badPropertyKeepsTheLast_data();
    void badPropertyKeepsTheLast();
    void daemonGoneThenAnother();
    void floodTakenTogether();
    void noDaemon();
    void windowFollows_data();
    void windowFollows();
};

void TestXSettings::takenAtStartAndOnChange()
{
    FakeDaemon daemon;
    daemon.publish(themeSetting("HighContrast"));
    daemon.takeOver();
    std::unique_ptr<XSettingsTheme> watch(XSettingsTheme::watch(nullptr));
    QVERIFY(watch);
    // Compared without waiting: the theme has to be known by the time watch() returns.
    QCOMPARE(themeOf(*watch), QStringLiteral("HighContrast"));
    QSignalSpy said(watch.get(), &XSettingsTheme::themeChanged);
    daemon.publish(themeSetting("BlackMATE"));
    QTRY_COMPARE(themeOf(*watch), QStringLiteral("BlackMATE"));
    QCOMPARE(said.count(), 1);
    QCOMPARE(said.at(0).at(0).toString(), QStringLiteral("BlackMATE"));
    // The same theme again (another setting changed): nothing to say.
    daemon.publish(themeSetting("BlackMATE"));
    // There is no event to wait for when nothing should happen, so the event loop runs for a while
    // and the count must still be 1.
    QTest::qWait(200);
    QCOMPARE(said.count(), 1);
    daemon.die();
}

void TestXSettings::badPropertyKeepsTheLast_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("wellTyped");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("theme"); // what is then taken
    QByteArray noise(qsizetype{64} * 1024, '\0');
    // A fixed pattern that is the same on each run, starting 0, 138, 25.
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>((i * 7919) % 251);
    const QString kept = QStringLiteral("HighContrast");
    QTest::newRow("noise") << noise << true << 8 << kept;
    QTest::newRow("empty") << QByteArray() << true << 8 << kept;
    QTest::newRow("of another type") << themeSetting("Adwaita-dark") << false << 8 << kept;
    QTest::newRow("of 32-bit items") << themeSetting("Adwaita-dark") << true << 32 << kept;
    // The whole property is 12 + 4 + 16 + 4 + 4 + 12 = 52 bytes. Thirty of them end inside the
    // padding after the name, before the theme's length.
    QTest::newRow("cut short") << themeSetting("Adwaita-dark").first(30) << true << 8 << kept;
    // Read up to a limit: its first setting is whole.
    QTest::newRow("larger than any daemon's (1 MiB)")
        << themeSetting("Adwaita-dark") + QByteArray(qsizetype{1024} * 1024, '\1') << true << 8
        << QStringLiteral("Adwaita-dark");
}

void TestXSettings::badPropertyKeepsTheLast()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, wellTyped);
    QFETCH(int, format);
    QFETCH(QString, theme);
    FakeDaemon daemon;
    daemon.publish(themeSetting("HighContrast"));
    daemon.takeOver();
    std::unique_ptr<XSettingsTheme> watch(XSettingsTheme::watch(nullptr));
    QCOMPARE(themeOf(*watch), QStringLiteral("HighContrast"));
    daemon.publish(bytes, wellTyped, static_cast<std::uint8_t>(format));
    // A fixed wait, not QTRY_COMPARE: in the rows that expect the old theme, polling would succeed
    // at once, before the bad property had been looked at.
    QTest::qWait(200);
    QCOMPARE(themeOf(*watch), theme);
    // And the daemon is still heard afterwards.
    daemon.publish(themeSetting("Adwaita"));
    QTRY_COMPARE(themeOf(*watch), QStringLiteral("Adwaita"));
    daemon.die();
}

void TestXSettings::daemonGoneThenAnother()
{
    auto first = std::make_unique<FakeDaemon>();
    first->publish(themeSetting("HighContrastInverse"));
    first->takeOver();
    std::unique_ptr<XSettingsTheme> watch(XSettingsTheme::watch(nullptr));
    QCOMPARE(themeOf(*watch), QStringLiteral("HighContrastInverse"));
    first->die();
    first.reset();
    QTest::qWait(200);
    // Gone: the theme stays as it was, as GTK keeps it.
    QCOMPARE(themeOf(*watch), QStringLiteral("HighContrastInverse"));
    FakeDaemon second;
    second.publish(themeSetting("Menta"));
    second.takeOver();
    QTRY_COMPARE(themeOf(*watch), QStringLiteral("Menta"));
    // A second change shows that the new daemon's window is being followed, and wasn't just read
    // once when it took over.
    second.publish(themeSetting("BlackMATE"));
    QTRY_COMPARE(themeOf(*watch), QStringLiteral("BlackMATE"));
    second.die();
}

// A thousand changes while the program runs: taken a few at a time (at
// most one read per 100 ms of the flood), the last one always.
void TestXSettings::floodTakenTogether()
{
    FakeDaemon daemon;
    daemon.publish(themeSetting("Adwaita"));
    daemon.takeOver();
    std::unique_ptr<XSettingsTheme> watch(XSettingsTheme::watch(nullptr));
    QSignalSpy said(watch.get(), &XSettingsTheme::themeChanged);
    QElapsedTimer flood;
    flood.start();
    for (int i = 0; i < 1000; ++i) {
        // Neighbouring changes differ, so none can be passed over as a repeat, and neither name is
        // the one awaited after the loop.
        daemon.publish(themeSetting(i % 2 ? "HighContrast" : "BlackMATE"));
        if (i % 5 == 0)
            QTest::qWait(1); // the program takes events between changes
    }
    daemon.publish(themeSetting("Adwaita-dark"));
    QTRY_COMPARE(themeOf(*watch), QStringLiteral("Adwaita-dark"));
    // A flood of 1200 ms allows 1200 / 100 + 2 = 14 signals for the 1001 changes.
    QVERIFY2(said.count() <= flood.elapsed() / 100 + 2,
             qPrintable(
                 QStringLiteral("%1 themes said in %2 ms").arg(said.count()).arg(flood.elapsed())));
    daemon.die();
}

void TestXSettings::noDaemon()
{
    std::unique_ptr<XSettingsTheme> watch(XSettingsTheme::watch(nullptr));
    QVERIFY(watch);
    // Holds only while nobody owns the selection, so the tests before this one must have ended
    // their daemons.
    QVERIFY(!watch->theme());
    // One that comes later is heard.
    FakeDaemon daemon;
    daemon.publish(themeSetting("HighContrast"));
    daemon.takeOver();
    QTRY_COMPARE(themeOf(*watch), QStringLiteral("HighContrast"));
    daemon.die();
}

// The whole program's colours, from GTK's built-in themes (no files).
void TestXSettings::windowFollows_data()
{
    QTest::addColumn<QByteArray>("theme");
    QTest::addColumn<QColor>("window");
    QTest::addColumn<bool>("outlined");
    QTest::newRow("inverse high contrast")
        << QByteArray("HighContrastInverse") << QColor(Qt::black) << true;
    QTest::newRow("high contrast")
        << QByteArray("HighContrast") << QColor(0xfd, 0xfd, 0xfc) << true;
    // Read while the rows are being built, before windowFollows() has changed the application's
    // palette. Coming last, the row also tests the way back from high contrast.
    QTest::newRow("default") << QByteArray("Adwaita") << QPalette().color(QPalette::Window)
                             << false;
}

void TestXSettings::windowFollows()
{
    QFETCH(QByteArray, theme);
    QFETCH(QColor, window);
    QFETCH(bool, outlined);
    // Static because the function runs once per row, while the daemon and the following are set up
    // just once for the process. This daemon keeps the selection until the program ends, so a test
    // that needs a screen without one, such as noDaemon(), has to run earlier.
    static FakeDaemon daemon;
    static bool following = false;
    if (!following) {
        daemon.publish(themeSetting("Adwaita"));
        daemon.takeOver();
        // Set before followDesktopColours(), so that the call already finds it in the environment.
        qputenv("XDG_CURRENT_DESKTOP", "MATE");
        followDesktopColours(qApp);
        following = true;
    }
    daemon.publish(themeSetting(theme));
    QTRY_COMPARE(qApp->palette().color(QPalette::Window), window);
    // Not waited for: the style sheet has to be in place by the time the new window colour shows.
    QCOMPARE(!qApp->styleSheet().isEmpty(), outlined);
}

QTEST_MAIN(TestXSettings)
#include "test_xsettings.moc"
