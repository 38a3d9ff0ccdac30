// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says about the lesson. The screen shows "56 : 8 =",
// but speech synthesisers read ":" as nothing, so the spoken forms use words.
#pragma once

#include <QString>

namespace spoken {

// "56 osztva 8": the exercise, told when the cursor reaches the answer box.
QString exercise(const QString &dividendText, const QString &divisorText);

// "Jó válasz! 56 osztva 8 egyenlő 7. Értékelés 100 %": the verdict, the
// solution and the rating, told once after a check, in that order.
QString checkSummary(const QString &verdict, const QString &dividendText,
                     const QString &divisorText, const QString &expectedText,
                     const QString &ratingText);

} // namespace spoken
