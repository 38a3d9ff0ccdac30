// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one round in the running window: a new exercise, an answer
// typed into the box, the check.
//   bench_round                 QBENCHMARK, wall-clock time per round
//   bench_round --rounds N      N rounds in runRounds(), for callgrind
#include "startup.h"
#include "unit1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
std::uint32_t tick = 1;

void oneRound(TForm1 &form)
{
    ++tick;
    form.startButton()->click();
    form.answerBox()->setText(QStringLiteral("7"));
    form.checkButton()->click();
}
} // namespace

// Kept out of line so that callgrind can count exactly what it runs.
__attribute__((noinline)) void runRounds(TForm1 &form, int rounds)
{
    for (int i = 0; i < rounds; ++i)
        oneRound(form);
}

class BenchRound : public QObject
{
    Q_OBJECT
private slots:
    void round()
    {
        TForm1 form([] { return tick; });
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QBENCHMARK {
            oneRound(form);
        }
    }
};

int main(int argc, char *argv[])
{
    prepareStartup();
    Application application(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--rounds") {
        TForm1 form([] { return tick; });
        form.show();
        if (!QTest::qWaitForWindowExposed(&form))
            return 1;
        runRounds(form, QByteArray(argv[2]).toInt());
        return 0;
    }
    BenchRound bench;
    return QTest::qExec(&bench, argc, argv);
}
#include "bench_round.moc"
