// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_window.h"

#include "accessible_parts.h"
#include "accessible_ways.h"
#include "unit1.h"

#include <QGuiApplication>
#include <QWindow>

namespace accessible {

WindowInterface::WindowInterface(TForm1 *form) : QAccessibleWidget(form, QAccessible::Window)
{
    if (ways().namesCarryLesson)
        parts_.append(QAccessible::registerAccessibleInterface(new ResultPart(form)));
    parts_.append(QAccessible::registerAccessibleInterface(new ScorePart(form)));
}

WindowInterface::~WindowInterface()
{
    for (const QAccessible::Id id : std::as_const(parts_))
        QAccessible::deleteAccessibleInterface(id);
}

int WindowInterface::childCount() const
{
    return QAccessibleWidget::childCount() + int(parts_.size());
}

QAccessibleInterface *WindowInterface::child(int index) const
{
    const int widgets = QAccessibleWidget::childCount();
    if (index >= widgets && index - widgets < parts_.size())
        return QAccessible::accessibleInterface(parts_.at(index - widgets));
    return QAccessibleWidget::child(index);
}

int WindowInterface::indexOfChild(const QAccessibleInterface *child) const
{
    for (qsizetype part = 0; part < parts_.size(); ++part)
        if (QAccessible::accessibleInterface(parts_.at(part)) == child)
            return QAccessibleWidget::childCount() + int(part);
    return QAccessibleWidget::indexOfChild(child);
}

// The parts are never under the pointer, even where the result stands.
QAccessibleInterface *WindowInterface::childAt(int x, int y) const
{
    QAccessibleInterface *hit = QAccessibleWidget::childAt(x, y);
    return hit && !hit->object() ? nullptr : hit;
}

// On Wayland the window is its surface, the frame Qt draws there included:
// the desktop counts places from that corner, and Qt's bridge counts each
// control's place within the window from the window's.
QRect WindowInterface::rect() const
{
    const QWindow *window = widget()->windowHandle();
    if (window && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return window->frameGeometry();
    return QAccessibleWidget::rect();
}

QAccessibleInterface *WindowInterface::scorePart() const
{
    return QAccessible::accessibleInterface(parts_.last());
}

ResultPart *WindowInterface::resultPart() const
{
    if (parts_.size() < 2)
        return nullptr;
    return static_cast<ResultPart *>(QAccessible::accessibleInterface(parts_.first()));
}

} // namespace accessible
