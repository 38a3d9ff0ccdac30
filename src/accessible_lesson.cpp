// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson told with the controls: in their descriptions everywhere, and
// under Orca in their names as well.
#include "accessible_form.h"

#include "accessible_platform.h"
#include "spoken.h"

#include <QVariant>
#include <QWidget>

namespace accessible {

namespace {
// The name a control had from the form, kept the first time its lesson is
// set: what it returns to once the lesson has been told.
constexpr char ownNameKey[] = "kelmaroOwnAccessibleName";
} // namespace

void setLessonControls(const QList<QWidget *> &controls)
{
    for (QWidget *control : controls)
        control->setProperty(lessonControlKey, true);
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

} // namespace accessible
