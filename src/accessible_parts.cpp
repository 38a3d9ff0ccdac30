// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_parts.h"

#include "spoken.h"
#include "unit1.h"

#include <QAccessible>
#include <QLabel>

namespace accessible {

OffScreenPart::OffScreenPart(TForm1 *form) : form_(form)
{
}

// The form while it is whole, else none.
const TForm1 *OffScreenPart::form() const
{
    return isValid() ? static_cast<const TForm1 *>(form_.data()) : nullptr;
}

bool OffScreenPart::isValid() const
{
    // The parts read the form's labels, which are gone once the form is
    // being destroyed: Qt's interface for the form knows when that begins,
    // as it does for every widget it reads.
    if (!form_)
        return false;
    const QAccessibleInterface *window = QAccessible::queryAccessibleInterface(form_.data());
    return window && window->isValid();
}

QObject *OffScreenPart::object() const
{
    return nullptr;
}

QWindow *OffScreenPart::window() const
{
    return form() ? form()->windowHandle() : nullptr;
}

QAccessibleInterface *OffScreenPart::parent() const
{
    return form_ ? QAccessible::queryAccessibleInterface(form_.data()) : nullptr;
}

QAccessibleInterface *OffScreenPart::child(int) const
{
    return nullptr;
}

int OffScreenPart::childCount() const
{
    return 0;
}

int OffScreenPart::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *OffScreenPart::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface *OffScreenPart::focusChild() const
{
    return nullptr;
}

// Far outside every screen, so that no pointer and no review of the screen
// meets it: Orca 43 drops an object placed there, Orca 48 one so far away.
// (An empty rectangle Orca 48 takes for unknown, and reads it at the top
// of its review.)
QRect OffScreenPart::rect() const
{
    return {-20000, -20000, 1, 1};
}

void OffScreenPart::setText(QAccessible::Text, const QString &)
{
}

QAccessible::Role ScorePart::role() const
{
    return QAccessible::StatusBar;
}

QAccessible::State ScorePart::state() const
{
    return {};
}

QString ScorePart::text(QAccessible::Text t) const
{
    // No help text: the score is the name, which every reader reads, and
    // Narrator would read the same help text after it.
    if (!form() || t != QAccessible::Name)
        return {};
    QList<std::pair<QString, QString>> lines;
    for (const TForm1::ScoreLine &line : form()->scoreLines())
        lines.append({line.caption->text(), line.value->text()});
    return spoken::score(lines);
}

QAccessible::Role ResultPart::role() const
{
    // A role Orca names no word for: the result is heard as it is.
    return QAccessible::Client;
}

QAccessible::State ResultPart::state() const
{
    QAccessible::State state;
    state.focusable = true;
    state.focused = focusTaken_ && form() && form()->hasFocus();
    // It draws nothing: a review of the screen, which reads the controls
    // that show the result, passes it by even while it stands where they are.
    state.offscreen = true;
    return state;
}

QRect ResultPart::rect() const
{
    QRect shown;
    const QList<QWidget *> showing = state().focused ? form()->resultShownIn() : QList<QWidget *>();
    for (const QWidget *widget : showing)
        if (widget->isVisible())
            shown |= QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return shown.isEmpty() ? OffScreenPart::rect() : shown;
}

QString ResultPart::text(QAccessible::Text t) const
{
    return form() && t == QAccessible::Name ? form()->result() : QString();
}

} // namespace accessible
