// SPDX-License-Identifier: GPL-3.0-or-later
#include "xsettings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The property's layout: a byte order, three unused bytes, a serial and
// the number of settings; then each setting: its type, one unused byte,
// its name's length, the name padded to four bytes, its own serial, and
// its value (an integer; a length and a string padded to four; a colour).
class Reader
{
public:
    Reader(QByteArrayView bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

    bool skip(qsizetype n)
    {
        if (n < 0 || n > bytes_.size() - at_)
            return false;
        at_ += n;
        return true;
    }
    std::optional<std::uint32_t> number(int size)
    {
        if (size > bytes_.size() - at_)
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i) {
            const auto byte
                = static_cast<std::uint8_t>(bytes_[at_ + (bigEndian_ ? i : size - 1 - i)]);
            value = (value << 8) | byte;
        }
        at_ += size;
        return value;
    }
    // A string of n bytes and its padding.
    std::optional<QByteArrayView> padded(std::uint32_t n)
    {
        if (n > static_cast<std::uint32_t>(bytes_.size() - at_))
            return std::nullopt;
        const QByteArrayView text = bytes_.sliced(at_, n);
        if (!skip(n + ((4 - n % 4) % 4)))
            return std::nullopt;
        return text;
    }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
    bool bigEndian_;
};

enum SettingType : std::uint8_t { Integer = 0, String = 1, Colour = 2 };

// The X library's calls, from the copy Qt's X11 plugin has already loaded.
// Linked into the program instead, the library would be loaded at every
// start, on X11 or not, and each symbol the dynamic loader looks up after
// it would pass it: 0.4 M instructions more before the first frame.
struct XcbCalls {
    void *library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_NOLOAD);

    template<typename F>
    F call(const char *name) const
    {
        return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    }

    decltype(&::xcb_get_setup) get_setup = call<decltype(get_setup)>("xcb_get_setup");
    decltype(&::xcb_setup_roots_iterator) setup_roots_iterator
        = call<decltype(setup_roots_iterator)>("xcb_setup_roots_iterator");
    decltype(&::xcb_screen_next) screen_next = call<decltype(screen_next)>("xcb_screen_next");
    decltype(&::xcb_intern_atom) intern_atom = call<decltype(intern_atom)>("xcb_intern_atom");
    decltype(&::xcb_intern_atom_reply) intern_atom_reply
        = call<decltype(intern_atom_reply)>("xcb_intern_atom_reply");
    decltype(&::xcb_change_window_attributes_checked) change_window_attributes_checked
        = call<decltype(change_window_attributes_checked)>("xcb_change_window_attributes_checked");
    decltype(&::xcb_request_check) request_check
        = call<decltype(request_check)>("xcb_request_check");
    decltype(&::xcb_get_selection_owner) get_selection_owner
        = call<decltype(get_selection_owner)>("xcb_get_selection_owner");
    decltype(&::xcb_get_selection_owner_reply) get_selection_owner_reply
        = call<decltype(get_selection_owner_reply)>("xcb_get_selection_owner_reply");
    decltype(&::xcb_get_property) get_property = call<decltype(get_property)>("xcb_get_property");
    decltype(&::xcb_get_property_reply) get_property_reply
        = call<decltype(get_property_reply)>("xcb_get_property_reply");
    decltype(&::xcb_get_property_value) get_property_value
        = call<decltype(get_property_value)>("xcb_get_property_value");
    decltype(&::xcb_get_property_value_length) get_property_value_length
        = call<decltype(get_property_value_length)>("xcb_get_property_value_length");

    bool complete() const
    {
        return get_setup && setup_roots_iterator && screen_next && intern_atom && intern_atom_reply
            && change_window_attributes_checked && request_check && get_selection_owner
            && get_selection_owner_reply && get_property && get_property_reply && get_property_value
            && get_property_value_length;
    }
};

const XcbCalls &xcb()
{
    static const XcbCalls calls;
    return calls;
}

template<typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T>
XcbReply<T> reply(T *answer)
{
    return XcbReply<T>(answer, &std::free);
}

// The screen DISPLAY names (":0.1" is screen 1), as the X library reads it.
int screenOfDisplay()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    if (colon < 0 || dot < 0)
        return 0;
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok && screen >= 0 ? screen : 0;
}

xcb_atom_t atom(xcb_connection_t *connection, const QByteArray &name)
{
    const auto answer = reply(xcb().intern_atom_reply(
        connection, xcb().intern_atom(connection, 0, name.size(), name.constData()), nullptr));
    return answer ? answer->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// An XSETTINGS property is a few kilobytes; more than this is not one.
constexpr std::uint32_t propertyLimitWords = 256 * 1024 / 4;

// Changes that come faster than this are taken together.
constexpr int burstMs = 100;

} // namespace

