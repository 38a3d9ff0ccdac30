// SPDX-License-Identifier: GPL-3.0-or-later
// Where the screen readers of each platform differ, as two rows: Orca's
// (every desktop but Windows) and Windows' (NVDA and Narrator). The
// program takes its platform's row, fixed when it is built; the tests
// choose the other too, so that both are tried on any platform.
#pragma once

namespace accessible {

struct Ways {
    // Narrator reads a control's help text and not its description, so the
    // help text repeats the lesson; Orca reads both, one after the other,
    // so there it stays empty.
    bool helpRepeatsLesson;
    // Orca writes names alone to a braille display: the names carry the
    // lesson, and the result of a check is the name of a part of the
    // window that takes the reader's focus. On Windows, NVDA brailles the
    // description, and Narrator would hear a name that repeats it: the
    // result is the window's description.
    bool namesCarryLesson;
};

inline constexpr Ways orcaWays{false, true};
inline constexpr Ways windowsWays{true, false};

// Windows' on Windows, Orca's elsewhere, unless another was chosen.
const Ways &ways();
// For the windows made from now on.
void chooseWays(const Ways &chosen);

} // namespace accessible
