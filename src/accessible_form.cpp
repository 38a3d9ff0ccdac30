// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_form.h"

#include "spoken.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#if KELMARO_HELP_FROM_WIDGET_FACTORY
#include <QtWidgets/private/qaccessiblewidgetfactory_p.h>
#endif

namespace accessible {

namespace {

// Windows' own reader, Narrator, reads a control's help text and not its
// description, so there the help text repeats it. Orca reads both, one
// after the other: elsewhere the help text stays empty. Orca writes names
// alone to a braille display, so under it the names carry the lesson.
#ifdef Q_OS_WIN
constexpr bool helpRepeatsDescription = true;
constexpr bool namesCarryLesson = false;
#else
constexpr bool helpRepeatsDescription = false;
constexpr bool namesCarryLesson = true;
#endif

// The name a control had from the form, kept the first time its lesson is
// set: what it returns to once the lesson has been told.
constexpr char ownNameKey[] = "kelmaroOwnAccessibleName";

// The main windows attached, with what their interfaces read from them.
struct Attached {
    ScoreText score;
    QList<QPointer<QWidget>> lessonControls;
};

QHash<const QObject *, Attached> &attachedForms()
{
    static QHash<const QObject *, Attached> forms;
    return forms;
}

const Attached *attachedTo(const QObject *form)
{
    const auto found = attachedForms().constFind(form);
    return found == attachedForms().cend() ? nullptr : &*found;
}

// Parts of the window in the accessible tree that are no widgets: plain
// objects, so that Qt keeps their interfaces as it keeps every other (made
// on demand, dropped with the window), and draw nothing.
class ScoreStatus : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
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

template<class Part>
Part *partOf(QWidget *form)
{
    auto *part = form->findChild<Part *>(QString(), Qt::FindDirectChildrenOnly);
    return part ? part : new Part(form);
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
    ScoreStatusInterface(ScoreStatus *status, QWidget *form, ScoreText score)
        : OffScreenInterface(status, form), score_(std::move(score))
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
        return score_();
    }

private:
    ScoreText score_;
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
            parts_.append(partOf<CheckResult>(form));
        parts_.append(partOf<ScoreStatus>(form));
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

#if KELMARO_HELP_FROM_WIDGET_FACTORY
// The controls whose description carries the lesson, as the form named
// them when it was attached.
bool carriesLesson(QObject *object)
{
    for (const Attached &form : std::as_const(attachedForms()))
        for (const QPointer<QWidget> &control : form.lessonControls)
            if (control == object)
                return true;
    return false;
}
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
            return carriesLesson(inner_->object()) ? inner_->text(QAccessible::Description)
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

#endif

QAccessibleInterface *factory([[maybe_unused]] const QString &className, QObject *object)
{
    if (attachedTo(object))
        return new FormInterface(static_cast<QWidget *>(object));
    if (auto *status = qobject_cast<ScoreStatus *>(object))
        if (const Attached *form = attachedTo(status->parent()))
            return new ScoreStatusInterface(status, static_cast<QWidget *>(status->parent()),
                                            form->score);
    if (auto *result = qobject_cast<CheckResult *>(object))
        if (attachedTo(result->parent()))
            return new CheckResultInterface(result, static_cast<QWidget *>(result->parent()));
#if KELMARO_HELP_FROM_WIDGET_FACTORY
    // Every box and button of a form is wrapped, whenever Qt first makes its
    // interface (perhaps before the form has named its lesson controls);
    // which of them repeat their description is asked at each reading.
    if (helpRepeatsDescription && (object->inherits("QLineEdit") || object->inherits("QPushButton"))
        && attachedTo(static_cast<QWidget *>(object)->window()))
        if (QAccessibleInterface *inner = qAccessibleFactory(className, object))
            return new HelpFromDescription(inner);
#endif
    return nullptr;
}

} // namespace

void install()
{
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
}

void attach(QWidget *form, ScoreText score)
{
    attachedForms().insert(form, {std::move(score), {}});
    QObject::connect(form, &QObject::destroyed, [form] { attachedForms().remove(form); });
}

void setLessonControls(QWidget *form, const QList<QWidget *> &controls)
{
    auto found = attachedForms().find(form);
    if (found == attachedForms().end())
        return;
    found->lessonControls.clear();
    for (QWidget *control : controls)
        found->lessonControls.append(control);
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
    QAccessibleEvent event(partOf<ScoreStatus>(form), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void setLesson(QWidget *control, const QString &lesson)
{
    control->setAccessibleDescription(lesson);
    if (!namesCarryLesson)
        return;
    QVariant own = control->property(ownNameKey);
    if (!own.isValid()) {
        own = control->accessibleName();
        control->setProperty(ownNameKey, own);
    }
    if (lesson.isEmpty()) {
        control->setAccessibleName(own.toString());
        return;
    }
    // A button has no name of its own: it is named by its text.
    const QString name
        = own.toString().isEmpty() ? control->property("text").toString() : own.toString();
    control->setAccessibleName(spoken::withLesson(name, lesson));
}

void setResult(QWidget *form, const QString &result, const QList<QWidget *> &shownIn)
{
    if (!namesCarryLesson) {
        form->setAccessibleDescription(result);
        return;
    }
    auto *part = partOf<CheckResult>(form);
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
    auto *part = partOf<CheckResult>(form);
    part->focused = true;
    if (QAccessible::isActive()) {
        QAccessibleEvent event(part, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace accessible

#include "accessible_form.moc"
