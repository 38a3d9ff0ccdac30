// SPDX-License-Identifier: GPL-3.0-or-later
// A classroom PC keeps the window open all day: many rounds in one window,
// with the score consistent after each and memory flat.
#include "answer.h"
#include "window_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <random>

namespace {
// Resident memory of this process, in KiB (Linux).
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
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
    TForm1 &f = *w.form;
    const int rounds = qEnvironmentVariableIntValue("KELMARO_SOAK_ROUNDS") > 0
                         ? qEnvironmentVariableIntValue("KELMARO_SOAK_ROUNDS")
                         : 100000;
    std::mt19937 script(7);
    long afterWarmUp = 0;
    for (int round = 1; round <= rounds; ++round) {
        w.tick = std::uint32_t(script());
        f.Button1->click();
        const int quotient = f.Label1->text().toInt() / f.Label3->text().toInt();
        const bool right = script() % 3 != 0;
        f.Edit1->setText(QString::number(right ? quotient : quotient + 1));
        f.Button2->click();

        // Checked every round, so a drift shows where it starts.
        if (JO + ROSSZ != PROB || PROB != round || f.Label6->text() != QString::number(PROB)
            || f.Label7->text() != QString::number(JO) || f.Label8->text() != QString::number(ROSSZ)
            || f.Label9->text() != answer::ratingText(JO, PROB)
            || f.Image1->isVisible() != right || f.Image2->isVisible() == right)
            QFAIL(qPrintable(QStringLiteral("inconsistent after round %1").arg(round)));

        if (round % 1000 == 0) {
            // Let the window paint, as it would between a child's clicks.
            QCoreApplication::processEvents();
            if (round == 1000)
                afterWarmUp = residentKiB();
        }
    }
    QCoreApplication::processEvents();
    const long atEnd = residentKiB();
    qInfo("resident memory: %ld KiB after 1000 rounds, %ld KiB after %d rounds", afterWarmUp,
          atEnd, rounds);
    QVERIFY(afterWarmUp > 0);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed blocks in quarantine, so resident memory
    // grows by design there; leaks are its own leak checker's to find.
    return;
#endif
    // Whatever grows per round would show as megabytes by now.
    QVERIFY2(atEnd - afterWarmUp < 2048, qPrintable(QString::number(atEnd - afterWarmUp)));
}

KELMARO_WINDOW_TEST_MAIN(TestSoak)
#include "test_soak.moc"
