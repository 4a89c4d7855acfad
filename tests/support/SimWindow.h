// The window on COM4, with the module simulator on the other end of a
// pseudo-terminal, both in this test process.
#pragma once

#include "ProgramFolder.h"

#include "app/frmMain.h"
#include "sim/PtyModule.h"

#include <QByteArray>
#include <QList>
#include <memory>

struct SimWindow {
    explicit SimWindow(const QByteArray& modset = "1,1,40,1\r\n", sim::ModuleConfig config = {})
        : module(config) {
        qputenv("KT9100_COM4", QByteArray::fromStdString(module.devicePath()));
        ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
        ProgramFolder::put(QStringLiteral("ModSet.set"), modset);
        window = std::make_unique<frmMain>();
    }

    // The requests the module has seen, oldest first.
    QList<QByteArray> requests() const {
        QList<QByteArray> out;
        for (const sim::Bytes& r : module.requests())
            out << QByteArray(reinterpret_cast<const char*>(r.data()), qsizetype(r.size()));
        return out;
    }
    QByteArray lastRequest() const {
        const QList<QByteArray> all = requests();
        return all.isEmpty() ? QByteArray() : all.last();
    }
    // Every byte the module has received, pads included.
    QByteArray received() const {
        const sim::Bytes b = module.receivedBytes();
        return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    }

    sim::PtyModule module;
    std::unique_ptr<frmMain> window;
};
