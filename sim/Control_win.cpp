#include "sim/Control.h"

#include <windows.h>

namespace sim::control {

namespace {

HANDLE stopEvent = nullptr;

// On a thread the system makes for the console event.
BOOL WINAPI onConsoleEvent(DWORD) {
    SetEvent(stopEvent);
    return TRUE;
}

} // namespace

bool install() {
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return stopEvent && SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

bool parentGone() {
    return false; // a console closed with its parent stops it as Ctrl-C does
}

Event next(int timeoutMs) {
    return WaitForSingleObject(stopEvent, DWORD(timeoutMs)) == WAIT_OBJECT_0 ? Event::Stop
                                                                             : Event::None;
}

} // namespace sim::control
