// SPDX-License-Identifier: GPL-3.0-or-later
// The answer box's side of a text input of Wayland's version 3, apart from
// the wire (input_panel_wayland.cpp puts it there): what the desktop is
// told of the box, and what is done with what it sends, as the protocol
// has it.
//  - Each commit is counted; a "done" whose serial is not that count is
//    still applied, but answered with no state of its own.
//  - The text around the cursor goes with its cause: the input method's
//    where it came from what the desktop sent, another's where the child
//    or the program changed it (a new exercise, a check).
//  - Deletes count bytes of the text as last sent, whole letters only.
//  - What the desktop is composing goes when it leaves, when the box is
//    left, and when the box is changed from elsewhere.
//  - Strings that are not UTF-8 are dropped.
#pragma once

#include "input_panel.h"

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <cstdint>

class QLineEdit;

class TextInputSession final : public InputPanel
{
public:
    // The protocol's requests, as the wire sends them; commit() ends each
    // batch and sends it on.
    class Requests
    {
    public:
        virtual ~Requests() = default;
        virtual void enable() = 0;
        virtual void disable() = 0;
        virtual void setContentType(Qt::InputMethodHints hints) = 0;
        virtual void setCursorRectangle(const QRect &rect) = 0;
        // CURSOR counts bytes of TEXT.
        virtual void setSurroundingText(const QByteArray &text, int cursor, bool byInputMethod) = 0;
        virtual void commit() = 0;
    };

    // At most this much of the text around the cursor is sent.
    static constexpr qsizetype surroundingLimit = 4000;

    TextInputSession(QLineEdit *box, Requests *requests);
    ~TextInputSession() override;
    TextInputSession(const TextInputSession &) = delete;
    TextInputSession &operator=(const TextInputSession &) = delete;

    void focusIn(Qt::InputMethodHints hints, const QRect &cursor) override;
    void open(Qt::InputMethodHints hints, const QRect &cursor) override;
    void close() override;

    // What the desktop sends; the last four wait for "done".
    void entered();
    void left();
    void preeditString(const QByteArray &text, std::int32_t cursorBegin);
    void commitString(const QByteArray &text);
    void deleteSurroundingText(std::uint32_t before, std::uint32_t after);
    void done(std::uint32_t serial);

private:
    // Tells the desktop what the program wants now, as far as it may.
    void update();
    // The box's content type, cursor and text, where changed; whether any was.
    bool sendState();
    void commit();
    void edited();
    void showPreedit(const QString &text, int cursor);

    QPointer<QLineEdit> box_;
    Requests *requests_;
    QMetaObject::Connection edited_;
    QMetaObject::Connection moved_;

    // What the program wants, and what the desktop was told.
    bool focused_ = false;
    bool raise_ = false;
    Qt::InputMethodHints hints_;
    QRect cursor_;
    bool entered_ = false;
    bool enabled_ = false;
    std::uint32_t commits_ = 0;
    bool applying_ = false;
    bool byInputMethod_ = false;
    QByteArray sentText_;
    int sentCursor_ = -1;
    QRect sentRect_;
    Qt::InputMethodHints sentHints_;
    bool hintsSent_ = false;
    bool preeditShown_ = false;

    // What the desktop sends, applied at its "done".
    QString preedit_;
    int preeditCursor_ = -1;
    QString commit_;
    std::uint32_t deleteBefore_ = 0;
    std::uint32_t deleteAfter_ = 0;
};
