// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include "accessible.h"
#include "desktop_colours.h"
#include "input_panel.h"
#include "reader_keys.h"
#include "startup_platform.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QResource>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Every setting of the environment the program makes, with its reason.
// Two always win over the user's own, because the window is laid out in
// pixels and must stay so: QT_ENABLE_HIGHDPI_SCALING and QT_FONT_DPI. Each
// platform's own steps are in its files, chosen in CMake:
//  - startup_windows.cpp: libraries come from System32 alone;
//  - startup_linux.cpp: Wayland first on a Wayland desktop, no OpenGL
//    probe for a frame under Plasma, QT_WAYLAND_DISABLE_FIXED_POSITIONS
//    (always: see Centring);
//  - desktop_colours_linux.cpp: Qt's generic platform theme, not the
//    desktop's;
//  - input_panel_wayland.cpp: Qt's text input of Wayland's version 3
//    added to what the user disabled.
// The others fill in only what the user left unset.
void prepareEnvironment()
{
    preparePlatform();
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "96");
    prepareDesktopColours();
    prepareInputPanel();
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

// While the application object connects to a window system, Qt's messages
// are held back. Where none can be reached, Qt would print a page of advice
// and abort; the program says so in one line, with Qt's own lines after it
// (which name the cause: a missing plugin, say), and exits with a failure
// instead. Where one is reached, what was held is passed on as it came.
namespace {

struct HeldMessage {
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler passOn = nullptr;
std::vector<HeldMessage> &held()
{
    static std::vector<HeldMessage> messages;
    return messages;
}

QByteArray shown(const char *variable)
{
    const QByteArray value = qgetenv(variable);
    return value.isEmpty() ? QByteArrayLiteral("not set") : value;
}

void holdWhileConnecting(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        const QByteArray line
            = "kelmaro: no window system could be reached (Wayland: WAYLAND_DISPLAY "
            + shown("WAYLAND_DISPLAY") + ", X11: DISPLAY " + shown("DISPLAY")
            + "); start it from a desktop session\n";
        std::fputs(line.constData(), stderr);
        // Then Qt's own words: what it said on the way, which names the
        // cause (a display refused, a plugin missing), and the first line
        // of its last word; the advice after that is for developers.
        for (const HeldMessage &message : held())
            std::fputs((message.text.toUtf8() + '\n').constData(), stderr);
        std::fputs((text.section(u'\n', 0, 0).toUtf8() + '\n').constData(), stderr);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    held().push_back({type, context.category ? context.category : "default", text});
}

bool startupPrepared = false;

} // namespace

void prepareStartup()
{
    prepareEnvironment();
    passOn = qInstallMessageHandler(holdWhileConnecting);
    startupPrepared = true;
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    Q_ASSERT_X(startupPrepared, "Application", "prepareStartup() comes first");
    qInstallMessageHandler(passOn);
    for (const HeldMessage &message : std::exchange(held(), {})) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    setDesktopFileName(QStringLiteral(KELMARO_APP_ID));
    registerEmbeddedFonts();
    // Before the window is made, so that its first frame has them.
    followDesktopColours(this);
    accessible::installFactory();
    readerKeys_ = new ReaderKeys(this);
    installEventFilter(readerKeys_);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    if (readerKeys_)
        readerKeys_->seen(event);
    return QApplication::notify(receiver, event);
}