std::optional<QString> xsettingsString(QByteArrayView property, QByteArrayView name)
{
    if (property.size() < 12 || (property[0] != 0 && property[0] != 1))
        return std::nullopt;
    Reader read(property, property[0] == 1);
    read.skip(8);
    const std::optional<std::uint32_t> count = read.number(4);
    if (!count)
        return std::nullopt;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto type = read.number(1);
        if (!type || !read.skip(1))
            return std::nullopt;
        const auto nameLength = read.number(2);
        const auto settingName = nameLength ? read.padded(*nameLength) : std::nullopt;
        if (!settingName || !read.skip(4))
            return std::nullopt;
        switch (*type) {
        case Integer:
            if (!read.skip(4))
                return std::nullopt;
            break;
        case String: {
            const auto length = read.number(4);
            const auto value = length ? read.padded(*length) : std::nullopt;
            if (!value)
                return std::nullopt;
            if (*settingName == name)
                return QString::fromUtf8(*value);
            break;
        }
        case Colour:
            if (!read.skip(8))
                return std::nullopt;
            break;
        default:
            return std::nullopt; // of no size known: nothing after it can be found
        }
    }
    return std::nullopt;
}

XSettingsTheme *XSettingsTheme::watch(QObject *parent)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !xcb().complete())
        return nullptr;
    const int screen = screenOfDisplay();
    xcb_screen_iterator_t roots = xcb().setup_roots_iterator(xcb().get_setup(connection));
    for (int i = 0; i < screen && roots.rem > 0; ++i)
        xcb().screen_next(&roots);
    if (roots.rem <= 0)
        return nullptr;
    return new XSettingsTheme(parent, connection, roots.data->root, screen);
}

XSettingsTheme::XSettingsTheme(QObject *parent, xcb_connection_t *connection, std::uint32_t root,
                               int screen)
    : QObject(parent), connection_(connection), root_(root)
{
    selection_ = atom(connection, "_XSETTINGS_S" + QByteArray::number(screen));
    property_ = atom(connection, "_XSETTINGS_SETTINGS");
    manager_ = atom(connection, "MANAGER");
    // A new daemon says so to the root window's structure listeners, which
    // Qt's connection already is (for the system tray's MANAGER message).
    pending_.setSingleShot(true);
    connect(&pending_, &QTimer::timeout, this, &XSettingsTheme::read);
    sinceRead_.start();
    findOwner();
    read();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XSettingsTheme::~XSettingsTheme()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

void XSettingsTheme::findOwner()
{
    owner_ = XCB_WINDOW_NONE;
    if (selection_ == XCB_ATOM_NONE)
        return;
    const auto answer = reply(xcb().get_selection_owner_reply(
        connection_, xcb().get_selection_owner(connection_, selection_), nullptr));
    if (!answer || answer->owner == XCB_WINDOW_NONE)
        return;
    // Its property's changes, and its end; a window already gone says so
    // in an error, taken here rather than left for Qt to print.
    const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_generic_error_t *error = xcb().request_check(
        connection_, xcb().change_window_attributes_checked(connection_, answer->owner,
                                                            XCB_CW_EVENT_MASK, &mask));
    if (error) {
        std::free(error);
        return;
    }
    owner_ = answer->owner;
}

void XSettingsTheme::read()
{
    sinceRead_.restart();
    if (owner_ == XCB_WINDOW_NONE || property_ == XCB_ATOM_NONE)
        return;
    const auto answer = reply(xcb().get_property_reply(
        connection_,
        xcb().get_property(connection_, 0, owner_, property_, property_, 0, propertyLimitWords),
        nullptr));
    if (!answer || answer->format != 8 || answer->type != property_)
        return;
    const QByteArrayView bytes(static_cast<const char *>(xcb().get_property_value(answer.get())),
                               xcb().get_property_value_length(answer.get()));
    const std::optional<QString> theme = xsettingsString(bytes, "Net/ThemeName");
    if (!theme || theme == theme_)
        return;
    theme_ = theme;
    Q_EMIT themeChanged(*theme);
}

bool XSettingsTheme::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto *changed = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (changed->window != owner_ || changed->atom != property_)
            return false;
        break;
    }
    case XCB_DESTROY_NOTIFY:
        if (reinterpret_cast<const xcb_destroy_notify_event_t *>(event)->window != owner_)
            return false;
        owner_ = XCB_WINDOW_NONE; // the theme stays as the daemon left it
        return false;
    case XCB_CLIENT_MESSAGE: {
        const auto *said = reinterpret_cast<const xcb_client_message_event_t *>(event);
        if (said->window != root_ || said->type != manager_ || said->format != 32
            || said->data.data32[1] != selection_)
            return false;
        findOwner();
        break;
    }
    default:
        return false;
    }
    // Read at once after a quiet spell; within a burst, at most every
    // 100 ms, so that a flood of changes never keeps the window busy.
    if (!pending_.isActive())
        pending_.start(
            static_cast<int>(std::clamp<qint64>(burstMs - sinceRead_.elapsed(), 0, burstMs)));
    return false;
}
