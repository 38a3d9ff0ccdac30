// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a screen reader sees it: a frame, so that its title
// can be asked for, with the form's controls and, after them, the parts
// that are no widgets (accessible_parts.h). Made for the form's class by
// the layer's factory (accessible.cpp), as Qt's own makes its widgets'.
#pragma once

#include <QAccessibleWidget>

class TForm1;

namespace accessible {

class ResultPart;

class WindowInterface : public QAccessibleWidget
{
public:
    explicit WindowInterface(TForm1 *form);
    ~WindowInterface() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QRect rect() const override;

    QAccessibleInterface *scorePart() const;
    // Null where the result is the window's description (accessible_ways.h).
    ResultPart *resultPart() const;

private:
    // In the order they follow the controls; their ids in Qt's cache.
    QList<QAccessible::Id> parts_;
};

} // namespace accessible
