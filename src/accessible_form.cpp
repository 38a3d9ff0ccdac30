// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_form.h"

#include "accessible_platform.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace accessible {

namespace {

// Parts of the window in the accessible tree that are no widgets: plain
// objects, so that Qt keeps their interfaces as it keeps every other (made
// on demand, dropped with the window), and draw nothing.
class ScoreStatus : public QObject
{
    Q_OBJECT

public:
    ScoreStatus(QWidget *form, ScoreText score) : QObject(form), score(std::move(score)) {}
    const ScoreText score;
};

class CheckResult : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    QString text;
    QList<QPointer<QWidget>> shownIn;
    bool focused = false;
};

// What the form holds of the parts: the score's status bar from the start,
// the result once there is one.
ScoreStatus *statusOf(const QObject *form)
{
    return form ? form->findChild<ScoreStatus *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

CheckResult *resultOf(QWidget *form)
{
    auto *result = form->findChild<CheckResult *>(QString(), Qt::FindDirectChildrenOnly);
    return result ? result : new CheckResult(form);
}

class OffScreenInterface : public QAccessibleInterface
{
public:
    OffScreenInterface(QObject *part, QWidget *form) : part_(part), form_(form) {}

    bool isValid() const override { return form_ != nullptr; }
    QObject *object() const override { return part_; }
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
    // Far outside every screen, so that no pointer and no review of the
    // screen meets it: Orca 43 drops an object placed there, Orca 48 one so
    // far away. (An empty rectangle Orca 48 takes for unknown, and reads it
    // at the top of its review.)
    QRect rect() const override { return {-20000, -20000, 1, 1}; }
    void setText(QAccessible::Text, const QString &) override {}

protected:
    const QWidget *form() const { return form_; }

private:
    QObject *part_;
    QPointer<QWidget> form_;
};

class ScoreStatusInterface : public OffScreenInterface
{
public:
    ScoreStatusInterface(ScoreStatus *status, QWidget *form)
        : OffScreenInterface(status, form), status_(status)
    {
    }

    QAccessible::Role role() const override { return QAccessible::StatusBar; }
    QAccessible::State state() const override { return {}; }

    QString text(QAccessible::Text t) const override
    {
        // No help text: the score is the name, which every reader reads,
        // and Narrator would read the same help text after it.
        if (!form() || t != QAccessible::Name)
            return {};
        return status_->score();
    }

private:
    ScoreStatus *status_;
};

class CheckResultInterface : public OffScreenInterface
{
public:
    CheckResultInterface(CheckResult *result, QWidget *form)
        : OffScreenInterface(result, form), result_(result)
    {
    }

    QAccessible::Role role() const override { return QAccessible::Client; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        // Focused while the window holds the keyboard focus it took at the check.
        state.focused = result_->focused && form() && form()->hasFocus();
        // It draws nothing: a review of the screen, which reads the
        // controls that show the result, passes it by even while it stands
        // where they are.
        state.offscreen = true;
        return state;
    }
    QRect rect() const override
    {
        // Where the result shows while it has the focus, so that a
        // magnifier following the focus brings verdict, solution and face
        // into view; elsewhere out of the pointer's way.
        QRect shown;
        if (state().focused)
            for (const QPointer<QWidget> &widget : result_->shownIn)
                if (widget && widget->isVisible())
                    shown |= QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        if (shown.isEmpty())
            return OffScreenInterface::rect();
        // Where Qt draws the window's frame itself (on Wayland), the
        // desktop's magnifier counts the place within the window from the
        // frame's corner, not the client area's as Qt tells it: it would aim
        // a title bar too high. Nothing else reads this place.
        const QWindow *window = form() ? form()->windowHandle() : nullptr;
        if (window && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            shown.translate(window->frameMargins().left(), window->frameMargins().top());
        return shown;
    }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? result_->text : QString();
    }

private:
    CheckResult *result_;
};

// The main window: a frame with the form's controls and, last, the parts
// that are no widgets.
class FormInterface : public QAccessibleWidget
{
public:
    explicit FormInterface(QWidget *form) : QAccessibleWidget(form, QAccessible::Window)
    {
        if (namesCarryLesson)
            parts_.append(resultOf(form));
        parts_.append(statusOf(form));
    }

    int childCount() const override { return QAccessibleWidget::childCount() + parts_.size(); }

    QAccessibleInterface *child(int index) const override
    {
        const int widgets = QAccessibleWidget::childCount();
        if (index >= widgets && index - widgets < parts_.size())
            return QAccessible::queryAccessibleInterface(parts_.at(index - widgets));
        return QAccessibleWidget::child(index);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const qsizetype part = child ? parts_.indexOf(child->object()) : -1;
        if (part >= 0)
            return QAccessibleWidget::childCount() + int(part);
        return QAccessibleWidget::indexOfChild(child);
    }

    // The parts that are no widgets are never under the pointer.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        QAccessibleInterface *hit = QAccessibleWidget::childAt(x, y);
        return hit && parts_.contains(hit->object()) ? nullptr : hit;
    }

    QString text(QAccessible::Text t) const override
    {
        if (helpRepeatsDescription && t == QAccessible::Help)
            return QAccessibleWidget::text(QAccessible::Description);
        return QAccessibleWidget::text(t);
    }

private:
    QList<QObject *> parts_;
};

// An attached form is the widget that holds a score's status bar.
QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (object->isWidgetType() && statusOf(object))
        return new FormInterface(static_cast<QWidget *>(object));
    if (auto *status = qobject_cast<ScoreStatus *>(object))
        return new ScoreStatusInterface(status, static_cast<QWidget *>(status->parent()));
    if (auto *result = qobject_cast<CheckResult *>(object))
        return new CheckResultInterface(result, static_cast<QWidget *>(result->parent()));
    return nullptr;
}

} // namespace

void install()
{
    static const bool installed
        = (QAccessible::installFactory(factory), installHelpFromDescription(), true);
    Q_UNUSED(installed);
}

void attach(QWidget *form, ScoreText score)
{
    new ScoreStatus(form, std::move(score));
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
    QAccessibleEvent event(statusOf(form), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void setResult(QWidget *form, const QString &result, const QList<QWidget *> &shownIn)
{
    if (!namesCarryLesson) {
        form->setAccessibleDescription(result);
        return;
    }
    auto *part = resultOf(form);
    part->text = result;
    part->shownIn.clear();
    for (QWidget *widget : shownIn)
        part->shownIn.append(widget);
    part->focused = false;
    if (QAccessible::isActive()) {
        QAccessibleEvent event(part, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void resultTakesFocus(QWidget *form)
{
    if (!namesCarryLesson)
        return;
    auto *part = resultOf(form);
    part->focused = true;
    if (QAccessible::isActive()) {
        QAccessibleEvent event(part, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace accessible

#include "accessible_form.moc"
