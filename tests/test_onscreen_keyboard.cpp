// SPDX-License-Identifier: GPL-3.0-or-later
// When the answer box asks the desktop's on-screen keyboard to come up and
// go, told through a stand-in for the desktop; and what it asks for.
#include "onscreen_keyboard.h"
#include "window_fixture.h"

#include <QPointingDevice>

#include <memory>

namespace {

// What the desktop was asked, in order.
struct Asked {
    QStringList requests;
    Qt::InputMethodHints hints;
    QRect cursor;
    int panelsMade = 0;
};

class RecordingPanel : public InputPanel
{
public:
    explicit RecordingPanel(Asked &asked) : asked_(asked) {}
    void focusIn(Qt::InputMethodHints, const QRect &) override
    {
        asked_.requests << QStringLiteral("focus");
    }
    void open(Qt::InputMethodHints hints, const QRect &cursor) override
    {
        asked_.requests << QStringLiteral("open");
        asked_.hints = hints;
        asked_.cursor = cursor;
    }
    void close() override { asked_.requests << QStringLiteral("close"); }

private:
    Asked &asked_;
};

} // namespace

class TestOnScreenKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void requests_data();
    void requests();
    void asksForDigitsAtTheCursor();
    void physicalKeysStillTypeAnything();

private:
    void step(const QString &what);

    WindowFixture w;
    Asked asked;
    // Registered with Qt until it is deleted.
    std::unique_ptr<QPointingDevice> touchScreen{QTest::createTouchDevice()};
};

void TestOnScreenKeyboard::init()
{
    QVERIFY(w.open());
    asked = {};
    // Beside the window's own, which on X11 has no desktop to ask.
    new OnScreenKeyboard(w.form->answerBox(), w.form->startButton(), [this](QLineEdit *) {
        ++asked.panelsMade;
        return std::make_unique<RecordingPanel>(asked);
    });
}

void TestOnScreenKeyboard::cleanup()
{
    w.form.reset();
}

void TestOnScreenKeyboard::step(const QString &what)
{
    w.tick = tickFor({56, 8});
    if (what == "tap start") {
        QTest::mouseClick(w.form->startButton(), Qt::LeftButton);
    } else if (what == "slide off start") {
        // Pressed on the button, released beside it: no click.
        QPushButton *start = w.form->startButton();
        QTest::mousePress(start, Qt::LeftButton, {}, start->rect().center());
        QTest::mouseRelease(start, Qt::LeftButton, {},
                            QPoint(start->width() + 20, start->height() / 2));
    } else if (what == "touch start" || what == "touch box") {
        QWidget *target = what == "touch start" ? static_cast<QWidget *>(w.form->startButton())
                                                : w.form->answerBox();
        const QPoint at = target->mapTo(w.form.get(), target->rect().center());
        QTest::touchEvent(w.window(), touchScreen.get()).press(0, at);
        QTest::touchEvent(w.window(), touchScreen.get()).release(0, at);
    } else if (what == "press start by its action") {
        // As a screen reader's action or a shortcut: no key, no pointer.
        w.form->startButton()->click();
    } else if (what == "tap box") {
        QTest::mouseClick(w.form->answerBox(), Qt::LeftButton);
    } else if (what == "tap check") {
        QTest::mouseClick(w.form->checkButton(), Qt::LeftButton);
    } else if (what == "Enter") {
        w.key(Qt::Key_Return);
    } else if (what == "Tab") {
        w.key(Qt::Key_Tab);
    } else if (what == "Shift+Tab") {
        w.key(Qt::Key_Backtab, Qt::ShiftModifier);
    } else if (what == "type 7") {
        w.type(QStringLiteral("7"));
    } else {
        QFAIL(qPrintable("no such step: " + what));
    }
    // The keyboard is asked for once Qt has told the input method of the focus.
    QCoreApplication::processEvents();
}

