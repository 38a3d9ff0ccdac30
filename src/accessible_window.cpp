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

// Where Qt draws the window's frame itself (on Wayland), the window is its
// frame: a desktop's magnifier counts each control's place within the
// window from the frame's corner, and the bridge counts it from here.
// Without it every control would be aimed a title bar too high.
QRect WindowInterface::rect() const
{
    const QRect client = QAccessibleWidget::rect();
    const QWindow *window = widget()->windowHandle();
    if (!window || !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return client;
    return client.marginsAdded(window->frameMargins());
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
