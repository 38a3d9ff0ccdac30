// SPDX-License-Identifier: GPL-3.0-or-later
// The input method of a Wayland desktop for the answer box, through the
// text-input protocol (version 3: GNOME, Plasma, wlroots compositors), on
// Qt's own connection to the desktop.
//
// The protocol allows a program one enabled text input per seat. Qt keeps
// one of its own enabled for as long as the window has the keyboard, and
// never enables it again while enabled, which is what GNOME brings its
// keyboard up for; where Qt's input method is another one (IBus, fcitx),
// it makes none, and what the keyboard sends goes nowhere. So start-up
// tells Qt to leave version 3 to the program, and this is the window's one
// text input of that version: enabled while the box has the focus, it types
// what the desktop sends into the box, and asks for the keyboard when the
// child reaches for the box. Where the desktop offers a protocol Qt types
// through and asks for keyboards with itself (version 2 on Plasma), the
// program makes nothing and Qt does it all.
//
// This file finds the protocol and puts the session (text_input_session.h)
// on the wire. Everything goes on Qt's event queue, so that Qt's own
// dispatch calls it on the GUI thread: nothing here waits for the desktop,
// which may be busy or stopped while the child taps.
#include "input_panel.h"
#include "qt_text_input.h"
#include "text_input_session.h"

#include "text-input-unstable-v3-client-protocol.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <wayland-client.h>

#include <cstdint>
#include <cstring>

namespace {

std::uint32_t purposeOf(Qt::InputMethodHints hints)
{
    if (hints & Qt::ImhDigitsOnly)
        return ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_DIGITS;
    if (hints & Qt::ImhFormattedNumbersOnly)
        return ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NUMBER;
    return ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL;
}

std::uint32_t hintsOf(Qt::InputMethodHints hints)
{
    std::uint32_t content = ZWP_TEXT_INPUT_V3_CONTENT_HINT_NONE;
    if (!(hints & Qt::ImhNoPredictiveText))
        content |= ZWP_TEXT_INPUT_V3_CONTENT_HINT_COMPLETION
                 | ZWP_TEXT_INPUT_V3_CONTENT_HINT_SPELLCHECK;
    if (!(hints & Qt::ImhNoAutoUppercase))
        content |= ZWP_TEXT_INPUT_V3_CONTENT_HINT_AUTO_CAPITALIZATION;
    return content;
}

class WaylandTextInput final : public InputPanel, private TextInputSession::Requests
{
public:
    static std::unique_ptr<InputPanel> make(QLineEdit *box);
    ~WaylandTextInput() override;
    WaylandTextInput(const WaylandTextInput &) = delete;
    WaylandTextInput &operator=(const WaylandTextInput &) = delete;

    void focusIn(Qt::InputMethodHints hints, const QRect &cursor) override
    {
        session_.focusIn(hints, cursor);
    }
    void open(Qt::InputMethodHints hints, const QRect &cursor) override
    {
        session_.open(hints, cursor);
    }
    void close() override { session_.close(); }

private:
    WaylandTextInput(QLineEdit *box, wl_display *display, wl_seat *seat)
        : session_(box, this), display_(display), seat_(seat)
    {
    }
    void globalsRead();

    void enable() override { zwp_text_input_v3_enable(input_); }
    void disable() override { zwp_text_input_v3_disable(input_); }
    void setContentType(Qt::InputMethodHints hints) override
    {
        zwp_text_input_v3_set_content_type(input_, hintsOf(hints), purposeOf(hints));
    }
    void setCursorRectangle(const QRect &rect) override
    {
        zwp_text_input_v3_set_cursor_rectangle(input_, rect.x(), rect.y(), rect.width(),
                                               rect.height());
    }
    void setSurroundingText(const QByteArray &text, int cursor, bool byInputMethod) override
    {
        zwp_text_input_v3_set_surrounding_text(input_, text.constData(), cursor, cursor);
        zwp_text_input_v3_set_text_change_cause(
            input_, byInputMethod ? ZWP_TEXT_INPUT_V3_CHANGE_CAUSE_INPUT_METHOD
                                  : ZWP_TEXT_INPUT_V3_CHANGE_CAUSE_OTHER);
    }
    void commit() override
    {
        zwp_text_input_v3_commit(input_);
        wl_display_flush(display_);
    }

    static const wl_registry_listener globals;
    static const wl_callback_listener synced;
    static const zwp_text_input_v3_listener listener;
    static TextInputSession &sessionOf(void *data)
    {
        return static_cast<WaylandTextInput *>(data)->session_;
    }

