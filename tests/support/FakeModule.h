// The module simulator's bus of modules as the other end of an in-process
// FakePort: each request written is answered as the simulator's lines
// answer it (echo, faults, answer delay, a pause inside the reply), on the
// port's clock. The module hears only its own rate, as on a real line.
#pragma once

#include "FakePort.h"
#include "sim/Faults.h"
#include "sim/ModuleBus.h"

#include <QByteArray>
#include <QList>
#include <chrono>
#include <optional>

class FakeModule {
  public:
    explicit FakeModule(const sim::ModuleConfig& first = {}, int modules = 1)
        : bus(first, modules) {}

    // Answers what `line` writes from now on.
    void attach(FakePort& line) {
        line.setResponder(
            [this](const QByteArray& written, int baud) { return answer(written, baud); });
    }

    sim::ModuleBus bus;
    sim::Faults faults;
    std::chrono::milliseconds answerDelay{0};
    // The one rate the modules hear; none: any rate.
    std::optional<int> baud;

    // Every request written, oldest first.
    QList<QByteArray> requests;

  private:
    QList<FakePort::Piece> answer(const QByteArray& written, int lineBaud) {
        requests.append(written);
        const bool heard = !baud || *baud == lineBaud;
        // Cut into frames as the simulator's lines cut what they hear: the
        // search's pad byte is no request.
        sim::RequestFramer framer;
        if (heard)
            framer.append({reinterpret_cast<const std::uint8_t*>(written.constData()),
                           std::size_t(written.size())});
        QList<FakePort::Piece> pieces;
        bool first = true;
        auto request = framer.next();
        // The echo of a half-duplex line comes whether or not a module hears.
        const sim::Bytes echoed(written.begin(), written.end());
        if (!request && faults.echo) pieces.append({written, 0});
        for (; request; request = framer.next(), first = false) {
            const sim::Bytes reply = bus.handle(*request);
            for (const sim::Segment& s :
                 sim::lineResponse(first ? echoed : *request, reply, faults, answerDelay))
                pieces.append({QByteArray(reinterpret_cast<const char*>(s.bytes.data()),
                                          qsizetype(s.bytes.size())),
                               int(s.pauseBefore.count())});
        }
        return pieces;
    }
};
