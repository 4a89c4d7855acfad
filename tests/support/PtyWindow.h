// The window on COM4 with the test itself on the other end of the line.
#pragma once

#include "ProgramFolder.h"
#include "Pty.h"

#include "app/frmMain.h"

#include <QTimer>
#include <functional>
#include <memory>

struct PtyWindow {
    explicit PtyWindow(const QByteArray& modset = "1,1,40,1\r\n") {
        qputenv("KT9100_COM4", line.device().toLocal8Bit());
        ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
        ProgramFolder::put(QStringLiteral("ModSet.set"), modset);
        window = std::make_unique<frmMain>();
    }

    // Runs `step` once the tool has written `requestBytes` bytes, from
    // inside whatever wait the tool is in; `step` gets the bytes.
    void onRequest(int requestBytes, std::function<void(const QByteArray&)> step) {
        auto* poll = new QTimer(window.get());
        auto got = std::make_shared<QByteArray>();
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, got, requestBytes, step] {
            *got += line.readAvailable();
            if (got->size() < requestBytes) return;
            poll->stop();
            poll->deleteLater();
            step(*got);
        });
        poll->start(2);
    }

    Pty line;
    std::unique_ptr<frmMain> window;
};
