// SPDX-License-Identifier: GPL-3.0-or-later
// Text for the records the client and the recorder write: UTF-8 on one
// line, a tab only between fields.
#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string>

inline std::string utf8(const wchar_t *text, int length)
{
    if (length <= 0)
        return {};
    std::string out(WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr),
                    '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), int(out.size()), nullptr, nullptr);
    for (char &c : out)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return out;
}

// A property's value as UI Automation hands it over: a string, a number or
// a truth value.
inline std::string variantText(const VARIANT &value)
{
    if (value.vt == VT_BSTR && value.bstrVal)
        return utf8(value.bstrVal, int(SysStringLen(value.bstrVal)));
    if (value.vt == VT_I4)
        return std::to_string(value.lVal);
    if (value.vt == VT_BOOL)
        return value.boolVal ? "true" : "false";
    return {};
}
