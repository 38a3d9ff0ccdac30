// SPDX-License-Identifier: GPL-3.0-or-later
// The tables of division facts and the draw over them.
#include "exercises.h"

#include <QTest>

#include <map>
#include <set>

using exercises::Exercise;

namespace {
// Chi-square critical values at significance 0.001.
constexpr double kChi2Df25 = 52.620;
// The 58 exercises less one degree of freedom for each of the 26 dividends leave 32. Adding or
// removing an exercise changes this number and its limit.
constexpr double kChi2Df32 = 62.487;

// A fixed list of ticks, so the statistics are the same on every run.
constexpr std::uint32_t kTicks = 104000;

// Seeds a fresh generator for each call, so a draw depends on its tick and carries nothing over
// from the draw before.
Exercise drawAt(std::uint32_t tick)
{
    exercises::Generator generator(tick);
    return exercises::draw(generator);
}
} // namespace

// Checks the tables first, then the draw over them. The table checks pin divisibility, chosen rows
// and the counts 58 and 26, which the statistics further down build on. The draw checks run
// through consecutive ticks from 0, so a failure can be repeated exactly.
class TestExercises : public QObject
{
    Q_OBJECT

private slots:
    void everyDivisorDividesExactly();
    void tableFacts_data();
    void tableFacts();
    void fiftyEightExercises();

    void drawWithFixedOutcome_data();
    void drawWithFixedOutcome();
    void drawReachesEveryExerciseAndNothingElse();
    void drawFrequencies();
};

void TestExercises::everyDivisorDividesExactly()
{
    std::set<std::int32_t> quotients;
    for (const Exercise &e : exercises::allExercises()) {
        // The divisor is tested first, so a zero stops the condition before the remainder would
        // divide by it.
        QVERIFY2(e.divisor > 0 && e.dividend % e.divisor == 0,
                 qPrintable(QStringLiteral("%1 : %2").arg(e.dividend).arg(e.divisor)));
        quotients.insert(e.dividend / e.divisor);
    }
    // A std::set is sorted, so its two ends are the smallest and the largest quotient, such as 49
    // : 49 = 1 and 20 : 2 = 10.
    QCOMPARE(*quotients.begin(), 1);
    QCOMPARE(*quotients.rbegin(), 10);
}

void TestExercises::tableFacts_data()
{
    QTest::addColumn<int>("dividend");
    QTest::addColumn<QList<int>>("divisors");

    // The tables a learner relies on; the gaps are as deliberate as the entries.
    QTest::newRow("9 has no table") << 9 << QList<int>{};
    QTest::newRow("20 holds 10") << 20 << QList<int>{2, 4, 5, 10};
    QTest::newRow("24 holds neither 2 nor 12") << 24 << QList<int>{3, 4, 6, 8};
    QTest::newRow("36 holds only 4 and 9") << 36 << QList<int>{4, 9};
    QTest::newRow("49 holds 49") << 49 << QList<int>{7, 49};
    QTest::newRow("64 holds one entry") << 64 << QList<int>{8};
    QTest::newRow("81 holds one entry") << 81 << QList<int>{9};
    QTest::newRow("not a dividend") << 7 << QList<int>{};
}

void TestExercises::tableFacts()
{
    QFETCH(int, dividend);
    QFETCH(QList<int>, divisors);
    const auto table = exercises::divisorTable(dividend);
    // Lists compare position by position, so the order of a table's entries is checked along with
    // its contents.
    QCOMPARE(QList<int>(table.begin(), table.end()), divisors);
}

void TestExercises::fiftyEightExercises()
{
    const auto all = exercises::allExercises();
    QCOMPARE(all.size(), std::size_t(58));
    std::set<std::pair<int, int>> distinct;
    for (const Exercise &e : all)
        distinct.insert({e.dividend, e.divisor});
    // The size above would still be 58 if one pair stood twice and another were lost; the set
    // drops repeats and shows it.
    QCOMPARE(distinct.size(), std::size_t(58));
    // A dividend listed twice would come up twice as often, so the 26 values must all differ.
    QCOMPARE(std::set<int>(exercises::A.begin(), exercises::A.end()).size(), std::size_t(26));
}

void TestExercises::drawWithFixedOutcome_data()
{
    QTest::addColumn<int>("dividend");
    QTest::addColumn<QList<int>>("possibleDivisors");
    QTest::newRow("9 is always 9 : 3") << 9 << QList<int>{3};
    QTest::newRow("64 is always 64 : 8") << 64 << QList<int>{8};
    QTest::newRow("81 is always 81 : 9") << 81 << QList<int>{9};
    QTest::newRow("49 gives 49 : 7 or 49 : 49") << 49 << QList<int>{7, 49};
    QTest::newRow("20 gives 20 : 10 among others") << 20 << QList<int>{2, 4, 5, 10};
}

