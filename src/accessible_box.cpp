// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_box.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QValidator>

namespace accessible {

BoxInterface::BoxInterface(QLineEdit *box) : QAccessibleWidget(box, QAccessible::EditableText)
{
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

QLineEdit *BoxInterface::box() const
{
    return static_cast<QLineEdit *>(widget());
}

// A password's letters are never told, only how many there are.
bool BoxInterface::shown() const
{
    return box()->echoMode() == QLineEdit::Normal;
}

void *BoxInterface::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString BoxInterface::text(QAccessible::Text t) const
{
    QString out;
    if (t == QAccessible::Value && box()->echoMode() != QLineEdit::NoEcho)
        out = box()->displayText();
    if (out.isEmpty())
        out = QAccessibleWidget::text(t);
    if (out.isEmpty() && t == QAccessible::Description)
        out = box()->placeholderText();
    return out;
}

void BoxInterface::setText(QAccessible::Text t, const QString &text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    QString wanted = text;
    int position = 0;
    if (box()->validator()
        && box()->validator()->validate(wanted, position) != QValidator::Acceptable)
        return;
    box()->setText(wanted);
}

QAccessible::State BoxInterface::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = true;
    state.readOnly = box()->isReadOnly();
    state.passwordEdit = box()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
}

void BoxInterface::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0)
        return;
    // -1 at both ends where nothing is selected.
    *startOffset = box()->selectionStart();
    *endOffset = *startOffset + int(box()->selectedText().size());
}

int BoxInterface::selectionCount() const
{
    return box()->hasSelectedText() ? 1 : 0;
}

void BoxInterface::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void BoxInterface::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        box()->deselect();
}

void BoxInterface::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        box()->setSelection(startOffset, endOffset - startOffset);
}

int BoxInterface::cursorPosition() const
{
    return box()->cursorPosition();
}

void BoxInterface::setCursorPosition(int position)
{
    box()->setCursorPosition(position);
}

QString BoxInterface::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset || !shown())
        return {};
    return box()->text().mid(startOffset, endOffset - startOffset);
}

// -2 is the caret, as the bridges ask for it.
QString BoxInterface::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                       int *startOffset, int *endOffset) const
{
    if (!shown()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return QAccessibleTextInterface::textBeforeOffset(offset == -2 ? cursorPosition() : offset,
                                                      boundaryType, startOffset, endOffset);
}

QString BoxInterface::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                      int *startOffset, int *endOffset) const
{
    if (!shown()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return QAccessibleTextInterface::textAfterOffset(offset == -2 ? cursorPosition() : offset,
                                                     boundaryType, startOffset, endOffset);
}

QString BoxInterface::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                   int *startOffset, int *endOffset) const
{
    if (!shown()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    const int at = offset == -2 ? cursorPosition() : offset;
    // After the last character there is no word nor sentence; Qt 6.4's
    // own search for one there never returns, and the caret stands there
    // whenever the child has typed.
    if (at == characterCount()
        && (boundaryType == QAccessible::WordBoundary
            || boundaryType == QAccessible::SentenceBoundary)) {
        *startOffset = *endOffset = at;
        return {};
    }
    return QAccessibleTextInterface::textAtOffset(at, boundaryType, startOffset, endOffset);
}

int BoxInterface::characterCount() const
{
    return int(box()->text().size());
}

// Measured from where the box draws its caret, which it tells an input
// method: a rectangle around the caret's line, as wide on each side of it
// as the caret is. Each character stands its own advance from there; at
// the end of the text, the caret itself.
QRect BoxInterface::characterRect(int offset) const
{
    const QString text = box()->displayText();
    if (offset < 0 || offset > text.size())
        return {};
    const QRect around = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int caret = box()->cursorPosition();
    const QFontMetrics metrics(box()->font());
    int x = around.left() + around.width() / 2;
    if (offset >= caret)
        x += metrics.horizontalAdvance(text.mid(caret, offset - caret));
    else
        x -= metrics.horizontalAdvance(text.mid(offset, caret - offset));
    const int width = offset < text.size()
                        ? metrics.horizontalAdvance(text.at(offset))
                        : box()->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, box());
    const QRect drawn(x, around.top(), qMax(width, 1), around.height());
    // Told as every other control's place: Orca's review of the screen
    // lines the text up with the labels beside it by these.
    return {box()->mapToGlobal(drawn.topLeft()), drawn.size()};
}

int BoxInterface::offsetAtPoint(const QPoint &point) const
{
    return box()->cursorPositionAt(box()->mapFromGlobal(point));
}

void BoxInterface::scrollToSubstring(int startIndex, int endIndex)
{
    box()->setCursorPosition(endIndex);
    box()->setCursorPosition(startIndex);
}

// A line edit's text has no attributes of its own.
QString BoxInterface::attributes(int offset, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = offset;
    return {};
}

void BoxInterface::deleteText(int startOffset, int endOffset)
{
    box()->setText(box()->text().remove(startOffset, endOffset - startOffset));
}

void BoxInterface::insertText(int offset, const QString &text)
{
    box()->setText(box()->text().insert(offset, text));
}

void BoxInterface::replaceText(int startOffset, int endOffset, const QString &text)
{
    box()->setText(box()->text().replace(startOffset, endOffset - startOffset, text));
}

} // namespace accessible
