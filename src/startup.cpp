// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include "accessible_form.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QResource>
#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

void prepareEnvironment()
{
#ifdef Q_OS_WIN
    // Libraries loaded from now on come from System32 alone, never from the
    // program's own folder (often Downloads, where anything may be saved);
    // those it imports from outside Windows' KnownDLLs are delay-loaded, so
    // that this holds for them too.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
#endif
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "96");
#ifdef Q_OS_LINUX
    // Placement needs a window system that lets a program position its
    // window; on a Wayland desktop that is XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
#endif
}

// The font data stays where the resource compiler put it, inside the
// program, for as long as it runs: no copy is made.
void addEmbeddedFont(const QString &path)
{
    const QResource resource(path);
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
            reinterpret_cast<const char *>(resource.data()), resource.size()));
    else // only if the build stopped storing them uncompressed: Qt unpacks a copy
        QFontDatabase::addApplicationFont(path);
}

void registerEmbeddedFonts()
{
    addEmbeddedFont(QStringLiteral(":/fonts/OpenSans-Regular.ttf"));
    addEmbeddedFont(QStringLiteral(":/fonts/Caladea-Regular.ttf"));
    QFont::insertSubstitution(QStringLiteral("Cambria"), QStringLiteral("Caladea"));

    // The default GUI typeface: every text of the window but the big ones,
    // the verdict, the solution and the credit line, which the form sizes.
    QFont standard(QStringLiteral("Open Sans"));
    standard.setPixelSize(17);
    // Glyphs snap to the pixel grid only vertically, so letters keep the
    // face's own spacing: full hinting, Qt's default on Windows and a
    // desktop setting on Linux, rounds every advance and sets "Értékelés"
    // unevenly.
    standard.setHintingPreference(QFont::PreferVerticalHinting);
    QApplication::setFont(standard);
}

} // namespace

// The environment is read when the application object is made, so it is set
// before, on the way to the base class.
int &Application::prepared(int &argc)
{
    prepareEnvironment();
    return argc;
}

Application::Application(int &argc, char **argv) : QApplication(prepared(argc), argv)
{
    setDesktopFileName(QStringLiteral(KELMARO_APP_ID));
    registerEmbeddedFonts();
    accessible::install();
}
