// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says about the lesson. The screen shows "56 : 8 =",
// but speech synthesisers read ":" as nothing, so the spoken forms use words.
#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace spoken {

// What the ":" between the numbers is read as. No spoken form has a colon
// either: Orca reads one out as "kettőspont".
QString divisionWord();

// Told with the start button while nothing has been asked yet.
QString startHelp();

// "56 osztva 8": the exercise, told when the cursor reaches the answer box.
QString exercise(const QString &dividendText, const QString &divisorText);

// "56 osztva 8 egyenlő 7": the red solution line, read aloud.
QString solution(const QString &dividendText, const QString &divisorText,
                 const QString &expectedText);

// What the child typed, so that a wrong answer can be heard for what it is:
// "A válaszod 8,0 volt." A voice drops spaces at either end, so they are named;
// a long paste is cut, so that speech does not run on for minutes.
QString typedAnswer(const QString &typed);

// "Jó válasz! 56 osztva 8 egyenlő 7. Értékelés 100 %", and for a wrong
// answer "Rossz válasz! A válaszod 8,0 volt. 32 osztva 4 egyenlő 8. Értékelés 0 %":
// the verdict, what was typed when it was wrong, the solution and the
// rating, told once after a check, in that order.
QString checkSummary(const QString &verdict, bool good, const QString &typed,
                     const QString &dividendText, const QString &divisorText,
                     const QString &expectedText, const QString &ratingText);

// A control's name with the lesson it tells after it: "Válasz, 56 osztva 8";
// "Kezdés! Osztást gyakorolhatsz, ..." where the name ends a sentence.
QString withLesson(const QString &name, const QString &lesson);

// The score panel read out, each caption with its value as they stand side
// by side: "Próbálkozások száma 3. Jó válaszok száma 2. ..."
QString score(const QList<std::pair<QString, QString>> &captionsAndValues);

} // namespace spoken
