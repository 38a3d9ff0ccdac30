// SPDX-License-Identifier: GPL-3.0-or-later
// The check button: verdict, solution line, picture, score and focus.
#include "answer_forms.h"
#include "judged_truth.h"
#include "window_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <QPointer>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

class TestCheck : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void verdict_data();
    void verdict();
    void focusAfterCheck_data();
    void focusAfterCheck();
    void checkOnlyOncePerExercise();
    void ratingAcrossRounds();
    void manyRounds();
    void readerCommandPressesNoButton_data();
    void readerCommandPressesNoButton();
    void readerKeyRepeatHoldsOn();
    void commandHandedOnLatePressesNoButton_data();
    void commandHandedOnLatePressesNoButton();

private:
    WindowFixture w;
};

void TestCheck::init()
{
    QVERIFY(w.open());
}

void TestCheck::verdict_data()
{
    QTest::addColumn<int>("dividend");
    QTest::addColumn<int>("divisor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("good");

    // Every way of typing in the shared table, through the window.
    const QList<AnswerForm> forms = answerforms::forQuotient(7);
    for (const AnswerForm &form : forms)
        QTest::addRow("56 : 8, %s", qPrintable(form.name)) << 56 << 8 << form.typed << form.good;
    QTest::newRow("49 : 49, 1") << 49 << 49 << "1" << true;
    QTest::newRow("20 : 2, 10") << 20 << 2 << "10" << true;
    QTest::newRow("20 : 10, 2") << 20 << 10 << "2" << true;
    QTest::newRow("49 : 49, 49") << 49 << 49 << "49" << false;
    QTest::newRow("20 : 2, 1") << 20 << 2 << "1" << false;
    QTest::newRow("long paste") << 20 << 2 << QString(200000, QChar('1')) + "0" << false;
}

void TestCheck::verdict()
{
    QFETCH(int, dividend);
    QFETCH(int, divisor);
    QFETCH(QString, typed);
    QFETCH(bool, good);

    w.startExercise({dividend, divisor});
    w.check(typed);

    ScoreTruth score{1, 0, 0};
    QCOMPARE(truth::judgedMismatch(*w.form, typed, score), QString());
    // Judged as this table says, not only as the truth works it out.
    QCOMPARE(score.good, good ? 1 : 0);
    QCOMPARE(w.form->rating()->text(), good ? QStringLiteral("100 %") : QStringLiteral("0 %"));
    QCOMPARE(w.form->startButton()->text(), QStringLiteral("Új számok!"));
    // Labels still fit their new texts.
    QCOMPARE(w.form->solution()->size(), w.form->solution()->sizeHint());
    QCOMPARE(w.form->verdict()->size(), w.form->verdict()->sizeHint());
}

void TestCheck::focusAfterCheck_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("Tab to the check button, Enter") << true;
    QTest::newRow("mouse click on the check button") << false;
}

void TestCheck::focusAfterCheck()
{
    QFETCH(bool, byKeyboard);
    TForm1 &f = *w.form;

    w.tick = tickFor({56, 8});
    w.key(Qt::Key_Return);
    w.type("7");
    if (byKeyboard) {
        w.key(Qt::Key_Tab);
        QVERIFY(f.checkButton()->hasFocus());
        w.key(Qt::Key_Return);
    } else {
        QTest::mouseClick(f.checkButton(), Qt::LeftButton);
    }
    QCOMPARE(f.verdict()->text(), QStringLiteral("Jó válasz!"));

    // The window itself holds the focus: Enter clicks nothing, typing goes nowhere.
    QCOMPARE(QApplication::focusWidget(), w.form.get());
    w.key(Qt::Key_Return);
    w.key(Qt::Key_Enter);
    w.key(Qt::Key_Space);
    w.type("5");
    QCOMPARE(PROB, 1);
    QCOMPARE(JO, 1);
    QCOMPARE(f.answerBox()->text(), QStringLiteral("7"));
    QCOMPARE(f.dividend()->text(), QStringLiteral("56"));

    // The next Tab reaches the start button.
    w.key(Qt::Key_Tab);
    QVERIFY(f.startButton()->hasFocus());
    w.key(Qt::Key_Return);
    QCOMPARE(PROB, 2);
}

