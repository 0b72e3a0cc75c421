#include "dist/gui/endrequests.h"

#include <windows.h>

#include <chrono>
#include <thread>
#include <utility>

// Windows asks a GUI program to end only through its top-level windows (it
// has no console for console control events): each gets WM_QUERYENDSESSION,
// then WM_ENDSESSION, and the session may end, this process with it, as soon
// as every one has returned from WM_ENDSESSION. So a hidden top-level window
// of our own, on a thread of its own, takes the request and holds
// WM_ENDSESSION while the event loop ends and the engine is stopped; the
// process then ends by itself before this window returns.

namespace gui {

namespace {

constexpr const wchar_t *windowClassName = L"TrevolinEndRequests";
// How long WM_ENDSESSION is held for the engine to be stopped. Windows lists
// an application that holds the end of the session after about 5 seconds;
// the stop normally takes far less, and the process ends before this.
constexpr std::chrono::milliseconds endSessionHold{5000};

std::function<void()> quitRequested;

LRESULT CALLBACK onMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        if (wParam != FALSE) {
            quitRequested();
            std::this_thread::sleep_for(endSessionHold);
        }
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void watchSession()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = onMessage;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = windowClassName;
    if (RegisterClassW(&windowClass) == 0)
        return;
    // Never shown; not a message-only window, which would get no session messages.
    if (CreateWindowExW(0, windowClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                        instance, nullptr)
        == nullptr)
        return;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

// Nothing to catch before the window exists: a session that ends during
// start-up ends the process as before.
void catchEndRequests() { }

bool endRequested()
{
    return false;
}

void quitOnEndRequests(std::function<void()> quit)
{
    quitRequested = std::move(quit);
    // Ends with the process, never joined.
    std::thread(watchSession).detach();
}

} // namespace gui
