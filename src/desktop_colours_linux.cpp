// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's colours on Linux: Plasma's colour scheme from its
// kdeglobals; elsewhere what its settings portal says, over D-Bus, which
// Qt's accessibility already connects to (GNOME's dark style and high
// contrast, Cinnamon's and Xfce's dark mode), and the GTK theme its
// settings daemon publishes on the X screen (what Xfce, MATE, LXDE and
// Cinnamon change). A desktop's platform theme is not loaded for them
// (GTK's would cost most of the start-up, Plasma's loads KDE's
// frameworks).
#include "desktop_colours.h"
#include "desktop_session.h"
#include "gtk_theme.h"
#include "regular_file.h"
#include "xsettings.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLibraryInfo>
#include <QObject>
#include <QStandardPaths>
#include <QTimer>

namespace {

constexpr QLatin1String portalService("org.freedesktop.portal.Desktop");
constexpr QLatin1String portalPath("/org/freedesktop/portal/desktop");
constexpr QLatin1String settingsInterface("org.freedesktop.portal.Settings");
constexpr QLatin1String appearanceNamespace("org.freedesktop.appearance");
constexpr QLatin1String gnomeA11yNamespace("org.gnome.desktop.a11y.interface");
constexpr QLatin1String gnomeWmNamespace("org.gnome.desktop.wm.preferences");

// A desktop that answers at once is the usual case; a portal being started
// for the first time was measured to answer in 0.15 s. Past this the window
// shows in the default colours, and takes the desktop's when the answer
// comes: a frame late, never a window late.
constexpr int firstAnswerWithinMs = 500;

// The scheme shown: where the portal or the theme asks for dark or for
// high contrast, it counts.
class DesktopSchemes : public QObject
{
public:
    explicit DesktopSchemes(QApplication *application)
        : QObject(application), application_(application)
    {
    }

    void setPortal(DesktopScheme scheme)
    {
        portal_ = scheme;
        apply();
    }
    void setTheme(DesktopScheme scheme)
    {
        theme_ = scheme;
        apply();
    }

private:
    void apply()
    {
        const DesktopScheme scheme = combinedScheme(portal_, theme_);
        // Qt's own colours stay untouched until the desktop asks for others.
        if (scheme == shown_)
            return;
        shown_ = scheme;
        applyScheme(application_, scheme);
    }

    QApplication *application_;
    DesktopScheme portal_ = DesktopScheme::Default;
    DesktopScheme theme_ = DesktopScheme::Default;
    DesktopScheme shown_ = DesktopScheme::Default;
};

class PortalColours : public QObject
{
    Q_OBJECT
public:
    explicit PortalColours(DesktopSchemes *schemes) : QObject(schemes), schemes_(schemes)
    {
        pending_.setSingleShot(true);
        pending_.setInterval(0);
        connect(&pending_, &QTimer::timeout, this, &PortalColours::apply);
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Listened for first, so that no change is missed. The slot takes
        // the whole message: Qt 6.4 refuses one that takes the value's own
        // types once its accessibility bridge has started.
        bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                    this, SLOT(settingChanged(QDBusMessage)));
        const QDBusMessage reply = bus.call(readAll(), QDBus::Block, firstAnswerWithinMs);
        if (reply.type() == QDBusMessage::ReplyMessage) {
            take(reply);
            answered_ = true;
            return;
        }
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NoReply"))
            return; // no portal here, or one without settings: Qt's own colours
        auto *late = new QDBusPendingCallWatcher(bus.asyncCall(readAll()), this);
        connect(late, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher *call) {
                    if (!call->isError())
                        take(call->reply());
                    call->deleteLater();
                });
    }

    // Whether the portal answered before the window was made, and the
    // buttons GNOME puts in a window's title bar ("appmenu:close").
    bool answered() const { return answered_; }
    QString buttonLayout() const
    {
        return gnomeWm_.value(QStringLiteral("button-layout")).toString();
    }

private Q_SLOTS:
    // (namespace, key, value), from the portal.
    void settingChanged(const QDBusMessage &message)
    {
        const QVariantList arguments = message.arguments();
        if (arguments.size() != 3)
            return;
        const QString space = arguments.at(0).toString();
        const QString key = arguments.at(1).toString();
        const QVariant value = arguments.at(2).value<QDBusVariant>().variant();
        // One of another type is no setting: the last one said stays.
        if (!portalValueTyped(key, value))
            return;
        if (space == appearanceNamespace)
            appearance_.insert(key, value);
        else if (space == gnomeA11yNamespace)
            gnomeA11y_.insert(key, value);
        else
            return;
        // A switch comes as several settings, one after another (GNOME's
        // high contrast off and its dark style on): shown once all are in.
        if (!pending_.isActive())
            pending_.start();
    }

private:
    static QDBusMessage readAll()
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            portalService, portalPath, settingsInterface, QStringLiteral("ReadAll"));
        message << QStringList{appearanceNamespace, gnomeA11yNamespace, gnomeWmNamespace};
        return message;
    }

    // The answer is a{sa{sv}}: each namespace asked for, with its keys.
    void take(const QDBusMessage &reply)
    {
        if (reply.arguments().isEmpty())
            return;
        const auto all = reply.arguments().constFirst().value<QDBusArgument>();
        if (all.currentType() != QDBusArgument::MapType)
            return;
        all.beginMap();
        while (!all.atEnd()) {
            QString space;
            QVariantMap values;
            all.beginMapEntry();
            all >> space >> values;
            all.endMapEntry();
            if (space == appearanceNamespace)
                appearance_.insert(values);
            else if (space == gnomeA11yNamespace)
                gnomeA11y_.insert(values);
            else if (space == gnomeWmNamespace)
                gnomeWm_.insert(values);
        }
        all.endMap();
        apply();
    }

    void apply() { schemes_->setPortal(schemeFromPortal(appearance_, gnomeA11y_)); }

    DesktopSchemes *schemes_;
    QVariantMap appearance_;
    QVariantMap gnomeA11y_;
    QVariantMap gnomeWm_;
    bool answered_ = false;
    QTimer pending_;
};

