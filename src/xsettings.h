// SPDX-License-Identifier: GPL-3.0-or-later
// XSETTINGS: the settings a desktop's settings daemon (xfsettingsd,
// mate-settings-daemon, lxsession, csd-xsettings, gsd-xsettings) publishes
// on the X screen, in a property of the window that owns the screen's
// _XSETTINGS_S<n> selection. GTK takes its theme from them.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

// The string setting NAME ("Net/ThemeName") in the property's bytes; none
// where they hold no such setting, or are not well formed up to it.
std::optional<QString> xsettingsString(QByteArrayView property, QByteArrayView name);

// Watches the X screen's settings over Qt's own X connection, and says the
// GTK theme's name at once and whenever it changes; also when the daemon
// is replaced by another. When the daemon goes away, nothing is said: the
// theme stays as it was, as GTK keeps it. Changes that come in a burst are
// said at most every 100 ms, the last one always.
class XSettingsTheme : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // Null where the program is not on X11.
    static XSettingsTheme *watch(QObject *parent);
    ~XSettingsTheme() override;

    std::optional<QString> theme() const { return theme_; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void themeChanged(const QString &name);

private:
    XSettingsTheme(QObject *parent, xcb_connection_t *connection, std::uint32_t root, int screen);
    void findOwner();
    void read();

    xcb_connection_t *connection_;
    std::uint32_t root_;
    std::uint32_t selection_ = 0, property_ = 0, manager_ = 0;
    std::uint32_t owner_ = 0;
    std::optional<QString> theme_;
    QTimer pending_;
    QElapsedTimer sinceRead_;
};
