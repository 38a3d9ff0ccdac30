// SPDX-License-Identifier: GPL-3.0-or-later
#include "spoken.h"

namespace spoken {

QString exercise(const QString &dividendText, const QString &divisorText)
{
    return dividendText + QStringLiteral(" osztva ") + divisorText;
}

QString checkSummary(const QString &verdict, const QString &dividendText,
                     const QString &divisorText, const QString &expectedText,
                     const QString &ratingText)
{
    return verdict + QLatin1Char(' ') + exercise(dividendText, divisorText)
         + QStringLiteral(" egyenlő ") + expectedText + QStringLiteral(". Értékelés ")
         + ratingText;
}

} // namespace spoken
