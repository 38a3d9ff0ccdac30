#include "fonts.h"
#include "unit1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Coordinates and font sizes are pixels as laid out, whatever the
    // screen's density: the program does no scaling of its own.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "96");
#ifdef Q_OS_LINUX
    // Placement needs a window system that lets a program position its
    // window; on a Wayland desktop that is XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
#endif

    QApplication application(argc, argv);
    registerEmbeddedFonts();

    TForm1 Form1;
    Form1.show();
    return application.exec();
}
