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
// Everything goes on Qt's event queue, so that Qt's own dispatch calls it
// on the GUI thread: nothing here waits for the desktop, which may be busy
// or stopped while the child taps.
#include "input_panel.h"
#include "qt_text_input.h"

#include "text-input-unstable-v3-client-protocol.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTextCharFormat>
#include <QWindow>
#include <wayland-client.h>

#include <algorithm>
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

// The protocol's offsets count UTF-8 bytes; Qt's, UTF-16 units. The number
// of units in the BYTES bytes that end (or begin) at byte AT of TEXT.
int unitsIn(const QByteArray &text, qsizetype at, qsizetype bytes, bool before)
{
    const qsizetype from = before ? std::max<qsizetype>(0, at - bytes) : at;
    const qsizetype to = before ? at : std::min(text.size(), at + bytes);
    return int(QString::fromUtf8(text.mid(from, to - from)).size());
}

// What the input method is composing, underlined, with its cursor.
QInputMethodEvent preeditEvent(const QString &text, int cursor)
{
    QList<QInputMethodEvent::Attribute> attributes;
    if (cursor >= 0)
        attributes.append({QInputMethodEvent::Cursor, cursor, 1});
    QTextCharFormat underlined;
    underlined.setFontUnderline(true);
    attributes.append({QInputMethodEvent::TextFormat, 0, int(text.size()), underlined});
    return {text, attributes};
}

class WaylandTextInput final : public InputPanel
{
public:
    static std::unique_ptr<InputPanel> make(QLineEdit *box);
    ~WaylandTextInput() override;
    WaylandTextInput(const WaylandTextInput &) = delete;
    WaylandTextInput &operator=(const WaylandTextInput &) = delete;

    void focusIn(Qt::InputMethodHints hints, const QRect &cursor) override;
    void open(Qt::InputMethodHints hints, const QRect &cursor) override;
    void close() override;

private:
    WaylandTextInput(QLineEdit *box, wl_display *display, wl_seat *seat)
        : box_(box), display_(display), seat_(seat)
    {
    }
    void globalsRead();
    // Tells the desktop what the program wants now, as far as it may.
    void update();
    // The box's content type, cursor and text, where changed; whether any was.
    bool sendState();
    void apply();
    void showPreedit(const QString &text, int cursor);

    static const wl_registry_listener globals;
    static const wl_callback_listener synced;
    static const zwp_text_input_v3_listener listener;

    QLineEdit *box_;
    wl_display *display_;
    wl_seat *seat_;
    wl_registry *registry_ = nullptr;
    wl_callback *sync_ = nullptr;
    zwp_text_input_manager_v3 *manager_ = nullptr;
    std::uint32_t managerName_ = 0; // version 3's, where offered
    QList<QByteArray> offered_;
    zwp_text_input_v3 *input_ = nullptr;

    // What the program wants, and what the desktop was told.
    bool focused_ = false;
    bool raise_ = false;
    Qt::InputMethodHints hints_;
    QRect cursor_;
    wl_surface *entered_ = nullptr;
    bool enabled_ = false;
    QByteArray sentText_;
    int sentCursor_ = -1;
    QRect sentRect_;
    std::uint32_t sentPurpose_ = ~0U;
    bool preeditShown_ = false;
    QMetaObject::Connection edited_;
    QMetaObject::Connection moved_;

