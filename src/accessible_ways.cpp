// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessible_ways.h"

#include <QtGlobal>

namespace accessible {

namespace {
#ifdef Q_OS_WIN
Ways chosenWays = windowsWays;
#else
Ways chosenWays = orcaWays;
#endif
} // namespace

const Ways &ways()
{
    return chosenWays;
}

void chooseWays(const Ways &chosen)
{
    // Copied into the row ways() refers to, so a reference already handed out sees the new choice
    // too.
    chosenWays = chosen;
}

} // namespace accessible
