// SPDX-License-Identifier: GPL-3.0-or-later
// Where the screen readers of each platform differ, and so the parts of the
// accessibility layer must agree.
#pragma once

#include <QtGlobal>

namespace accessible {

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

// Marks a control whose description carries the lesson.
constexpr char lessonControlKey[] = "kelmaroLessonControl";

// With Qt linked in whole (the Windows build), the boxes' and buttons'
// interfaces from Qt's widget factory are wrapped so that their help text
// repeats the description (accessible_help_windows.cpp); a shared Qt does
// not export that factory, and elsewhere nothing is needed.
#if KELMARO_HELP_FROM_WIDGET_FACTORY
void installHelpFromDescription();
#else
inline void installHelpFromDescription()
{
}
#endif

} // namespace accessible