void TestExercises::drawWithFixedOutcome()
{
    QFETCH(int, dividend);
    QFETCH(QList<int>, possibleDivisors);
    std::set<int> seen;
    // 20000 ticks give each of the 26 dividends about 770 draws, enough for even a table of four
    // entries to show every divisor.
    for (std::uint32_t tick = 0; tick < 20000; ++tick) {
        const Exercise e = drawAt(tick);
        if (e.dividend == dividend) {
            QVERIFY2(possibleDivisors.contains(e.divisor), qPrintable(QString::number(e.divisor)));
            seen.insert(e.divisor);
        }
    }
    // The set yields its divisors in ascending order, so the expected lists must ascend too. This
    // also fails when a divisor, or the dividend itself, never came up.
    QCOMPARE(QList<int>(seen.begin(), seen.end()), possibleDivisors);
}

void TestExercises::drawReachesEveryExerciseAndNothingElse()
{
    std::set<std::pair<int, int>> expected;
    for (const Exercise &e : exercises::allExercises())
        expected.insert({e.dividend, e.divisor});

    std::set<std::pair<int, int>> drawn;
    for (std::uint32_t tick = 0; tick < 20000; ++tick) {
        const Exercise e = drawAt(tick);
        drawn.insert({e.dividend, e.divisor});
    }
    // Equal sets rule out both an exercise that is never drawn and a drawn pair outside the
    // tables.
    QCOMPARE(drawn, expected);

    // The extremes of the tick range are ordinary ticks too.
    for (std::uint32_t tick : {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu})
        QVERIFY(expected.count({drawAt(tick).dividend, drawAt(tick).divisor}) == 1);
}

// Each dividend comes up 1/26 of the time and, within a dividend, each entry
// of its table equally often: chi-square over a fixed range of ticks.
void TestExercises::drawFrequencies()
{
    std::map<int, double> perDividend;
    std::map<std::pair<int, int>, double> perExercise;
    for (std::uint32_t tick = 0; tick < kTicks; ++tick) {
        const Exercise e = drawAt(tick);
        perDividend[e.dividend] += 1;
        perExercise[{e.dividend, e.divisor}] += 1;
    }

    // 104000 / 26 = 4000 draws for each dividend.
    const double expectedPerDividend = double(kTicks) / 26.0;
    double chi2Dividends = 0;
    for (const std::int32_t d : exercises::A) {
        const double diff = perDividend[d] - expectedPerDividend;
        // A dividend drawn 4100 times adds 100 * 100 / 4000 = 2.5. One never drawn reads as 0 from
        // the map and adds 4000, far over the limit.
        chi2Dividends += diff * diff / expectedPerDividend;
    }

    // Within each dividend, conditional on how often it came up.
    double chi2Divisors = 0;
    for (const std::int32_t d : exercises::A) {
        const auto table = exercises::divisorTable(d);
        // With one entry there is no spread to measure, and the empty table of 9 would make the
        // next line divide by zero.
        if (table.size() < 2)
            continue;
        // Starting from the actual count keeps unevenness between dividends out of this sum: if 49
        // came up 4100 times, 7 and 49 are each expected 2050 times.
        const double expected = perDividend[d] / double(table.size());
        for (const std::int32_t divisor : table) {
            const double diff = perExercise[{d, divisor}] - expected;
            chi2Divisors += diff * diff / expected;
        }
    }
    // Printed before the checks, so the figures are in the log when a limit is exceeded too.
    qInfo("chi-square: dividends %.2f (df 25, limit %.2f), divisors %.2f (df 32, limit %.2f)",
          chi2Dividends, kChi2Df25, chi2Divisors, kChi2Df32);
    QVERIFY(chi2Dividends < kChi2Df25);
    QVERIFY(chi2Divisors < kChi2Df32);

    // 64 : 8 comes up four times as often as 12 : 4.
    const double ratio = perExercise[{64, 8}] / perExercise[{12, 4}];
    // 64 has a single divisor and keeps all of its roughly 4000 draws, while 12 : 4 gets about
    // 1000; the bounds leave 10 % either way for chance.
    QVERIFY2(ratio > 3.6 && ratio < 4.4, qPrintable(QString::number(ratio)));
}

QTEST_APPLESS_MAIN(TestExercises)
#include "test_exercises.moc"