void TestOnScreenKeyboard::requests_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("asked");

    const QStringList none;
    // The box takes what the input method types whenever it has the focus;
    // the keyboard comes up only where it was reached for by touch or with
    // the pointer.
    const QStringList up{"focus", "open"};
    QTest::newRow("tap on the start button") << QStringList{"tap start"} << up;
    QTest::newRow("touch on the start button") << QStringList{"touch start"} << up;
    QTest::newRow("Enter, then a touch on the box")
        << QStringList{"Enter", "touch box"} << QStringList{"focus", "open"};
    QTest::newRow("tap on the box that has the focus")
        << QStringList{"tap start", "tap box"} << QStringList{"focus", "open", "open"};
    // From the keyboard: never up.
    QTest::newRow("Enter on the start button") << QStringList{"Enter"} << QStringList{"focus"};
    QTest::newRow("Tab to the box") << QStringList{"Tab"} << QStringList{"focus"};
    QTest::newRow("a round by keys")
        << QStringList{"Enter", "type 7", "Tab", "Enter"} << QStringList{"focus", "close"};
    QTest::newRow("a key before the tap")
        << QStringList{"tap start", "Tab", "Tab", "Tab"}
        << QStringList{"focus", "open", "close", "focus", "close"};
    QTest::newRow("a press slid off the start button, then Enter")
        << QStringList{"slide off start", "Enter"} << QStringList{"focus"};
    QTest::newRow("a press slid off, then Tab to the box")
        << QStringList{"slide off start", "Tab"} << QStringList{"focus"};
    // Away once the box loses the focus, whatever checks the answer.
    QTest::newRow("a round by touch") << QStringList{"touch start", "touch box", "tap check"}
                                      << QStringList{"focus", "open", "open", "close"};
    QTest::newRow("tapped, then checked by keys")
        << QStringList{"tap start", "type 7", "Tab", "Enter"}
        << QStringList{"focus", "open", "close"};
    QTest::newRow("two rounds by taps")
        << QStringList{"tap start", "tap check", "tap start", "tap check"}
        << QStringList{"focus", "open", "close", "focus", "open", "close"};
    QTest::newRow("a press slid off, then the button's action")
        << QStringList{"slide off start", "press start by its action"} << QStringList{"focus"};
    QTest::newRow("a round by taps, then the start button's action")
        << QStringList{"tap start", "tap check", "tap check", "press start by its action"}
        << QStringList{"focus", "open", "close", "focus"};
    QTest::newRow("nothing reaches the box") << QStringList{"slide off start"} << none;
    // A tap that clicked nothing marks nothing for later: on the start
    // button while it cannot be pressed, then keys that bring the focus
    // back to the box.
    QTest::newRow("a tap on the disabled start button, then keys back to the box")
        << QStringList{"tap start", "tap start", "Tab", "Shift+Tab"}
        << QStringList{"focus", "open", "close", "focus"};
}

void TestOnScreenKeyboard::requests()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, asked);

    for (const QString &what : steps)
        step(what);
    QCOMPARE(this->asked.requests.join(u' '), asked.join(u' '));
    // Made once, with the window.
    QCOMPARE(this->asked.panelsMade, 1);
}

void TestOnScreenKeyboard::asksForDigitsAtTheCursor()
{
    step("tap start");
    QCOMPARE(asked.requests, (QStringList{"focus", "open"}));
    QVERIFY(asked.hints.testFlag(Qt::ImhDigitsOnly));
    // No capitals and no completion: GNOME's keyboard shows no keys at all
    // for digits with capitals.
    QVERIFY(asked.hints.testFlag(Qt::ImhNoAutoUppercase));
    QVERIFY(asked.hints.testFlag(Qt::ImhNoPredictiveText));
    // The text cursor inside the box, in the window (this X server frames
    // nothing).
    QLineEdit *box = w.form->answerBox();
    const QRect boxInWindow(box->mapTo(w.form.get(), QPoint()), box->size());
    QVERIFY2(boxInWindow.contains(asked.cursor), qPrintable(QStringLiteral("cursor at %1,%2 %3x%4")
                                                                .arg(asked.cursor.x())
                                                                .arg(asked.cursor.y())
                                                                .arg(asked.cursor.width())
                                                                .arg(asked.cursor.height())));
    QVERIFY(asked.cursor.height() > 0);
}

void TestOnScreenKeyboard::physicalKeysStillTypeAnything()
{
    // The hints are for on-screen keyboards only: the box takes every key,
    // and the check stays exact.
    step("Enter");
    w.type(QStringLiteral("+7,0 a"));
    QCOMPARE(w.form->answerBox()->text(), QStringLiteral("+7,0 a"));
    QTest::mouseClick(w.form->checkButton(), Qt::LeftButton);
    QCOMPARE(w.form->verdict()->text(), QStringLiteral("Rossz válasz!"));
}

KELMARO_WINDOW_TEST_MAIN(TestOnScreenKeyboard)
#include "test_onscreen_keyboard.moc"