// Plasma writes some kilobytes; what lies past this is no scheme's.
constexpr qsizetype kdeglobalsLimit = qsizetype{1024} * 1024;

// Plasma keeps its colour scheme's colours in kdeglobals, and puts a new
// file in its place when the user picks another scheme. The files read are
// watched, each anew once replaced; the user's folder only while it holds
// no such file, so that the first one is seen: what else is written there
// wakes nothing.
class KdeColours : public QObject
{
public:
    explicit KdeColours(QApplication *application)
        : QObject(application), application_(application),
          userDir_(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)),
          userFile_(userDir_ + QLatin1String("/kdeglobals"))
    {
        // Where Qt looks, the user's folder first: read the other way round,
        // so that the user's own wins.
        const QStringList dirs
            = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
        for (const QString &dir : dirs)
            files_.prepend(dir + QLatin1String("/kdeglobals"));
        if (!files_.contains(userFile_))
            files_.append(userFile_);
        read();
        pending_.setSingleShot(true);
        pending_.setInterval(0);
        connect(&watcher_, &QFileSystemWatcher::fileChanged, &pending_,
                qOverload<>(&QTimer::start));
        connect(&watcher_, &QFileSystemWatcher::directoryChanged, &pending_,
                qOverload<>(&QTimer::start));
        connect(&pending_, &QTimer::timeout, this, &KdeColours::read);
    }

private:
    void read()
    {
        QStringList texts;
        for (const QString &path : std::as_const(files_))
            if (const std::optional<QByteArray> text = readRegularFile(path, kdeglobalsLimit))
                texts.append(QString::fromUtf8(*text));
        watch();
        // No colours named: Plasma's default, and Qt's own palette. (An
        // empty palette has the colours last set, so it is not compared.)
        std::optional<QPalette> palette = kdePalette(texts);
        if (palette == shown_)
            return;
        shown_ = palette;
        applyPalette(application_, palette.value_or(QPalette()));
    }

    // A file replaced is no longer watched: each one there is, again.
    void watch()
    {
        const QStringList watched = watcher_.files();
        for (const QString &path : std::as_const(files_))
            if (!watched.contains(path) && QFileInfo::exists(path))
                watcher_.addPath(path);
        const bool userWatched = watcher_.files().contains(userFile_);
        const bool folderWatched = watcher_.directories().contains(userDir_);
        if (userWatched && folderWatched)
            watcher_.removePath(userDir_);
        else if (!userWatched && !folderWatched && QFileInfo(userDir_).isDir())
            watcher_.addPath(userDir_);
    }

    QApplication *application_;
    QString userDir_;
    QString userFile_;
    QStringList files_;
    QFileSystemWatcher watcher_;
    QTimer pending_;
    std::optional<QPalette> shown_;
};

// Where the compositor draws no frame (GNOME, weston), Qt draws its own.
// Its GNOME frame (Qt 6.8 on) follows the dark style as GNOME's windows do,
// but shows its buttons only as the settings portal lists them: taken where
// the portal has just listed a close button; elsewhere Qt's plain frame,
// which always has its title and its close button. Qt reads the choice
// when it makes the window, after this.
void chooseWaylandFrame(const PortalColours *portal)
{
    if (!qEnvironmentVariableIsEmpty("QT_WAYLAND_DECORATION"))
        return;
    const bool gnomeFrame
        = portal && portal->answered() && desktopIncludes("GNOME")
       && portal->buttonLayout().contains(QLatin1String("close"))
       && QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath)
                            + QLatin1String("/wayland-decoration-client/libadwaita.so"));
    qputenv("QT_WAYLAND_DECORATION", gnomeFrame ? "adwaita" : "bradient");
}

} // namespace

void prepareDesktopColours()
{
    // The window's look is its own, set by its form and code, and its
    // colours are read here. A desktop's platform theme would give it
    // nothing it shows, and cost most of the start-up: GNOME's starts GTK,
    // which also puts a second, empty application of the program's on the
    // accessibility bus; Plasma's loads KDE's frameworks. Qt's generic one
    // is all it takes.
    QGuiApplication::setDesktopSettingsAware(false);
}

void followDesktopColours(QApplication *application)
{
    // Only in a desktop's session: with none there is no one to ask, and
    // the session bus, if any, would be asked to start a portal for nothing.
    if (qEnvironmentVariableIsEmpty("XDG_CURRENT_DESKTOP")) {
        chooseWaylandFrame(nullptr);
        return;
    }
    if (desktopIncludes("KDE")) {
        new KdeColours(application);
        chooseWaylandFrame(nullptr);
        return;
    }
    auto *schemes = new DesktopSchemes(application);
    if (XSettingsTheme *theme = XSettingsTheme::watch(schemes)) {
        const QStringList folders = gtkThemeFolders();
        const auto take = [schemes, folders](const QString &name) {
            schemes->setTheme(gtkThemeScheme(name, folders));
        };
        QObject::connect(theme, &XSettingsTheme::themeChanged, schemes, take);
        if (const std::optional<QString> name = theme->theme())
            take(*name);
    }
    chooseWaylandFrame(QDBusConnection::sessionBus().isConnected() ? new PortalColours(schemes)
                                                                   : nullptr);
}

#include "desktop_colours_linux.moc"
