// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup_platform.h"

#include <windows.h>

void preparePlatform()
{
    // Libraries loaded from now on come from System32 alone, never from the
    // program's own folder (often Downloads, where anything may be saved);
    // those it imports from outside Windows' KnownDLLs are delay-loaded, so
    // that this holds for them too.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}
