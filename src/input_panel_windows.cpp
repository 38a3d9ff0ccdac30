// SPDX-License-Identifier: GPL-3.0-or-later
// The touch keyboard of Windows, which opens by itself when a touch puts
// the cursor in a text box. The program tells it two things more: that the
// answer box takes digits, so that it opens on its number layout (the
// window's input scope, while the box has the focus), and where the text
// cursor is, also when the program itself moves the focus there.
#include "input_panel.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QWidget>

#include <windows.h>

#include <inputscope.h>

namespace {

class WindowsInputPanel final : public InputPanel
{
public:
    explicit WindowsInputPanel(QLineEdit *box) : box_(box) {}

    void focusIn(Qt::InputMethodHints hints, const QRect &) override
    {
        setScope(hints & Qt::ImhDigitsOnly ? IS_DIGITS : IS_DEFAULT);
        // Qt makes the invisible caret that Magnifier and the touch keyboard
        // follow only when asked for the input panel; a touch on the box
        // asks, the program's own focus would not.
        QGuiApplication::inputMethod()->show();
    }
    void open(Qt::InputMethodHints hints, const QRect &cursor) override { focusIn(hints, cursor); }
    void close() override { setScope(IS_DEFAULT); }

private:
    void setScope(InputScope scope)
    {
        // Text Services' own library, from System32; Windows without it
        // (Server Core) has no touch keyboard either.
        using SetScope = HRESULT(WINAPI *)(HWND, InputScope);
        static const SetScope set = []() -> SetScope {
            HMODULE library = LoadLibraryExW(L"msctf.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
            if (!library)
                return nullptr;
            FARPROC found = GetProcAddress(library, "SetInputScope");
            return reinterpret_cast<SetScope>(reinterpret_cast<void *>(found));
        }();
        if (set)
            set(reinterpret_cast<HWND>(box_->window()->winId()), scope);
    }

    QLineEdit *box_;
};

} // namespace

void prepareInputPanel()
{
}

std::unique_ptr<InputPanel> desktopInputPanel(QLineEdit *box)
{
    return std::make_unique<WindowsInputPanel>(box);
}
