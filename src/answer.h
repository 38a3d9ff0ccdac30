// SPDX-License-Identifier: GPL-3.0-or-later
// Judging an answer and scoring: plain functions of the texts the window shows.
#pragma once

#include <QString>
#include <cstdint>

namespace answer {

// The quotient of the two labels' numbers, as the only text that counts as a
// good answer (general format, at most 15 significant digits: "7", "10").
QString expected(const QString &dividendText, const QString &divisorText);

// "56 : 8 = 7"
QString solutionLine(const QString &dividendText, const QString &divisorText,
                     const QString &expectedText);

// The answer is compared as typed: no trimming, no number parsing, no locale.
bool isGood(const QString &typed, const QString &expectedText);

// good / attempts, times 100, rounded half to even, in that order and in
// double precision. 0 when there has been no attempt.
std::int64_t ratingPercent(std::int32_t good, std::int32_t attempts);

// "57 %"
QString ratingText(std::int32_t good, std::int32_t attempts);

// Nearest whole number, exact halves to the even neighbour; independent of
// the floating-point rounding mode.
double roundHalfEven(double value);

} // namespace answer
