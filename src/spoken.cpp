// SPDX-License-Identifier: GPL-3.0-or-later
#include "spoken.h"

#include <QStringList>

namespace spoken {

namespace {
// Longer answers are told only this far.
constexpr qsizetype typedShown = 20;
} // namespace

QString divisionWord()
{
    return QStringLiteral("osztva");
}

QString startHelp()
{
    return QStringLiteral("Osztást gyakorolhatsz, nyomj Entert az első feladatért!");
}

QString exercise(const QString &dividendText, const QString &divisorText)
{
    return dividendText + u' ' + divisionWord() + u' ' + divisorText;
}

QString solution(const QString &dividendText, const QString &divisorText,
                 const QString &expectedText)
{
    return exercise(dividendText, divisorText) + QStringLiteral(" egyenlő ") + expectedText;
}

// Works on two strings: core supplies the text and the length test, typed shows whether spaces
// stood at either end. For " 8" the result is "A válaszod szóköz, 8 volt."
QString typedAnswer(const QString &typed)
{
    const QString core = typed.trimmed();
    // Blank input returns here, so typed.front() and typed.back() below always have a character to
    // read.
    if (core.isEmpty())
        return typed.isEmpty() ? QStringLiteral("Nem írtál választ.")
                               : QStringLiteral("Csak szóközt írtál.");
    QString told = core;
    if (core.size() > typedShown) {
        // Never half a character: a cut surrogate pair is not text.
        const qsizetype cut
            = core.at(typedShown - 1).isHighSurrogate() ? typedShown - 1 : typedShown;
        // Of 25 UTF-16 units 20 are kept, or 19 when the twentieth is a high surrogate whose
        // partner would be lost.
        told = core.left(cut) + u'…';
    }
    if (typed.front().isSpace())
        told.prepend(QStringLiteral("szóköz, "));
    // After a cut the end of the answer is not told, so its trailing space is not named either.
    if (typed.back().isSpace() && core.size() <= typedShown)
        told.append(QStringLiteral(", szóköz"));
    return QStringLiteral("A válaszod ") + told + QStringLiteral(" volt.");
}

QString checkSummary(const QString &verdict, bool good, const QString &typed,
                     const QString &dividendText, const QString &divisorText,
                     const QString &expectedText, const QString &ratingText)
{
    QString summary = verdict + u' ';
    if (!good)
        summary += typedAnswer(typed) + u' ';
    // The solution carries no full stop of its own; the one before the rating ends it.
    return summary + solution(dividendText, divisorText, expectedText)
         + QStringLiteral(". Értékelés ") + ratingText;
}

QString withLesson(const QString &name, const QString &lesson)
{
    // Must come before name.back(), which needs a non-empty string.
    if (name.isEmpty())
        return lesson;
    const bool endsSentence = name.back() == u'!' || name.back() == u'.' || name.back() == u'?';
    return name + (endsSentence ? QStringLiteral(" ") : QStringLiteral(", ")) + lesson;
}

QString score(const QList<std::pair<QString, QString>> &captionsAndValues)
{
    QStringList lines;
    for (const auto &[caption, value] : captionsAndValues) {
        // The caption's colon is for the eye; a voice would name it.
        const QString name = caption.endsWith(u':') ? caption.chopped(1) : caption;
        lines.append(name + u' ' + value);
    }
    // Full stops go only between entries, so the last has none and an empty list gives an empty
    // string.
    return lines.join(QStringLiteral(". "));
}

} // namespace spoken
