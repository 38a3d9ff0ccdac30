// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for Windows' UI Automation core library, for the tests under
// Wine, for what Wine's own does not pass on to a client (property changes
// and notifications): it says that a client is listening, so that the
// program raises its events, and writes down each event inside the
// program, with what the element says of itself at that moment. The
// window's root element, handed over when a client first asks for it, is
// kept; after every event its last child, the status bar, is written too.
//
// Written to C:\uia-recorder.log, one record a line, UTF-8, fields split by
// tabs: the record's kind first ("root", "focus", "status",
// "event=<event id>", "property=<property id>", "notification"), then
// type=, name=, description= and help=, and value= for the last two; a
// focus event also says whether the element offers the Value pattern
// (value=, with readOnly=) and the Text pattern (text=).
#include <windows.h>

#include <ole2.h>
#include <uiautomationcore.h>

#include "log_text.h"

#include <cstdio>
#include <string>

namespace {

// The ids of Windows' UI Automation headers, as numbers: those headers
// declare the functions below as imported.
constexpr PROPERTYID controlTypeProperty = 30003;
constexpr PROPERTYID nameProperty = 30005;
constexpr PROPERTYID helpTextProperty = 30013;
constexpr PROPERTYID fullDescriptionProperty = 30159;

using Element = IRawElementProviderSimple;

Element *root = nullptr;

std::string property(IRawElementProviderSimple *element, PROPERTYID id)
{
    VARIANT value;
    VariantInit(&value);
    if (FAILED(element->GetPropertyValue(id, &value)))
        return "(failed)";
    std::string out = variantText(value);
    VariantClear(&value);
    return out;
}

void write(const std::string &kind, IRawElementProviderSimple *element,
           const std::string &extra = {})
{
    std::string line = kind;
    if (element) {
        line += "\ttype=" + property(element, controlTypeProperty);
        line += "\tname=" + property(element, nameProperty);
        line += "\tdescription=" + property(element, fullDescriptionProperty);
        line += "\thelp=" + property(element, helpTextProperty);
    }
    line += extra + "\n";
    if (FILE *log = _wfopen(L"C:\\uia-recorder.log", L"ab")) {
        fputs(line.c_str(), log);
        fclose(log);
    }
}

template<typename To, typename From>
To *as(From *from)
{
    To *to = nullptr;
    if (from)
        from->QueryInterface(__uuidof(To), reinterpret_cast<void **>(&to));
    return to;
}

// Writes a fragment an element handed over, and lets go of it.
void writeFragment(const std::string &kind, IRawElementProviderFragment *fragment)
{
    if (!fragment)
        return;
    if (auto *simple = as<IRawElementProviderSimple>(fragment)) {
        write(kind, simple);
        simple->Release();
    }
    fragment->Release();
}

void writeStatus()
{
    auto *window = as<IRawElementProviderFragment>(root);
    if (!window)
        return;
    IRawElementProviderFragment *last = nullptr;
    window->Navigate(NavigateDirection_LastChild, &last);
    window->Release();
    writeFragment("status", last);
}

} // namespace

extern "C" {

BOOL WINAPI UiaClientsAreListening()
{
    return TRUE;
}

LRESULT WINAPI UiaReturnRawElementProvider(HWND, WPARAM, LPARAM, Element *element)
{
    if (!element || root)
        return 0;
    root = element;
    root->AddRef();
    write("root", root);
    if (auto *fragmentRoot = as<IRawElementProviderFragmentRoot>(root)) {
        IRawElementProviderFragment *focused = nullptr;
        fragmentRoot->GetFocus(&focused);
        fragmentRoot->Release();
        writeFragment("focus", focused);
    }
    writeStatus();
    return 0;
}

HRESULT WINAPI UiaHostProviderFromHwnd(HWND, Element **provider)
{
    if (provider)
        *provider = nullptr;
    return S_OK;
}

// What an element offers to Windows' touch keyboard, as the program hands
// it over: the Value pattern and whether it is read-only there, the Text
// pattern (a client under Wine 10 cannot ask for patterns).
std::string patterns(IRawElementProviderSimple *element)
{
    constexpr PATTERNID valuePattern = 10002;
    constexpr PATTERNID textPattern = 10014;
    std::string out;
    IUnknown *provider = nullptr;
    auto *value = SUCCEEDED(element->GetPatternProvider(valuePattern, &provider))
                    ? as<IValueProvider>(provider)
                    : nullptr;
    if (provider)
        provider->Release();
    BOOL readOnly = TRUE;
    out += value
             ? std::string("\tvalue=true\treadOnly=")
                   + (SUCCEEDED(value->get_IsReadOnly(&readOnly)) ? (readOnly ? "true" : "false")
                                                                  : "(failed)")
             : "\tvalue=false";
    if (value)
        value->Release();
    provider = nullptr;
    const bool text = SUCCEEDED(element->GetPatternProvider(textPattern, &provider)) && provider;
    if (provider)
        provider->Release();
    return out + (text ? "\ttext=true" : "\ttext=false");
}

HRESULT WINAPI UiaRaiseAutomationEvent(Element *element, EVENTID id)
{
    constexpr EVENTID focusChanged = 20005;
    write("event=" + std::to_string(id), element,
          id == focusChanged && element ? patterns(element) : std::string());
    writeStatus();
    return S_OK;
}

HRESULT WINAPI UiaRaiseAutomationPropertyChangedEvent(Element *element, PROPERTYID id, VARIANT,
                                                      VARIANT newValue)
{
    write("property=" + std::to_string(id), element, "\tvalue=" + variantText(newValue));
    return S_OK;
}

HRESULT WINAPI UiaRaiseNotificationEvent(Element *element, int, int, BSTR displayString, BSTR)
{
    write("notification", element,
          "\tvalue="
              + (displayString ? utf8(displayString, int(SysStringLen(displayString))) : ""));
    return S_OK;
}

} // extern "C"