void TestCheck::checkOnlyOncePerExercise()
{
    TForm1 &f = *w.form;
    w.startExercise({56, 8});
    w.check("6");
    f.answerBox()->setText("7");
    QTest::mouseClick(f.checkButton(), Qt::LeftButton);
    w.key(Qt::Key_Return);
    QCOMPARE(ROSSZ, 1);
    QCOMPARE(JO, 0);
    QCOMPARE(f.verdict()->text(), QStringLiteral("Rossz válasz!"));
}

// The rating in the panel follows all checks since start, rounded after
// dividing then multiplying.
void TestCheck::ratingAcrossRounds()
{
    TForm1 &f = *w.form;
    // 23 good of 40: 57 %, although 23 * 100 / 40 is exactly 57.5: the
    // rating divides first, and 23 / 40 * 100 comes out just below 57.5
    // (judged_truth.h).
    for (int round = 1; round <= 40; ++round) {
        w.startExercise({56, 8});
        w.check(round <= 23 ? "7" : "x");
        if (round == 8)
            QCOMPARE(f.rating()->text(), QStringLiteral("100 %"));
    }
    QCOMPARE(f.rating()->text(), QStringLiteral("57 %"));
    QCOMPARE(f.attempts()->text(), QStringLiteral("40"));
    QCOMPARE(f.goodCount()->text(), QStringLiteral("23"));
    QCOMPARE(f.wrongCount()->text(), QStringLiteral("17"));
}

void TestCheck::manyRounds()
{
    ScriptedRounds rounds(w, 20261216, 2);
    for (int round = 1; round <= 500; ++round) {
        const QString mismatch = rounds.play(ScriptedRounds::RealClicks);
        QVERIFY2(mismatch.isEmpty(),
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(mismatch)));
    }
}

// A screen reader's command that reaches the program, as the accessibility
// bridge hands it on when the reader is too slow to answer: its own key
// held (Insert, or Caps Lock in the laptop layout), then a key a button
// takes. It presses no button; once that key is let go, the same key does.
void TestCheck::readerCommandPressesNoButton_data()
{
    QTest::addColumn<Qt::Key>("readerKey");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("onCheckButton");

    const std::array<std::pair<const char *, Qt::Key>, 2> readerKeys{
        {{"Insert", Qt::Key_Insert}, {"Caps Lock", Qt::Key_CapsLock}}};
    for (const auto &[readerName, readerKey] : readerKeys) {
        QTest::addRow("%s+KP_Enter on the start button", readerName)
            << readerKey << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << false;
        QTest::addRow("%s+Return on the start button", readerName)
            << readerKey << Qt::Key_Return << Qt::KeyboardModifiers() << false;
        QTest::addRow("%s+Space on the start button", readerName)
            << readerKey << Qt::Key_Space << Qt::KeyboardModifiers() << false;
        QTest::addRow("%s+KP_Enter on the check button", readerName)
            << readerKey << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier) << true;
    }
}

void TestCheck::readerCommandPressesNoButton()
{
    QFETCH(Qt::Key, readerKey);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, onCheckButton);

    if (onCheckButton) {
        w.startExercise({56, 8});
        w.form->answerBox()->setText(QStringLiteral("7"));
        w.form->checkButton()->setFocus();
    }
    QPushButton *button = onCheckButton ? w.form->checkButton() : w.form->startButton();
    QVERIFY(button->hasFocus());
    const QString attempts = w.form->attempts()->text();
    const QString verdict = w.form->verdict()->text();

    QTest::keyPress(w.window(), readerKey);
    w.key(key, modifiers);
    QCOMPARE(w.form->attempts()->text(), attempts);
    QCOMPARE(w.form->verdict()->text(), verdict);
    QVERIFY(button->hasFocus());
    QTest::keyRelease(w.window(), readerKey);

    w.key(key, modifiers);
    if (onCheckButton)
        QCOMPARE(w.form->verdict()->text(), QStringLiteral("Jó válasz!"));
    else
        QCOMPARE(w.form->attempts()->text(), QString::number(attempts.toInt() + 1));
}

// Held down, the reader's key repeats as presses and releases marked as
// repeats: they do not let it go.
void TestCheck::readerKeyRepeatHoldsOn()
{
    QTest::keyPress(w.window(), Qt::Key_Insert);
    for (int i = 0; i < 3; ++i) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Insert, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(w.form->startButton(), &release);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(w.form->startButton(), &press);
    }
    w.key(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(w.form->attempts()->text(), QStringLiteral("0"));
    QTest::keyRelease(w.window(), Qt::Key_Insert);
}

