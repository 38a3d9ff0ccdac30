// SPDX-License-Identifier: GPL-3.0-or-later
// Parts of the window in a screen reader's tree that are no widgets: the
// score as a status bar, so that it can be asked for at any time, and,
// under Orca, the result of the last check. They draw nothing; the window's
// interface makes and owns them, and Qt keeps them by id.
#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

class TForm1;

namespace accessible {

class OffScreenPart : public QAccessibleInterface
{
public:
    explicit OffScreenPart(TForm1 *form);

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    QRect rect() const override;
    void setText(QAccessible::Text t, const QString &text) override;

protected:
    const TForm1 *form() const;

private:
    // Kept as a widget: while it is being destroyed it is no TForm1 any more.
    QPointer<QWidget> form_;
};

// "Próbálkozások száma 2. Jó válaszok száma 1. ..."
class ScorePart : public OffScreenPart
{
public:
    using OffScreenPart::OffScreenPart;

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
};

// The result of the last check: focused once the window took the keyboard
// focus at the check (takeFocus) for as long as it holds it, and then
// where the result shows, so that a magnifier following the focus shows it.
class ResultPart : public OffScreenPart
{
public:
    using OffScreenPart::OffScreenPart;

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QRect rect() const override;
    QString text(QAccessible::Text t) const override;

    void takeFocus() { focusTaken_ = true; }
    void giveUpFocus() { focusTaken_ = false; }

private:
    bool focusTaken_ = false;
};

} // namespace accessible
