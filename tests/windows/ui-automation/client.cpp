// SPDX-License-Identifier: GPL-3.0-or-later
// A UI Automation client in a process of its own, as a screen reader is:
// started before the program, it listens for focus changes on the whole
// desktop and writes down, at each, what the focused element says of
// itself; and whenever a file LOG.ask appears (the test's stand-in for
// NVDA's read-status-bar key), what the foreground window's status bar says.
//
// uia-client LOG: one record a line, UTF-8, fields split by tabs: the
// record's kind ("ready" once listening, "focus", "status"), then type=,
// name=, description= and help=, or error= with what failed. A focus
// record also says what Windows' touch keyboard goes by: whether the
// element has the keyboard focus, offers the Value pattern and is then
// read-only, and offers the Text pattern (keyboardFocus=, value=,
// readOnly=, text=, each true or false), and where the focused thread's
// system caret is (caret=x,y,w,h, or none), which Magnifier follows.
//
// uia-client --ask-root: only asks the Kelmaro window for its root element,
// as a client does first (until asked, Qt raises no events), and ends; for
// the run with the recording stand-in, where no real client can work.
#include <windows.h>

#include <initguid.h> // the class and interface ids defined here, not imported
#include <ole2.h>
#include <uiautomation.h>

#include "log_text.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::wstring logPath;
std::mutex logLock;

void writeLine(const std::string &line)
{
    const std::lock_guard<std::mutex> hold(logLock);
    if (FILE *log = _wfopen(logPath.c_str(), L"ab")) {
        fputs((line + "\n").c_str(), log);
        fclose(log);
    }
}

std::string hresult(HRESULT hr)
{
    char text[16];
    snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(hr));
    return text;
}

// Read as the current value with defaults left out: Wine 10's plain
// getters for the description and help text, and GetCurrentPropertyValue,
// are stubs, where this call is not.
std::string property(IUIAutomationElement *element, PROPERTYID id)
{
    VARIANT value;
    VariantInit(&value);
    const HRESULT hr = element->GetCurrentPropertyValueEx(id, TRUE, &value);
    if (FAILED(hr))
        return "(failed " + hresult(hr) + ")";
    std::string out = variantText(value);
    VariantClear(&value);
    return out;
}

void write(const std::string &kind, IUIAutomationElement *element, const std::string &more = {})
{
    writeLine(kind + "\ttype=" + property(element, UIA_ControlTypePropertyId)
              + "\tname=" + property(element, UIA_NamePropertyId)
              + "\tdescription=" + property(element, UIA_FullDescriptionPropertyId)
              + "\thelp=" + property(element, UIA_HelpTextPropertyId) + more);
}

// A walker over the tree: the first of the ways a client has that this UI
// Automation answers.
IUIAutomationTreeWalker *treeWalker(IUIAutomation *automation, HRESULT &hr)
{
    IUIAutomationTreeWalker *walker = nullptr;
    if (SUCCEEDED(hr = automation->get_ControlViewWalker(&walker)) && walker)
        return walker;
    if (SUCCEEDED(hr = automation->get_RawViewWalker(&walker)) && walker)
        return walker;
    IUIAutomationCondition *all = nullptr;
    if (SUCCEEDED(hr = automation->CreateTrueCondition(&all)) && all) {
        hr = automation->CreateTreeWalker(all, &walker);
        all->Release();
    }
    return SUCCEEDED(hr) ? walker : nullptr;
}

