// SPDX-License-Identifier: GPL-3.0-or-later
// A classroom PC keeps the window open all day: many rounds in one window,
// with the score consistent after each and memory flat.
#include "window_fixture.h"

#include <QFile>

namespace {
// Resident memory of this process, in KiB (Linux).
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines)
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}
} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void hundredThousandRounds();

private:
    WindowFixture w;
};

void TestSoak::hundredThousandRounds()
{
    QVERIFY(w.open());
    const int rounds = qEnvironmentVariableIntValue("KELMARO_SOAK_ROUNDS") > 0
                         ? qEnvironmentVariableIntValue("KELMARO_SOAK_ROUNDS")
                         : 100000;
    ScriptedRounds script(w, 7, 3);
    long afterWarmUp = 0;
    for (int round = 1; round <= rounds; ++round) {
        // Checked every round, so a drift shows where it starts.
        const QString mismatch = script.play(ScriptedRounds::DirectCalls);
        if (!mismatch.isEmpty())
            QFAIL(qPrintable(QStringLiteral("after round %1: %2").arg(round).arg(mismatch)));

        if (round % 1000 == 0) {
            // Let the window paint, as it would between a child's clicks.
            QCoreApplication::processEvents();
            if (round == 1000)
                afterWarmUp = residentKiB();
        }
    }
    QCoreApplication::processEvents();
    const long atEnd = residentKiB();
    qInfo("resident memory: %ld KiB after 1000 rounds, %ld KiB after %d rounds", afterWarmUp, atEnd,
          rounds);
    QVERIFY(afterWarmUp > 0);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed blocks in quarantine, so resident memory
    // grows by design there; leaks are its own leak checker's to find.
    QSKIP("resident memory is not bounded under AddressSanitizer (freed blocks are quarantined); "
          "the rounds above were checked");
#endif
    // Whatever grows per round would show as megabytes by now.
    QVERIFY2(atEnd - afterWarmUp < 2048, qPrintable(QString::number(atEnd - afterWarmUp)));
}

KELMARO_WINDOW_TEST_MAIN(TestSoak)
#include "test_soak.moc"
