// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"
#include "unit1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    prepareEnvironment();
    QApplication application(argc, argv);
    // Ties the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(KELMARO_APP_ID));
    registerEmbeddedFonts();

    TForm1 Form1;
    Form1.show();
    return application.exec();
}