// The foreground window's status bar, as NVDA looks for it: among the
// window's children (Wine 10 has no FindFirst).
void writeStatus(IUIAutomation *automation)
{
    IUIAutomationElement *window = nullptr;
    IUIAutomationTreeWalker *walker = nullptr;
    HRESULT hr = automation->ElementFromHandle(GetForegroundWindow(), &window);
    if (SUCCEEDED(hr) && window)
        walker = treeWalker(automation, hr);
    if (FAILED(hr) || !window || !walker) {
        writeLine("status\terror=no foreground window to walk " + hresult(hr));
        if (window)
            window->Release();
        return;
    }
    IUIAutomationElement *child = nullptr;
    hr = walker->GetFirstChildElement(window, &child);
    bool found = false;
    while (SUCCEEDED(hr) && child && !found) {
        found = property(child, UIA_ControlTypePropertyId)
             == std::to_string(UIA_StatusBarControlTypeId);
        if (found) {
            write("status", child);
        } else {
            IUIAutomationElement *next = nullptr;
            hr = walker->GetNextSiblingElement(child, &next);
            child->Release();
            child = next;
        }
    }
    if (child)
        child->Release();
    if (!found)
        writeLine("status\terror=no status bar among the window's children " + hresult(hr));
    walker->Release();
    window->Release();
}

class FocusListener : public IUIAutomationFocusChangedEventHandler
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **out) override
    {
        if (id == __uuidof(IUnknown) || id == __uuidof(IUIAutomationFocusChangedEventHandler)) {
            *out = static_cast<IUIAutomationFocusChangedEventHandler *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override { return InterlockedDecrement(&references_); }

    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement *sender) override
    {
        if (!sender)
            return S_OK;
        write("focus", sender,
              "\tkeyboardFocus=" + property(sender, UIA_HasKeyboardFocusPropertyId)
                  + patterns(sender) + "\tcaret=" + caret());
        return S_OK;
    }

private:
    // The patterns asked for as a client uses them (Wine 10 answers no
    // pattern-availability property), and read-only as the Value pattern
    // tells it.
    static std::string patterns(IUIAutomationElement *element)
    {
        std::string out;
        IUIAutomationValuePattern *value = nullptr;
        HRESULT hr = element->GetCurrentPatternAs(UIA_ValuePatternId, IID_IUIAutomationValuePattern,
                                                  reinterpret_cast<void **>(&value));
        if (SUCCEEDED(hr) && value) {
            BOOL readOnly = TRUE;
            hr = value->get_CurrentIsReadOnly(&readOnly);
            out += std::string("\tvalue=true\treadOnly=")
                 + (FAILED(hr) ? "(failed " + hresult(hr) + ")"
                    : readOnly ? "true"
                               : "false");
            value->Release();
        } else {
            out += "\tvalue="
                 + (FAILED(hr) ? "(failed " + hresult(hr) + ")" : std::string("false"));
        }
        IUIAutomationTextPattern *text = nullptr;
        hr = element->GetCurrentPatternAs(UIA_TextPatternId, IID_IUIAutomationTextPattern,
                                          reinterpret_cast<void **>(&text));
        out += "\ttext=" + (FAILED(hr) ? "(failed " + hresult(hr) + ")" : text ? "true" : "false");
        if (text)
            text->Release();
        return out;
    }

    // The caret of the thread that has the keyboard focus, in its window.
    static std::string caret()
    {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(0, &info) || !info.hwndCaret)
            return "none";
        const RECT &r = info.rcCaret;
        return std::to_string(r.left) + "," + std::to_string(r.top) + ","
             + std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top);
    }

public:
    LONG references_ = 1; // the one static instance below
};

int askForRoot()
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

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2)
        return 2;
    if (std::wstring(argv[1]) == L"--ask-root")
        return askForRoot();
    logPath = argv[1];
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
        return 3;
    IUIAutomation *automation = nullptr;
    if (FAILED(CoCreateInstance(CLSID_CUIAutomation8, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IUIAutomation, reinterpret_cast<void **>(&automation)))) {
        writeLine("error\terror=no CUIAutomation8");
        return 4;
    }
    static FocusListener listener;
    const HRESULT hr = automation->AddFocusChangedEventHandler(nullptr, &listener);
    if (FAILED(hr)) {
        writeLine("error\terror=AddFocusChangedEventHandler " + hresult(hr));
        return 5;
    }
    writeLine("ready");
    // Events come on UI Automation's own threads; the test ends this process.
    const std::wstring ask = logPath + L".ask";
    for (;;) {
        if (DeleteFileW(ask.c_str()))
            writeStatus(automation);
        Sleep(100);
    }
}
