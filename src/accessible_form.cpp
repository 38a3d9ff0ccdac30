// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_form.h"

#include "spoken.h"
#include "unit1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

namespace accessible {

namespace {

// Stands for the score in the accessible tree: a plain object, so that Qt
// keeps its interface as it keeps every other (made on demand, dropped with
// the window), and not a widget, so that it draws nothing.
class ScoreStatus : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
};

class ScoreStatusInterface : public QAccessibleInterface
{
public:
    ScoreStatusInterface(ScoreStatus *status, TForm1 *form) : status_(status), form_(form) {}

    bool isValid() const override { return form_ != nullptr; }
    QObject *object() const override { return status_; }
    QWindow *window() const override { return form_ ? form_->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(form_);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::StatusBar; }
    QAccessible::State state() const override { return {}; }
    // Far outside every screen, so that no pointer and no review of the
    // screen meets it: Orca 43 drops an object placed there, Orca 48 one so
    // far away. (An empty rectangle Orca 48 takes for unknown, and reads the
    // score at the top of its review.)
    QRect rect() const override { return {-20000, -20000, 1, 1}; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!form_ || t != QAccessible::Name)
            return {};
        const TForm1 &f = *form_;
        return spoken::score({{f.Label10->text(), f.Label6->text()},
                              {f.Label11->text(), f.Label7->text()},
                              {f.Label12->text(), f.Label8->text()},
                              {f.Label13->text(), f.Label9->text()}});
    }

private:
    ScoreStatus *status_;
    QPointer<TForm1> form_;
};

// The main window: a frame with the form's controls and, last, the score.
class FormInterface : public QAccessibleWidget
{
public:
    explicit FormInterface(TForm1 *form)
        : QAccessibleWidget(form, QAccessible::Window),
          status_(form->findChild<ScoreStatus *>(QString(), Qt::FindDirectChildrenOnly))
    {
        if (!status_)
            status_ = new ScoreStatus(form);
    }

    int childCount() const override { return QAccessibleWidget::childCount() + 1; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(status_);
        return QAccessibleWidget::child(index);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child && child->object() == status_)
            return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    ScoreStatus *status_;
};

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TForm1"))
        return new FormInterface(static_cast<TForm1 *>(object));
    if (auto *status = qobject_cast<ScoreStatus *>(object))
        if (auto *form = qobject_cast<TForm1 *>(status->parent()))
            return new ScoreStatusInterface(status, form);
    return nullptr;
}

} // namespace

void install()
{
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
}

void shownAnew(QWidget *widget)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent gone(widget, QAccessible::ObjectDestroyed);
    QAccessible::updateAccessibility(&gone);
    QAccessible::deleteAccessibleInterface(
        QAccessible::uniqueId(QAccessible::queryAccessibleInterface(widget)));
    QAccessibleEvent created(widget, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&created);
}

void scoreChanged(QWidget *form)
{
    if (!QAccessible::isActive())
        return;
    if (auto *status = form->findChild<ScoreStatus *>(QString(), Qt::FindDirectChildrenOnly)) {
        QAccessibleEvent event(status, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace accessible

#include "accessible_form.moc"
