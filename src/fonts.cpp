/*
 * Adds two fonts from the program's resources to Qt's database, then maps Cambria to Caladea by
 * family name.
 */
#include "fonts.h"

#include <QFont>
#include <QFontDatabase>

void registerEmbeddedFonts()
{
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/OpenSans-Regular.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/Caladea-Regular.ttf"));
    QFont::insertSubstitution(QStringLiteral("Cambria"), QStringLiteral("Caladea"));
}
