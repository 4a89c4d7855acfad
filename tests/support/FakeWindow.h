// The window on an in-process line with the simulator's modules on the
// other end, on a clock the test moves on itself: time-outs, waits and
// cycles take no real time, and every moment of an exchange is the test's.
#pragma once

#include "FakeModule.h"
#include "ProgramFolder.h"

#include "app/frmMain.h"
#include "ManualClock.h"
#include "FakePort.h"
#include "measure/Measurement.h"

#include <functional>
#include <memory>

struct FakeWindow {
    explicit FakeWindow(const QByteArray& modset = "1,1,40,1\r\n", sim::ModuleConfig config = {},
                        int modules = 1)
        : module(config, modules) {
        module.attach(line);
        ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
        ProgramFolder::put(QStringLiteral("ModSet.set"), modset);
        window = std::make_unique<frmMain>(line, clock);
    }
    ~FakeWindow() { window.reset(); }

    // Moves the clock on by `ms`.
    void run(qint64 ms) { clock.advance(ms); }
    // Moves it on until `done()` holds, at most `limitMs`; whether it held.
    bool runUntil(const std::function<bool()>& done, qint64 limitMs = 60'000) {
        return clock.advanceUntil(done, limitMs);
    }
    // Until the measurement under way (a single read's wait, a pass) has ended.
    bool settle(qint64 limitMs = 60'000) {
        return runUntil([this] { return !window->measurement()->busy(); }, limitMs);
    }

    // The test plays the other end itself: `answer` sees each write.
    void playModule(FakePort::Responder answer) { line.setResponder(std::move(answer)); }

    const QList<QByteArray>& requests() const { return module.requests; }

    ManualClock clock;
    FakePort line{clock};
    FakeModule module;
    std::unique_ptr<frmMain> window;
};
