// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup.h"

#include "accessible.h"
#include "desktop_colours.h"
#include "desktop_session.h"
#include "reader_keys.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QResource>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Every setting of the environment the program makes, with its reason.
// Two always win over the user's own, because the window is laid out in
// pixels and must stay so: QT_ENABLE_HIGHDPI_SCALING and QT_FONT_DPI; so
// does QT_WAYLAND_DISABLE_FIXED_POSITIONS, without which the window's
// place within Qt's frame is wrong (see Centring). The Wayland text input
// is added to what the user disabled. The others fill in only what the
// user left unset.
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
#ifdef Q_OS_LINUX
    // The window's look is its own, set by its form and code. A desktop's
    // platform theme would give it nothing it shows, and cost most of the
    // start-up: GNOME's starts GTK, which also puts a second, empty
    // application of the program's on the accessibility bus; Plasma's
    // loads KDE's frameworks. Qt's generic one is all it takes.
    QGuiApplication::setDesktopSettingsAware(false);
#endif
    qputenv("QT_FONT_DPI", "96");
#ifdef Q_OS_LINUX
    // On a Wayland desktop the program's own window system is Wayland: there
    // the desktop scales the window to its display, sharp, where through
    // XWayland it comes out half size or blurred at 200 %. The other one is
    // tried next, so that a desktop with one of them broken still shows it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                          || qgetenv("XDG_SESSION_TYPE") == "wayland";
        qputenv("QT_QPA_PLATFORM", wayland ? "wayland;xcb" : "xcb;wayland");
    }
    // Where the compositor draws no frame, the frame Qt draws
    // (QT_WAYLAND_DECORATION) is chosen with the desktop's colours, once
    // the settings portal has answered (desktop_colours_linux.cpp).
    // Plasma's compositor draws every window's frame itself. Qt 6.4 still
    // asks first whether it could draw one with OpenGL, and starts OpenGL
    // (Mesa and its compiler) to find out: two fifths of the start-up and
    // some 50 MB, in a program that draws nothing with it.
    if (desktopIncludes("KDE")
        && qEnvironmentVariableIsEmpty("QT_WAYLAND_DISABLE_WINDOWDECORATION"))
        qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    // Qt would keep the window's client area at its screen's corner, where
    // the frame it draws begins: the window says where inside the frame its
    // client area is (see Centring).
    qputenv("QT_WAYLAND_DISABLE_FIXED_POSITIONS", "1");
#endif
#ifdef KELMARO_WAYLAND_TEXT_INPUT
    // The answer box's text input of Wayland's version 3 is the program's
    // own (see input_panel_wayland.cpp): the protocol allows one enabled per
    // seat, and Qt's would stay enabled beside it. Added to what the user
    // disabled, if anything.
    QByteArray disabled = qgetenv("QT_WAYLAND_DISABLED_INTERFACES");
    if (!disabled.split(',').contains("zwp_text_input_manager_v3"))
        qputenv("QT_WAYLAND_DISABLED_INTERFACES", disabled.isEmpty()
                                                      ? "zwp_text_input_manager_v3"
                                                      : disabled + ",zwp_text_input_manager_v3");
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
