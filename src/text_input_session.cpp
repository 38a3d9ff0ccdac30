// SPDX-License-Identifier: GPL-3.0-or-later
#include "text_input_session.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStringDecoder>
#include <QTextCharFormat>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

bool continues(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

// The protocol's offsets count UTF-8 bytes; Qt's, UTF-16 units. The units
// of the whole letters among the BYTES bytes that end (BEFORE) or begin at
// byte AT of TEXT: a letter cut by either edge is left out.
int unitsIn(const QByteArray &text, qsizetype at, qsizetype bytes, bool before)
{
    at = std::clamp<qsizetype>(at, 0, text.size());
    bytes = std::clamp<qsizetype>(bytes, 0, text.size());
    qsizetype from = before ? std::max<qsizetype>(0, at - bytes) : at;
    qsizetype to = before ? at : std::min(text.size(), at + bytes);
    while (from < to && continues(text.at(from)))
        ++from;
    while (to > from && to < text.size() && continues(text.at(to)))
        --to;
    return int(QString::fromUtf8(text.mid(from, to - from)).size());
}

std::optional<QString> fromUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The text around the cursor, at most the protocol's limit, cut between
// letters, and the cursor's byte in it.
std::pair<QByteArray, int> around(const QString &text, int cursor)
{
    QByteArray before = text.left(cursor).toUtf8();
    QByteArray after = text.mid(cursor).toUtf8();
    const qsizetype limit = TextInputSession::surroundingLimit;
    if (before.size() + after.size() > limit) {
        const qsizetype afterShare = std::min(after.size(), limit / 2);
        qsizetype from = before.size() - std::min(before.size(), limit - afterShare);
        while (from < before.size() && continues(before.at(from)))
            ++from;
        before = before.mid(from);
        qsizetype kept = std::min(after.size(), limit - before.size());
        while (kept > 0 && kept < after.size() && continues(after.at(kept)))
            --kept;
        after.truncate(kept);
    }
    return {before + after, int(before.size())};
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

} // namespace

TextInputSession::TextInputSession(QLineEdit *box, Requests *requests)
    : box_(box), requests_(requests)
{
    edited_ = QObject::connect(box, &QLineEdit::textChanged, box, [this] { edited(); });
    moved_ = QObject::connect(box, &QLineEdit::cursorPositionChanged, box, [this] { edited(); });
}

TextInputSession::~TextInputSession()
{
    QObject::disconnect(edited_);
    QObject::disconnect(moved_);
}

void TextInputSession::focusIn(Qt::InputMethodHints hints, const QRect &cursor)
{
    focused_ = true;
    hints_ = hints;
    cursor_ = cursor;
    update();
}

void TextInputSession::open(Qt::InputMethodHints hints, const QRect &cursor)
{
    raise_ = true;
    focusIn(hints, cursor);
}

void TextInputSession::close()
{
    focused_ = raise_ = false;
    showPreedit({}, -1);
    update();
}

void TextInputSession::entered()
{
    entered_ = true;
    update();
}

void TextInputSession::left()
{
    // Disabled with the focus, as the protocol has it; what was pending and
    // what was being composed go with it.
    entered_ = enabled_ = false;
    preedit_.clear();
    preeditCursor_ = -1;
    commit_.clear();
    deleteBefore_ = deleteAfter_ = 0;
    showPreedit({}, -1);
}

void TextInputSession::preeditString(const QByteArray &text, std::int32_t cursorBegin)
{
    const std::optional<QString> decoded = fromUtf8(text);
    preedit_ = decoded.value_or(QString());
    preeditCursor_ = !decoded || cursorBegin < 0 ? -1 : unitsIn(text, 0, cursorBegin, false);
}

void TextInputSession::commitString(const QByteArray &text)
{
    commit_ = fromUtf8(text).value_or(QString());
}

void TextInputSession::deleteSurroundingText(std::uint32_t before, std::uint32_t after)
{
    deleteBefore_ = before;
    deleteAfter_ = after;
}

void TextInputSession::done(std::uint32_t serial)
{
    // Each "done" replaces the whole of what was pending.
    const QString preedit = std::exchange(preedit_, {});
    const int preeditCursor = std::exchange(preeditCursor_, -1);
    const QString commit = std::exchange(commit_, {});
    const std::uint32_t before = std::exchange(deleteBefore_, 0);
    const std::uint32_t after = std::exchange(deleteAfter_, 0);
    if (!enabled_ || !box_ || !box_->hasFocus())
        return;

    // What to delete is counted in the text as the desktop was last told
    // it, and taken from around the box's cursor.
    const int at = box_->cursorPosition();
    const int unitsBefore = std::min(unitsIn(sentText_, sentCursor_, before, true), at);
    const int unitsAfter
        = std::min(unitsIn(sentText_, sentCursor_, after, false), int(box_->text().size()) - at);
    QInputMethodEvent event = preeditEvent(preedit, preeditCursor);
    event.setCommitString(commit, -unitsBefore, unitsBefore + unitsAfter);
    applying_ = true;
    QCoreApplication::sendEvent(box_, &event);
    applying_ = false;
    preeditShown_ = !preedit.isEmpty();
    // Sent before the desktop had the program's last commit: applied, but
    // the program's state is not answered from it.
    if (serial != commits_)
        return;
    byInputMethod_ = true;
    update();
    byInputMethod_ = false;
}

void TextInputSession::edited()
{
    if (applying_)
        return;
    // Changed by the child or the program: what the desktop was composing
    // belongs to the text that is gone.
    showPreedit({}, -1);
    update();
}

void TextInputSession::update()
{
    if (!box_)
        return;
    const bool wanted = focused_ && entered_;
    if (wanted && (!enabled_ || raise_)) {
        // Enabled once it takes what the desktop sends; enabled again while
        // enabled, the child reached for it: GNOME brings its keyboard up.
        const int times = !enabled_ && raise_ ? 2 : 1;
        for (int time = 0; time < times; ++time) {
            // Enabling resets the desktop's copy of the state.
            requests_->enable();
            sentText_.clear();
            sentCursor_ = -1;
            sentRect_ = {};
            hintsSent_ = false;
            sendState();
            commit();
        }
        enabled_ = true;
        raise_ = false;
    } else if (wanted && enabled_) {
        if (sendState())
            commit();
    } else if (enabled_) {
        requests_->disable();
        commit();
        enabled_ = false;
    }
}

bool TextInputSession::sendState()
{
    bool changed = false;
    if (!hintsSent_ || hints_ != sentHints_) {
        requests_->setContentType(hints_);
        sentHints_ = hints_;
        hintsSent_ = changed = true;
    }
    if (cursor_.isValid() && cursor_ != sentRect_) {
        requests_->setCursorRectangle(cursor_);
        sentRect_ = cursor_;
        changed = true;
    }
    const auto [text, cursor] = around(box_->text(), box_->cursorPosition());
    if (text != sentText_ || cursor != sentCursor_) {
        requests_->setSurroundingText(text, cursor, byInputMethod_);
        sentText_ = text;
        sentCursor_ = cursor;
        changed = true;
    }
    return changed;
}

void TextInputSession::commit()
{
    requests_->commit();
    ++commits_;
}

void TextInputSession::showPreedit(const QString &text, int cursor)
{
    if (!box_ || (text.isEmpty() && !std::exchange(preeditShown_, false)))
        return;
    QInputMethodEvent event = preeditEvent(text, cursor);
    applying_ = true;
    QCoreApplication::sendEvent(box_, &event);
    applying_ = false;
    preeditShown_ = !text.isEmpty();
}
