// SPDX-License-Identifier: GPL-3.0-or-later
// The check button: verdict, solution line, picture, score and focus.
#include "answer_forms.h"
#include "judged_truth.h"
#include "window_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <utility>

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

KELMARO_WINDOW_TEST_MAIN(TestCheck)
#include "test_check.moc"
