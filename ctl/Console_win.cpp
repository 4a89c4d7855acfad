#include "ctl/Console.h"

#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace ctl {

namespace {

QPointer<StopRequests> receiver;
UINT previousOutputCodePage = 0;
// Set once the program has left its event loop: a closed console then
// need not be held open for it any longer.
HANDLE finishedEvent = nullptr;

// Runs on a thread of its own, which the system makes for the event.
BOOL WINAPI onConsoleEvent(DWORD event) {
    const bool closing =
        event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
    const int signal = closing ? SIGTERM : SIGINT;
    StopRequests* target = receiver.data();
    if (!target) return FALSE;
    QMetaObject::invokeMethod(
        target, [target, signal] { emit target->requested(signal); }, Qt::QueuedConnection);
    // The system ends the process when this returns from a close; the
    // request under way gets its time (the system allows some 5 s).
    if (closing && finishedEvent) WaitForSingleObject(finishedEvent, 4500);
    return TRUE;
}

} // namespace

void prepareConsole() {
    // Rows, CSV with its CR LF and JSON go out byte for byte.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    previousOutputCodePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    std::atexit([] {
        if (previousOutputCodePage) SetConsoleOutputCP(previousOutputCodePage);
    });
    // The progress line is redrawn with "\r\033[K".
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(err, &mode))
        SetConsoleMode(err, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

bool stderrIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

StopRequests::StopRequests(QObject* parent) : QObject(parent) {
    receiver = this;
    if (!finishedEvent) finishedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

StopRequests::~StopRequests() {
    if (finishedEvent) SetEvent(finishedEvent);
}

void StopRequests::deliver() {}

} // namespace ctl
