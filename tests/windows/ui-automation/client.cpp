// SPDX-License-Identifier: GPL-3.0-or-later
// Asks the Kelmaro window for its UI Automation root, as a screen reader
// does first: until asked, Qt raises no accessibility events at all.
#include <windows.h>

int main()
{
    constexpr LPARAM uiaRootObjectId = -25;
    HWND window = nullptr;
    for (int tries = 0; !window && tries < 600; ++tries) {
        window = FindWindowW(nullptr, L"Kelmaro");
        if (!window)
            Sleep(100);
    }
    if (!window)
        return 1;
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(window, WM_GETOBJECT, 0, uiaRootObjectId, SMTO_ABORTIFHUNG, 20000,
                               &result)
             ? 0
             : 2;
}
