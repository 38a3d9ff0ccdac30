// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows build, with Qt linked in whole: Narrator reads a control's
// help text, not its description, so the answer box's and the start
// button's help text repeats the description that carries the lesson.
#include "accessible_platform.h"

#include <QAccessible>
#include <QtWidgets/private/qaccessiblewidgetfactory_p.h>

namespace accessible {

namespace {

// A control as Qt's widget factory makes it, with the help text repeating
// the description. Everything else is the factory's interface, so the
// control behaves for a screen reader exactly as without this.
class HelpFromDescription : public QAccessibleInterface
{
public:
    explicit HelpFromDescription(QAccessibleInterface *inner) : inner_(inner) {}

    bool isValid() const override { return inner_->isValid(); }
    QObject *object() const override { return inner_->object(); }
    QWindow *window() const override { return inner_->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return inner_->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return inner_->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return inner_->childAt(x, y); }
    QAccessibleInterface *parent() const override { return inner_->parent(); }
    QAccessibleInterface *child(int index) const override { return inner_->child(index); }
    int childCount() const override { return inner_->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return inner_->indexOfChild(child);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Help)
            return inner_->object()->property(lessonControlKey).toBool()
                     ? inner_->text(QAccessible::Description)
                     : QString();
        return inner_->text(t);
    }
    void setText(QAccessible::Text t, const QString &text) override { inner_->setText(t, text); }
    QRect rect() const override { return inner_->rect(); }
    QAccessible::Role role() const override { return inner_->role(); }
    QAccessible::State state() const override { return inner_->state(); }
    QColor foregroundColor() const override { return inner_->foregroundColor(); }
    QColor backgroundColor() const override { return inner_->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return inner_->interface_cast(type);
    }
    void virtual_hook(int id, void *data) override { inner_->virtual_hook(id, data); }

private:
    // Never deleted: only Qt's cache may delete an interface, and the one
    // wrapped is not in it. There is one for each of the form's boxes and
    // buttons, which live as long as the program.
    QAccessibleInterface *inner_;
};

// Every box and button is wrapped, whenever Qt first makes its interface
// (perhaps before the form has marked its lesson controls); which of them
// repeat their description is asked at each reading. The program has one
// window, the form.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (object->inherits("QLineEdit") || object->inherits("QPushButton"))
        if (QAccessibleInterface *inner = qAccessibleFactory(className, object))
            return new HelpFromDescription(inner);
    return nullptr;
}

} // namespace

void installHelpFromDescription()
{
    QAccessible::installFactory(factory);
}

} // namespace accessible