namespace {
// As Qt's accessibility bridge does while a screen reader runs: each key
// from the keyboard is held back until the reader has answered, and one it
// does not take is handed on afterwards, as a copy.
class HeldBackKeys : public QObject
{
public:
    HeldBackKeys() { qApp->installEventFilter(this); }
    ~HeldBackKeys() override { qApp->removeEventFilter(this); }
    HeldBackKeys(const HeldBackKeys &) = delete;
    HeldBackKeys &operator=(const HeldBackKeys &) = delete;

    // The reader's answers, in the order the keys came.
    void answer(const QList<bool> &taken)
    {
        QCOMPARE(qsizetype(held_.size()), taken.size());
        for (size_t i = 0; i < held_.size(); ++i)
            if (!taken.at(qsizetype(i)) && held_[i].first)
                QApplication::sendEvent(held_[i].first, held_[i].second.get());
        held_.clear();
    }

protected:
    bool eventFilter(QObject *target, QEvent *event) override
    {
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            || !event->spontaneous())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        held_.emplace_back(target,
                           std::make_unique<QKeyEvent>(key->type(), key->key(), key->modifiers(),
                                                       key->text(), key->isAutoRepeat()));
        return true;
    }

private:
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QKeyEvent>>> held_;
};
} // namespace

// The reader answers late, after the whole command has come: keys it took
// never reach the program, the others are handed on. A key that presses a
// button, pressed while the reader's key was held, presses none, even where
// the reader took its key; the child's own keys, handed on as late, do.
// SCRIPT: keys as they come, + pressed, - let go, * taken by the reader.
void TestCheck::commandHandedOnLatePressesNoButton_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("onCheckButton");
    QTest::addColumn<bool>("pressed");

    QTest::newRow("Insert taken, KP_Enter handed on")
        << "Insert+* Enter+ Enter- Insert-*" << false << false;
    QTest::newRow("Caps Lock taken, KP_Enter handed on")
        << "CapsLock+* Enter+ Enter- CapsLock-*" << false << false;
    QTest::newRow("Insert and KP_Enter handed on")
        << "Insert+ Enter+ Enter- Insert-" << false << false;
    QTest::newRow("Insert taken, Space handed on, check button")
        << "Insert+* Space+ Space- Insert-*" << true << false;
    QTest::newRow("the child's KP_Enter handed on") << "Enter+ Enter-" << false << true;
    QTest::newRow("the child's Return handed on, check button")
        << "Return+ Return-" << true << true;
    QTest::newRow("a command taken, then the child's KP_Enter handed on")
        << "Insert+* Enter+* Enter-* Insert-* Enter+ Enter-" << false << true;
}

void TestCheck::commandHandedOnLatePressesNoButton()
{
    QFETCH(QString, script);
    QFETCH(bool, onCheckButton);
    QFETCH(bool, pressed);

    if (onCheckButton) {
        w.startExercise({56, 8});
        w.form->answerBox()->setText(QStringLiteral("7"));
        w.form->checkButton()->setFocus();
    }
    const QString attempts = w.form->attempts()->text();
    const QString verdict = w.form->verdict()->text();
    const std::array<std::pair<QString, Qt::Key>, 5> keys{{{"Insert", Qt::Key_Insert},
                                                           {"CapsLock", Qt::Key_CapsLock},
                                                           {"Enter", Qt::Key_Enter},
                                                           {"Return", Qt::Key_Return},
                                                           {"Space", Qt::Key_Space}}};
    HeldBackKeys bridge;
    QList<bool> taken;
    const QStringList steps = script.split(QLatin1Char(' '));
    for (const QString &step : steps) {
        const QString name
            = step.left(std::max(step.indexOf(QLatin1Char('+')), step.indexOf(QLatin1Char('-'))));
        const auto *found
            = std::ranges::find_if(keys, [&](const auto &k) { return k.first == name; });
        QVERIFY2(found != keys.end(), qPrintable(step));
        const Qt::KeyboardModifiers modifiers
            = found->second == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        if (step.contains(QLatin1Char('+')))
            QTest::keyPress(w.window(), found->second, modifiers);
        else
            QTest::keyRelease(w.window(), found->second, modifiers);
        taken.append(step.endsWith(QLatin1Char('*')));
    }
    bridge.answer(taken);

    if (onCheckButton)
        QCOMPARE(w.form->verdict()->text() != verdict, pressed);
    else
        QCOMPARE(w.form->attempts()->text() != attempts, pressed);
}

KELMARO_WINDOW_TEST_MAIN(TestCheck)
#include "test_check.moc"