    // What the desktop sends, applied at its "done".
    QString preedit_;
    int preeditCursor_ = -1;
    QString commit_;
    std::uint32_t deleteBefore_ = 0;
    std::uint32_t deleteAfter_ = 0;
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

const zwp_text_input_v3_listener WaylandTextInput::listener = {
    // enter, leave: the desktop's keyboard focus, for the window's surface.
    [](void *data, zwp_text_input_v3 *, wl_surface *surface) {
        auto *self = static_cast<WaylandTextInput *>(data);
        self->entered_ = surface;
        self->update();
    },
    [](void *data, zwp_text_input_v3 *, wl_surface *) {
        auto *self = static_cast<WaylandTextInput *>(data);
        // Disabled with the focus, as the protocol has it.
        self->entered_ = nullptr;
        self->enabled_ = false;
        self->showPreedit({}, -1);
    },
    // preedit_string, commit_string, delete_surrounding_text, done
    [](void *data, zwp_text_input_v3 *, const char *text, std::int32_t begin, std::int32_t) {
        auto *self = static_cast<WaylandTextInput *>(data);
        const QByteArray bytes(text ? text : "");
        self->preedit_ = QString::fromUtf8(bytes);
        self->preeditCursor_ = begin < 0 ? -1 : unitsIn(bytes, 0, begin, false);
    },
    [](void *data, zwp_text_input_v3 *, const char *text) {
        static_cast<WaylandTextInput *>(data)->commit_ = QString::fromUtf8(text ? text : "");
    },
    [](void *data, zwp_text_input_v3 *, std::uint32_t before, std::uint32_t after) {
        auto *self = static_cast<WaylandTextInput *>(data);
        self->deleteBefore_ = before;
        self->deleteAfter_ = after;
    },
    [](void *data, zwp_text_input_v3 *, std::uint32_t) {
        static_cast<WaylandTextInput *>(data)->apply();
    },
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
    // What the box holds, for the desktop to delete from or complete.
    made->edited_ = QObject::connect(box, &QLineEdit::textChanged, box,
                                     [self = made.get()] { self->update(); });
    made->moved_ = QObject::connect(box, &QLineEdit::cursorPositionChanged, box,
                                    [self = made.get()] { self->update(); });
    return made;
}

WaylandTextInput::~WaylandTextInput()
{
    QObject::disconnect(edited_);
    QObject::disconnect(moved_);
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
    // The desktop says "enter" for the focused window, and then it is used.
    wl_display_flush(display_);
}

void WaylandTextInput::focusIn(Qt::InputMethodHints hints, const QRect &cursor)
{
    focused_ = true;
    hints_ = hints;
    cursor_ = cursor;
    update();
}

void WaylandTextInput::open(Qt::InputMethodHints hints, const QRect &cursor)
{
    focused_ = raise_ = true;
    hints_ = hints;
    cursor_ = cursor;
    update();
}

void WaylandTextInput::close()
{
    focused_ = raise_ = false;
    showPreedit({}, -1);
    update();
}

void WaylandTextInput::update()
{
    if (!input_)
        return;
    const bool wanted = focused_ && entered_;
    if (wanted && (!enabled_ || raise_)) {
        // Enabled once it takes what the desktop sends; enabled again while
        // enabled, the child reached for it: GNOME brings its keyboard up.
        const int times = enabled_ ? 1 : raise_ ? 2 : 1;
        for (int time = 0; time < times; ++time) {
            // Enabling resets the desktop's copy of the state.
            zwp_text_input_v3_enable(input_);
            sentText_.clear();
            sentCursor_ = -1;
            sentRect_ = {};
            sentPurpose_ = ~0U;
            sendState();
            zwp_text_input_v3_commit(input_);
        }
        enabled_ = true;
        raise_ = false;
    } else if (wanted && enabled_) {
        if (sendState())
            zwp_text_input_v3_commit(input_);
    } else if (enabled_) {
        zwp_text_input_v3_disable(input_);
        zwp_text_input_v3_commit(input_);
        enabled_ = false;
    }
    wl_display_flush(display_);
}

bool WaylandTextInput::sendState()
{
    bool changed = false;
    if (const std::uint32_t purpose = purposeOf(hints_); purpose != sentPurpose_) {
        zwp_text_input_v3_set_content_type(input_, hintsOf(hints_), purpose);
        sentPurpose_ = purpose;
        changed = true;
    }
    if (cursor_.isValid() && cursor_ != sentRect_) {
        zwp_text_input_v3_set_cursor_rectangle(input_, cursor_.x(), cursor_.y(), cursor_.width(),
                                               cursor_.height());
        sentRect_ = cursor_;
        changed = true;
    }
    const QString text = box_->text();
    const QByteArray bytes = text.toUtf8();
    const int cursor = int(text.left(box_->cursorPosition()).toUtf8().size());
    // The protocol carries at most 4000 bytes of it; the box holds a few
    // digits, or what a key held down typed, which is then left out.
    if (bytes.size() <= 4000 && (bytes != sentText_ || cursor != sentCursor_)) {
        zwp_text_input_v3_set_surrounding_text(input_, bytes.constData(), cursor, cursor);
        zwp_text_input_v3_set_text_change_cause(input_,
                                                ZWP_TEXT_INPUT_V3_CHANGE_CAUSE_INPUT_METHOD);
        sentText_ = bytes;
        sentCursor_ = cursor;
        changed = true;
    }
    return changed;
}

void WaylandTextInput::showPreedit(const QString &text, int cursor)
{
    if (text.isEmpty() && !std::exchange(preeditShown_, false))
        return;
    QInputMethodEvent event = preeditEvent(text, cursor);
    QCoreApplication::sendEvent(box_, &event);
    preeditShown_ = !text.isEmpty();
}

void WaylandTextInput::apply()
{
    // Each "done" replaces the whole of what was pending.
    const QString preedit = std::exchange(preedit_, {});
    const int preeditCursor = std::exchange(preeditCursor_, -1);
    const QString commit = std::exchange(commit_, {});
    const std::uint32_t before = std::exchange(deleteBefore_, 0);
    const std::uint32_t after = std::exchange(deleteAfter_, 0);
    if (!enabled_ || !box_->hasFocus())
        return;

    QInputMethodEvent event = preeditEvent(preedit, preeditCursor);
    // What to delete around the cursor, in bytes of the text as the desktop
    // was told it.
    const QByteArray bytes = box_->text().toUtf8();
    const qsizetype at = box_->text().left(box_->cursorPosition()).toUtf8().size();
    const int unitsBefore = unitsIn(bytes, at, before, true);
    const int unitsAfter = unitsIn(bytes, at, after, false);
    event.setCommitString(commit, -unitsBefore, unitsBefore + unitsAfter);
    QCoreApplication::sendEvent(box_, &event);
    preeditShown_ = !preedit.isEmpty();
    update();
}

} // namespace

std::unique_ptr<InputPanel> desktopInputPanel(QLineEdit *box)
{
    return WaylandTextInput::make(box);
}
