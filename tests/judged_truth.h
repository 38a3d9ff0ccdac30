// SPDX-License-Identifier: GPL-3.0-or-later
// What the window must show once an answer is judged, worked out from the
// exercise's own numbers and a score kept here, never with the program's
// own functions: the check, soak and fuzz tests share it.
#pragma once

#include "unit1.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <cmath>

struct ScoreTruth {
    int attempts = 0;
    int good = 0;
    int wrong = 0;
};

namespace truth {

inline QString quotient(int dividend, int divisor)
{
    return QString::number(dividend / divisor);
}

// Good answers divided by attempts, then times 100, rounded to the nearest
// whole number with ties to even (the floating-point default): 23 of 40 is
// 57, because 23 / 40 * 100 comes out just under 57.5.
inline QString rating(int good, int attempts)
{
    const double percent = attempts ? double(good) / double(attempts) * 100.0 : 0.0;
    return QString::number(static_cast<long long>(std::nearbyint(percent))) + QStringLiteral(" %");
}

// Call after the check of an answer typed for the exercise the window shows;
// counts it in the score. Empty when the window shows what it must, else
// what is wrong.
inline QString judgedMismatch(const TForm1 &f, const QString &typed, ScoreTruth &score)
{
    const int dividend = f.dividend()->text().toInt();
    const int divisor = f.divisor()->text().toInt();
    if (divisor <= 0 || dividend % divisor != 0)
        return QStringLiteral("the exercise %1 : %2 is no whole division")
            .arg(dividend)
            .arg(divisor);
    const QString q = quotient(dividend, divisor);
    const bool good = typed == q;
    ++(good ? score.good : score.wrong);

    QStringList wrong;
    const auto expect = [&wrong](bool holds, const char *what) {
        if (!holds)
            wrong << QString::fromUtf8(what);
    };
    expect(f.solution()->text() == QStringLiteral("%1 : %2 = %3").arg(dividend).arg(divisor).arg(q),
           "solution line");
    expect(f.verdict()->text()
               == (good ? QStringLiteral("Jó válasz!") : QStringLiteral("Rossz válasz!")),
           "verdict");
    expect(f.goodFace()->isVisible() == good && f.wrongFace()->isVisible() == !good, "face");
    expect(PROB == score.attempts && JO == score.good && ROSSZ == score.wrong, "counters");
    expect(f.attempts()->text() == QString::number(score.attempts)
               && f.goodCount()->text() == QString::number(score.good)
               && f.wrongCount()->text() == QString::number(score.wrong),
           "score panel");
    expect(f.rating()->text() == rating(score.good, score.attempts), "rating");
    expect(f.answerBox()->text() == typed, "answer box");
    expect(f.startButton()->isEnabled() && !f.checkButton()->isEnabled(), "buttons");
    return wrong.join(QStringLiteral(", "));
}

} // namespace truth
