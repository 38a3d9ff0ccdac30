// SPDX-License-Identifier: GPL-3.0-or-later
// The on-screen keyboard of a Wayland desktop, asked for through the
// text-input protocol (version 3, which GNOME and Plasma offer), on Qt's
// own connection to the desktop.
//
// Qt 6.8 types through that protocol itself, but enables its text input
// only as the window takes the keyboard, and asks nothing when a text box
// takes the focus or is tapped. GNOME brings its keyboard up when a text
// input is enabled while already enabled: what its own programs send for
// a tap. So the program keeps a text input of its own beside Qt's, and
// sends that for the answer box; what the keyboard types still reaches
// Qt's, which the desktop tells alike. It sends only while the desktop
// says that the window has the keyboard: the protocol's state is the
// desktop's, one for all programs.
#include "input_panel.h"

#include "text-input-unstable-v3-client-protocol.h"

#include <QGuiApplication>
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

class WaylandTextInput final : public InputPanel
{
public:
    static std::unique_ptr<InputPanel> make();
    ~WaylandTextInput() override;

    void open(Qt::InputMethodHints hints, const QRect &cursor) override;
    void close() override;

private:
    WaylandTextInput(wl_display *display, wl_event_queue *queue) : display_(display), queue_(queue)
    {
    }
    // The desktop's word on the focus, up to date: its events for this
    // text input come on a queue of its own, read here.
    bool entered();

    static const zwp_text_input_v3_listener listener;

    wl_display *display_;
    wl_event_queue *queue_;
    zwp_text_input_manager_v3 *manager_ = nullptr;
    zwp_text_input_v3 *input_ = nullptr;
    bool entered_ = false;
};

const zwp_text_input_v3_listener WaylandTextInput::listener = {
    // enter, leave
    [](void *self, zwp_text_input_v3 *, wl_surface *) {
        static_cast<WaylandTextInput *>(self)->entered_ = true;
    },
    [](void *self, zwp_text_input_v3 *, wl_surface *) {
        static_cast<WaylandTextInput *>(self)->entered_ = false;
    },
    // What is typed: Qt's text input gets it too, and types it.
    [](void *, zwp_text_input_v3 *, const char *, std::int32_t, std::int32_t) {},
    [](void *, zwp_text_input_v3 *, const char *) {},
    [](void *, zwp_text_input_v3 *, std::uint32_t, std::uint32_t) {},
    [](void *, zwp_text_input_v3 *, std::uint32_t) {},
};

std::unique_ptr<InputPanel> WaylandTextInput::make()
{
    auto *wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
    if (!wayland || !wayland->display() || !wayland->seat())
        return nullptr;
    wl_display *display = wayland->display();
    std::unique_ptr<WaylandTextInput> made(
        new WaylandTextInput(display, wl_display_create_queue(display)));

    // The desktop's globals, read on the queue of this object's own.
    auto *onQueue = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(onQueue), made->queue_);
    wl_registry *registry = wl_display_get_registry(onQueue);
    wl_proxy_wrapper_destroy(onQueue);
    static const wl_registry_listener globals = {
        [](void *data, wl_registry *registry, std::uint32_t name, const char *interface,
           std::uint32_t) {
            auto *self = static_cast<WaylandTextInput *>(data);
            if (!self->manager_
                && std::strcmp(interface, zwp_text_input_manager_v3_interface.name) == 0)
                self->manager_ = static_cast<zwp_text_input_manager_v3 *>(
                    wl_registry_bind(registry, name, &zwp_text_input_manager_v3_interface, 1));
        },
        [](void *, wl_registry *, std::uint32_t) {},
    };
    wl_registry_add_listener(registry, &globals, made.get());
    const bool read = wl_display_roundtrip_queue(display, made->queue_) >= 0;
    wl_registry_destroy(registry);
    if (!read || !made->manager_)
        return nullptr;
    made->input_ = zwp_text_input_manager_v3_get_text_input(made->manager_, wayland->seat());
    zwp_text_input_v3_add_listener(made->input_, &listener, made.get());
    return made;
}

WaylandTextInput::~WaylandTextInput()
{
    if (input_)
        zwp_text_input_v3_destroy(input_);
    if (manager_)
        zwp_text_input_manager_v3_destroy(manager_);
    wl_display_flush(display_);
    wl_event_queue_destroy(queue_);
}

bool WaylandTextInput::entered()
{
    // A round trip, so that an enter sent as the text input was made, or a
    // leave just now, has come.
    return wl_display_roundtrip_queue(display_, queue_) >= 0 && entered_;
}

void WaylandTextInput::open(Qt::InputMethodHints hints, const QRect &cursor)
{
    if (!entered())
        return;
    // Enabled twice: the first makes it the desktop's focus where it was not,
    // the second, enabled while enabled, brings the keyboard up.
    for (int time = 0; time < 2; ++time) {
        zwp_text_input_v3_enable(input_);
        zwp_text_input_v3_set_content_type(input_, hintsOf(hints), purposeOf(hints));
        zwp_text_input_v3_set_cursor_rectangle(input_, cursor.x(), cursor.y(), cursor.width(),
                                               cursor.height());
        zwp_text_input_v3_commit(input_);
    }
    wl_display_flush(display_);
}

void WaylandTextInput::close()
{
    if (!entered())
        return;
    zwp_text_input_v3_disable(input_);
    zwp_text_input_v3_commit(input_);
    wl_display_flush(display_);
}

} // namespace

std::unique_ptr<InputPanel> desktopInputPanel()
{
    return WaylandTextInput::make();
}
