// SPDX-License-Identifier: GPL-3.0-or-later
#include "answer.h"

#include <cmath>

namespace answer {

QString expected(const QString &dividendText, const QString &divisorText)
{
    // Floating-point division, so a zero divisor yields "inf" or "nan" as text instead of a crash;
    // text that is no number counts as 0.
    const double quotient = dividendText.toDouble() / divisorText.toDouble();
    return QString::number(quotient, 'g', 15);
}

QString solutionLine(const QString &dividendText, const QString &divisorText,
                     const QString &expectedText)
{
    return QString::number(dividendText.toInt()) + QStringLiteral(" : ")
         + QString::number(divisorText.toInt()) + QStringLiteral(" = ") + expectedText;
}

bool isGood(const QString &typed, const QString &expectedText)
{
    return typed == expectedText;
}

double roundHalfEven(double value)
{
    // floor() goes down for negative values too, so the fraction stays within 0 and 1.
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5)
        return below + 1.0;
    if (fraction < 0.5)
        return below;
    // An exact half: 12.5 has the even 12 below it and stays there, 37.5 has 37 and goes up to 38.
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

std::int64_t ratingPercent(std::int32_t good, std::int32_t attempts)
{
    // Keeps the division below from a zero denominator.
    if (attempts <= 0)
        return 0;
    const double share = static_cast<double>(good) / static_cast<double>(attempts);
    return static_cast<std::int64_t>(roundHalfEven(share * 100.0));
}

QString ratingText(std::int32_t good, std::int32_t attempts)
{
    return QString::number(ratingPercent(good, attempts)) + QStringLiteral(" %");
}

} // namespace answer