    TextInputSession session_;
    wl_display *display_;
    wl_seat *seat_;
    wl_registry *registry_ = nullptr;
    wl_callback *sync_ = nullptr;
    zwp_text_input_manager_v3 *manager_ = nullptr;
    std::uint32_t managerName_ = 0; // version 3's, where offered
    QList<QByteArray> offered_;
    zwp_text_input_v3 *input_ = nullptr;
};

const wl_registry_listener WaylandTextInput::globals = {
    [](void *data, wl_registry *, std::uint32_t name, const char *interface, std::uint32_t) {
        auto *self = static_cast<WaylandTextInput *>(data);
        if (std::strcmp(interface, zwp_text_input_manager_v3_interface.name) == 0)
            self->managerName_ = name;
        self->offered_.append(interface);
    },
    [](void *, wl_registry *, std::uint32_t) {},
};

const wl_callback_listener WaylandTextInput::synced = {
    [](void *data, wl_callback *, std::uint32_t) {
        static_cast<WaylandTextInput *>(data)->globalsRead();
    },
};

// The desktop's keyboard focus comes only for the window's own surface.
const zwp_text_input_v3_listener WaylandTextInput::listener = {
    [](void *data, zwp_text_input_v3 *, wl_surface *) { sessionOf(data).entered(); },
    [](void *data, zwp_text_input_v3 *, wl_surface *) { sessionOf(data).left(); },
    [](void *data, zwp_text_input_v3 *, const char *text, std::int32_t begin, std::int32_t) {
        sessionOf(data).preeditString(QByteArray(text ? text : ""), begin);
    },
    [](void *data, zwp_text_input_v3 *, const char *text) {
        sessionOf(data).commitString(QByteArray(text ? text : ""));
    },
    [](void *data, zwp_text_input_v3 *, std::uint32_t before, std::uint32_t after) {
        sessionOf(data).deleteSurroundingText(before, after);
    },
    [](void *data, zwp_text_input_v3 *, std::uint32_t serial) { sessionOf(data).done(serial); },
};

std::unique_ptr<InputPanel> WaylandTextInput::make(QLineEdit *box)
{
    auto *wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
    if (!wayland || !wayland->display() || !wayland->seat())
        return nullptr;
    std::unique_ptr<WaylandTextInput> made(
        new WaylandTextInput(box, wayland->display(), wayland->seat()));
    // The globals, and a mark after the last of them: read as Qt dispatches.
    made->registry_ = wl_display_get_registry(made->display_);
    wl_registry_add_listener(made->registry_, &globals, made.get());
    made->sync_ = wl_display_sync(made->display_);
    wl_callback_add_listener(made->sync_, &synced, made.get());
    wl_display_flush(made->display_);
    return made;
}

WaylandTextInput::~WaylandTextInput()
{
    if (input_)
        zwp_text_input_v3_destroy(input_);
    if (manager_)
        zwp_text_input_manager_v3_destroy(manager_);
    if (sync_)
        wl_callback_destroy(sync_);
    if (registry_)
        wl_registry_destroy(registry_);
    wl_display_flush(display_);
}

void WaylandTextInput::globalsRead()
{
    wl_callback_destroy(sync_);
    sync_ = nullptr;
    if (managerName_ != 0 && !qtTypesThrough(QtTextInputSettings::fromEnvironment(), offered_)) {
        manager_ = static_cast<zwp_text_input_manager_v3 *>(
            wl_registry_bind(registry_, managerName_, &zwp_text_input_manager_v3_interface, 1));
        input_ = zwp_text_input_manager_v3_get_text_input(manager_, seat_);
        zwp_text_input_v3_add_listener(input_, &listener, this);
    }
    wl_registry_destroy(registry_);
    registry_ = nullptr;
    // The desktop says "enter" for the focused window, and then the session
    // speaks.
    wl_display_flush(display_);
}

} // namespace

void prepareInputPanel()
{
    // The answer box's text input of version 3 is the program's own: the
    // protocol allows one enabled per seat, and Qt's would stay enabled
    // beside it. Added to what the user disabled, if anything.
    const QByteArray disabled = qgetenv("QT_WAYLAND_DISABLED_INTERFACES");
    if (!disabled.split(',').contains("zwp_text_input_manager_v3"))
        qputenv("QT_WAYLAND_DISABLED_INTERFACES", disabled.isEmpty()
                                                      ? "zwp_text_input_manager_v3"
                                                      : disabled + ",zwp_text_input_manager_v3");
}

std::unique_ptr<InputPanel> desktopInputPanel(QLineEdit *box)
{
    return WaylandTextInput::make(box);
}
