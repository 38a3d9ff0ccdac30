// SPDX-License-Identifier: GPL-3.0-or-later
// Judging an answer and scoring, without a window.
#include "answer.h"
#include "answer_forms.h"

#include <QTest>

// Feeds texts and numbers straight to the answer functions and compares what comes back with
// results written out by hand. A slot ending in _data fills a table, and QtTest then runs its
// namesake once for each row, fetching the values by column name, so a new case is a new row. No
// state is kept between rows, and they can run alone or in another order. The verdict rows come
// mostly from the table of typed forms that the window's own test also uses.
class TestAnswer : public QObject
{
    Q_OBJECT

private slots:
    void expectedAnswer_data();
    void expectedAnswer();
    void solutionLine();
    void verdict_data();
    void verdict();
    void rating_data();
    void rating();
    void roundHalfEven_data();
    void roundHalfEven();
};

void TestAnswer::expectedAnswer_data()
{
    QTest::addColumn<QString>("dividend");
    QTest::addColumn<QString>("divisor");
    QTest::addColumn<QString>("expected");
    QTest::newRow("56 : 8") << "56"
                            << "8"
                            << "7";
    // The comparison is of texts, so the format counts as much as the value: a ten written with an
    // exponent would fail here.
    QTest::newRow("quotient 10 has no exponent") << "20"
                                                 << "2"
                                                 << "10";
    QTest::newRow("49 : 49") << "49"
                             << "49"
                             << "1";
    QTest::newRow("20 : 10") << "20"
                             << "10"
                             << "2";
    QTest::newRow("9 : 3") << "9"
                           << "3"
                           << "3";
    // Not reachable from the tables, but shows the format the answer is held to.
    QTest::newRow("fifteen significant digits") << "1"
                                                << "3"
                                                << "0.333333333333333";
}

void TestAnswer::expectedAnswer()
{
    QFETCH(QString, dividend);
    QFETCH(QString, divisor);
    QFETCH(QString, expected);
    QCOMPARE(answer::expected(dividend, divisor), expected);
}

void TestAnswer::solutionLine()
{
    // The quotient is passed in as text; what is held here is the layout, with one space on either
    // side of the colon and of the equals sign.
    QCOMPARE(answer::solutionLine("56", "8", "7"), QStringLiteral("56 : 8 = 7"));
    QCOMPARE(answer::solutionLine("49", "49", "1"), QStringLiteral("49 : 49 = 1"));
}

void TestAnswer::verdict_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("good");

    // Every way of typing in the shared table, for a one-digit quotient, the
    // two-digit one and the 1 of 49 : 49.
    for (const int quotient : {7, 10, 1}) {
        // The quotient also goes into the row's name, which keeps rows apart when the same form
        // comes back for another quotient.
        const QList<AnswerForm> forms = answerforms::forQuotient(quotient);
        for (const AnswerForm &form : forms)
            QTest::addRow("%d, %s", quotient, qPrintable(form.name))
                << form.typed << QString::number(quotient) << form.good;
    }
    // A right beginning is not enough: 1 is the first digit of 10 and still wrong.
    QTest::newRow("digit of 10 only") << "1"
                                      << "10" << false;
    // A million sevens begin like the right answer but are far beyond what a number type holds;
    // they must simply be judged wrong.
    QTest::newRow("very long") << QString(1000000, QChar('7')) << "7" << false;
}

void TestAnswer::verdict()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(bool, good);
    QCOMPARE(answer::isGood(typed, expected), good);
}

void TestAnswer::rating_data()
{
    QTest::addColumn<int>("good");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<QString>("shown");

    // Divide, multiply by 100, round half to even: the order shows in the
    // near-halves.
    QTest::newRow("1 of 8") << 1 << 8 << "12 %";
    // Eighths are exact in binary, so these are true halves: 37.5 goes up to 38, 62.5 down to 62
    // and 87.5 up to 88, to the even neighbour.
    QTest::newRow("3 of 8") << 3 << 8 << "38 %";
    QTest::newRow("5 of 8") << 5 << 8 << "62 %";
    QTest::newRow("7 of 8") << 7 << 8 << "88 %";
    QTest::newRow("1 of 3") << 1 << 3 << "33 %";
    QTest::newRow("2 of 3") << 2 << 3 << "67 %";
    // 23 / 40 * 100 gives 57.49999999999999, hence 57; multiplying first would give exactly 57.5,
    // which rounds to 58.
    QTest::newRow("23 of 40, just below a half") << 23 << 40 << "57 %";
    // The other way round: 109 / 200 * 100 gives 54.50000000000001, hence 55, where multiplying
    // first would give 54.5 and so 54.
    QTest::newRow("109 of 200, just above a half") << 109 << 200 << "55 %";
    QTest::newRow("1 of 2") << 1 << 2 << "50 %";
    QTest::newRow("0 of 1") << 0 << 1 << "0 %";
    QTest::newRow("0 of many") << 0 << 123456 << "0 %";
    QTest::newRow("all good") << 7 << 7 << "100 %";
    // The largest int: multiplied by 100 as an int it would overflow.
    QTest::newRow("all good, many") << 2147483647 << 2147483647 << "100 %";
    // Dividing 0 by 0 gives no number, so this case needs an answer of its own.
    QTest::newRow("no attempt yet") << 0 << 0 << "0 %";
}

void TestAnswer::rating()
{
    QFETCH(int, good);
    QFETCH(int, attempts);
    QFETCH(QString, shown);
    QCOMPARE(answer::ratingText(good, attempts), shown);
}

void TestAnswer::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::newRow("12.5 down to even") << 12.5 << 12.0;
    QTest::newRow("37.5 up to even") << 37.5 << 38.0;
    QTest::newRow("0.5") << 0.5 << 0.0;
    QTest::newRow("1.5") << 1.5 << 2.0;
    QTest::newRow("just below a half") << 57.49999999999999 << 57.0;
    QTest::newRow("just above a half") << 54.50000000000001 << 55.0;
    QTest::newRow("whole") << 100.0 << 100.0;
    // The even neighbour of -2.5 is -2; rounding halves away from zero would give -3.
    QTest::newRow("negative half") << -2.5 << -2.0;
}

void TestAnswer::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    // QCOMPARE allows doubles a tiny relative difference, but the expected values are whole
    // numbers, so a step to the wrong neighbour is off by 1 and shows.
    QCOMPARE(answer::roundHalfEven(value), rounded);
}

// Makes a main() without an application object, so the functions tested here must work without
// one.
QTEST_APPLESS_MAIN(TestAnswer)
#include "test_answer.moc"
