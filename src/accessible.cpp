// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible.h"

#include "accessible_box.h"
#include "accessible_parts.h"
#include "accessible_ways.h"
#include "accessible_window.h"
#include "spoken.h"
#include "unit1.h"

#include <QAccessible>
#include <QLineEdit>

namespace accessible {

namespace {

WindowInterface *interfaceOf(TForm1 *form)
{
    return dynamic_cast<WindowInterface *>(QAccessible::queryAccessibleInterface(form));
}

ResultPart *resultOf(TForm1 *form)
{
    WindowInterface *window = interfaceOf(form);
    return window ? window->resultPart() : nullptr;
}

void tell(QAccessibleInterface *part, QAccessible::Event type)
{
    if (!part || !QAccessible::isActive())
        return;
    QAccessibleEvent event(part, type);
    QAccessible::updateAccessibility(&event);
}

// The control's lesson is its description, which every reader speaks. Under
// Orca the name carries it as well, after the control's own ("Válasz, 56
// osztva 8"); on Windows the help text repeats it.
void tellLesson(QWidget *control, const QString &ownName, const Ways &chosen)
{
    const QString lesson = control->accessibleDescription();
    if (chosen.helpRepeatsLesson)
        control->setWhatsThis(lesson);
    if (!chosen.namesCarryLesson)
        return;
    if (lesson.isEmpty()) {
        control->setAccessibleName(ownName);
        return;
    }
    // A button has no name of its own: it is named by its text.
    const QString name = ownName.isEmpty() ? control->property("text").toString() : ownName;
    control->setAccessibleName(spoken::withLesson(name, lesson));
}

// A screen reader keeps what it first learnt of each object, and Qt's news
// of a show changes only part of it ("showing", not "visible"): a face
// first met hidden would stay out of the screen's review for good. A new
// object is looked at afresh.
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

// By class name, as Qt's own factory goes; anything else is Qt's.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TForm1"))
        return new WindowInterface(static_cast<TForm1 *>(object));
    // The answer box alone, while its window is the program's: a line edit
    // elsewhere (a dialog's) keeps Qt's own. A widget being destroyed says
    // it is a plain QWidget by then, and so does its window, so none is made
    // for a box whose window is going, as Qt's factory guards against too.
    if (className == QLatin1String("QLineEdit") && object->objectName() == QLatin1String("Edit1")
        && qobject_cast<TForm1 *>(static_cast<QWidget *>(object)->window()))
        return new BoxInterface(static_cast<QLineEdit *>(object));
    return nullptr;
}

} // namespace

void installFactory()
{
    QAccessible::installFactory(factory);
}

void uninstallFactory()
{
    QAccessible::removeFactory(factory);
}

void install(TForm1 *form)
{
    const Ways chosen = ways();
    const QList<QWidget *> controls = form->lessonControls();
    for (QWidget *control : controls) {
        const QString ownName = control->accessibleName();
        tellLesson(control, ownName, chosen);
        QObject::connect(form, &TForm1::lessonChanged, control, [=](QWidget *changed) {
            if (changed == control)
                tellLesson(control, ownName, chosen);
        });
    }
    QObject::connect(form, &TForm1::scoreChanged, form, [form] {
        if (WindowInterface *window = QAccessible::isActive() ? interfaceOf(form) : nullptr)
            tell(window->scorePart(), QAccessible::NameChanged);
    });
    // The result is told once the window holds the keyboard focus and no
    // control does. Under Orca, which brailles a window's name alone, it
    // is the name of a part of the window that then takes the reader's
    // focus; the screen reader moves there, speaks it and shows it on the
    // braille display. On Windows it is the window's description, read as
    // the window takes the focus.
    QObject::connect(form, &TForm1::resultChanged, form, [form, chosen] {
        if (!chosen.namesCarryLesson) {
            form->setAccessibleDescription(form->result());
            if (chosen.helpRepeatsLesson)
                form->setWhatsThis(form->result());
            return;
        }
        if (ResultPart *part = resultOf(form)) {
            part->giveUpFocus();
            tell(part, QAccessible::NameChanged);
        }
    });
    QObject::connect(form, &TForm1::tookFocusForResult, form, [form, chosen] {
        if (!chosen.namesCarryLesson)
            return;
        if (ResultPart *part = resultOf(form)) {
            part->takeFocus();
            tell(part, QAccessible::Focus);
        }
    });
    QObject::connect(form, &TForm1::faceShown, form, &shownAnew);
}

} // namespace accessible
