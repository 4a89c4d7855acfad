// address get, address set, baud set and scan: page 仪器设置. A setting is
// read back after it is sent, so the command says what the module now
// answers to.
#include "ctl/Jobs.h"
#include "ctl/Session.h"
#include "ctl/Text.h"

#include "core/DeviceFrames.h"
#include "core/ScanPlan.h"
#include "link/BusScan.h"

namespace ctl {

namespace {

// The first code the settings page lists for the rate.
std::optional<int> codeForRate(int baud) {
    // Codes are tried upward from 1 until one has no rate, so they must run without a gap: a code
    // behind a gap would not be found. A rate listed under two codes gives the lower one.
    for (int code = 1; rateOfBaudCode(code); ++code)
        if (rateOfBaudCode(code) == baud) return code;
    return std::nullopt;
}

// Channel 1's first sensor at `address`: whatever the module answers,
// reading or exception, it answers to that address.
Request answerCheck(int address) {
    // The cast keeps the low eight bits, so the address must already lie within 0 to 255; 257
    // would ask address 1.
    return {RequestKind::ChannelRead, busscan::probeFrame(std::uint8_t(address))};
}

// An exception counts as an answer because a module that refuses the read has still shown its
// address and its rate. Any other verdict, or an end without an answer, does not count.
bool answers(const RequestEngine::Outcome& o) {
    return o.end == RequestEngine::Outcome::End::Answered &&
           (o.reply.verdict == ReplyVerdict::Whole || o.reply.verdict == ReplyVerdict::Exception);
}

QList<Column> answerColumns() {
    using T = Column::Type;
    return {{QStringLiteral("address"), T::Number}, {QStringLiteral("baud"), T::Number}};
}

// Asks at the wildcard address, so the operator need not know the address that the command is
// there to find. One request gives one row, and both the reply handler and the failure handler end
// the session.
class AddressGetJob : public Job {
  public:
    void start(Session& s) override {
        s.setColumns(answerColumns());
        s.askWhole(
            {RequestKind::AddressRead, addressReadFrame()},
            Texts::tr("address read of %1").arg(moduleText(kWildcardAddress)),
            [&s](const QByteArray& reply) {
                const std::optional<std::uint8_t> a = addressFromReply(reply, kAddressReadFunction);
                // The rate is not in the reply: it is the one the engine is running at, which the
                // module must share for its answer to arrive.
                s.row({QString::number(*a), QString::number(s.engine().baudRate())});
                s.finish();
            },
            [&s](int) { s.finish(); });
    }
};

// Works in two steps: the change goes to the current address, then readBack asks the new one. The
// row is written only when the new address answers, so a row means the module was heard there. The
// handlers capture this, so the job must live until the session has finished.
class AddressSetJob : public Job {
  public:
    AddressSetJob(int current, int next) : m_current(current), m_next(next) {}

    void start(Session& s) override {
        using T = Column::Type;
        s.setColumns({{QStringLiteral("previous"), T::Number},
                      {QStringLiteral("address"), T::Number},
                      {QStringLiteral("baud"), T::Number}});
        s.askWhole(
            {RequestKind::AddressChange,
             addressChangeFrame(std::uint8_t(m_current), std::uint8_t(m_next))},
            Texts::tr("address change of %1").arg(moduleText(m_current)),
            [this, &s](const QByteArray& reply) {
                // An empty optional differs from every value, so a reply without a readable
                // setting takes the error branch too and shows as address -1. The error does not
                // end the job: the read-back still runs and tells where the module really is.
                const std::optional<std::uint8_t> took = settingFromReply(reply, kAddressSetting);
                if (took != std::uint8_t(m_next))
                    s.error(ExitFault, Texts::tr("%1 answered the change with address %2, not %3")
                                           .arg(moduleText(m_current))
                                           .arg(took ? int(*took) : -1)
                                           .arg(m_next));
                // The module may already have its new address here, so an interrupt can't be told
                // as if nothing had happened. The message says that the change went out and that
                // nobody checked it.
                if (s.interrupted())
                    return s.finishInterrupted(Texts::tr("the change was sent, not read back"));
                readBack(s);
            },
            [&s](int) { s.finish(); });
    }

  private:
    // Uses ask and not askWhole, because an exception reply is a success here and the outcome has
    // to be weighed by answers().
    void readBack(Session& s) {
        // Held in a local and captured by value: the handler runs after this method has returned,
        // and judged() needs the request beside its outcome to word the problem.
        const Request check = answerCheck(m_next);
        s.ask(check, [this, &s, check](const RequestEngine::Outcome& o) {
            if (answers(o)) {
                s.row({QString::number(m_current), QString::number(m_next),
                       QString::number(s.engine().baudRate())});
            } else {
                s.error(ExitFault, Texts::tr("%1 took the change, but at address %2 on %3: "
                                             "%4")
                                       .arg(moduleText(m_current))
                                       .arg(m_next)
                                       .arg(s.portName(), s.judged(check, o).problem));
            }
            s.finish();
        });
    }

    int m_current, m_next;
};

// Sends the change at the old rate, moves the port to the new one and asks the module there, then
// falls back to the old rate once if it stays silent. The engine is left at the rate last asked,
// so its rate is part of this job's state.
class BaudSetJob : public Job {
  public:
    BaudSetJob(int currentCode, int code) : m_currentCode(currentCode), m_code(code) {}

    void start(Session& s) override {
        using T = Column::Type;
        s.setColumns({{QStringLiteral("address"), T::Number},
                      {QStringLiteral("code"), T::Number},
                      {QStringLiteral("baud"), T::Number}});
        // Must be taken before setBaudRate is called, since the engine holds just the rate in use
        // and the fallback in readBack needs this one.
        m_oldRate = s.engine().baudRate();
        m_newRate = rateOfBaudCode(m_code).value_or(0);
        // The frame carries both codes, the current one first, and goes to whichever module is on
        // the line. The port's rate is untouched until the reply is in, because that reply is
        // awaited at the old rate.
        s.askWhole(
            {RequestKind::BaudChange,
             baudChangeFrame(std::uint8_t(m_currentCode), std::uint8_t(m_code))},
            Texts::tr("baud code change of %1").arg(moduleText(kWildcardAddress)),
            [this, &s](const QByteArray& reply) {
                // The reply carries the module's own address.
                m_address = std::uint8_t(reply[0]);
                // Tested before the rate is switched, so an interrupted run leaves the port at the
                // rate it was opened with.
                if (s.interrupted())
                    return s.finishInterrupted(Texts::tr("the code was sent, not read back"));
                // The switch has to come before the question: readBack takes its rate for texts
                // and decisions and does not set the port itself.
                s.engine().setBaudRate(m_newRate);
                readBack(s, m_newRate);
            },
            [&s](int) { s.finish(); });
    }

  private:
    // Runs once for the new rate and at most once more for the old; `rate` tells the two calls
    // apart. Going from 9600 to 19200, it asks at 19200, on silence sets 9600 and asks again, and
    // if that fails too the error names both rates.
    void readBack(Session& s, int rate) {
        s.progress(Texts::tr("asking %1 at %2 bps").arg(moduleText(m_address)).arg(rate));
        s.ask(answerCheck(m_address), [this, &s, rate](const RequestEngine::Outcome& o) {
            if (answers(o)) {
                // The row shows the rate at which the module was heard, which after a fallback is
                // the old one, beside the code that was sent.
                s.row({QString::number(m_address), QString::number(m_code), QString::number(rate)});
                // Can be true in the fallback call alone. The row stays, since the module did
                // answer, but the exit tells that the new rate is not in effect.
                if (rate != m_newRate)
                    s.error(ExitFault, Texts::tr("%1 took baud code %2, but answers at %3 bps, "
                                                 "not at %4 bps")
                                           .arg(moduleText(m_address))
                                           .arg(m_code)
                                           .arg(rate)
                                           .arg(m_newRate));
                return s.finish();
            }
            // True in the first call alone, and then only when the rates differ, which is what
            // ends the recursion. Setting the code of the rate already in use, 9600 to 9600, gives
            // false, so the same question is not asked twice.
            const bool oldRateLeft = rate == m_newRate && m_newRate != m_oldRate;
            if (oldRateLeft && !s.interrupted()) {
                s.engine().setBaudRate(m_oldRate);
                return readBack(s, m_oldRate);
            }
            // The text must name just the rates really asked: one in the first call, both in the
            // fallback call.
            const QString tried =
                rate == m_newRate ? Texts::tr("%1 bps").arg(m_newRate)
                                  : Texts::tr("%1 bps nor at %2 bps").arg(m_newRate).arg(m_oldRate);
            s.error(ExitNoAnswer, Texts::tr("%1 took baud code %2, but %3 on %4")
                                      .arg(moduleText(m_address))
                                      .arg(m_code)
                                      .arg(tried, s.portName()));
            // Still true here means that an interrupt kept the fallback from being asked. The
            // silence at the new rate has been reported above, and this adds the rate left
            // untried.
            if (oldRateLeft)
                return s.finishInterrupted(Texts::tr("not asked at %1 bps").arg(m_oldRate));
            s.finish();
        });
    }

    int m_currentCode, m_code;
    int m_oldRate = 0, m_newRate = 0;
    // Zero until the change is answered; readBack relies on being called after that.
    int m_address = 0;
};

// Lets a BusScanner walk the plan and turns its signals into progress, rows and one ending.
// Whether the scan succeeded is decided in finished(), from how it ended and from m_found.
class ScanJob : public Job {
  public:
    explicit ScanJob(const busscan::Plan& plan) : m_plan(plan) {}

    void start(Session& s) override {
        using T = Column::Type;
        s.setColumns({{QStringLiteral("address"), T::Number},
                      {QStringLiteral("baud"), T::Number},
                      {QStringLiteral("reply_ms"), T::Number},
                      {QStringLiteral("answer"), T::Text}});
        // Made here and not in the constructor because it needs the session's engine, while the
        // job is made before the port is opened. The signals are connected before the scanner
        // starts, so that none is missed.
        m_scanner = std::make_unique<BusScanner>(s.engine());
        QObject::connect(m_scanner.get(), &BusScanner::probing,
                         [&s](int done, int total, const busscan::Probe& probe, qint64 leftMs) {
                             // `done` counts the probes already behind, so the current one is one
                             // more. The time is rounded up to whole seconds: 1 ms left shows as 1
                             // s, 2000 ms as 2 s.
                             s.progress(Texts::tr("probe %1 of %2: address %3 at %4 bps, "
                                                  "about %5 s left")
                                            .arg(done + 1)
                                            .arg(total)
                                            .arg(probe.address)
                                            .arg(probe.baud)
                                            .arg((leftMs + 999) / 1000));
                         });
        // Each module is written as soon as it is found, so a scan that is stopped or loses its
        // port keeps the rows it has.
        QObject::connect(m_scanner.get(), &BusScanner::found, [this, &s](const busscan::Found& f) {
            ++m_found;
            s.progressLine(Texts::tr("found %1 at %2 bps").arg(moduleText(f.address)).arg(f.baud));
            s.row({QString::number(f.address), QString::number(f.baud), QString::number(f.replyMs),
                   f.answer});
        });
        QObject::connect(m_scanner.get(), &BusScanner::finished,
                         [this, &s](BusScanner::End end, int done) { finished(s, end, done); });
        // An interrupt stops the scanner and not the session: the Stopped branch of finished()
        // ends the session and can say how far the scan got.
        s.setOnInterrupt([this] { m_scanner->stop(); });
        if (!m_scanner->start(m_plan)) {
            s.error(ExitNoAnswer, Texts::tr("%1 is not open").arg(s.portName()));
            s.finish();
        }
    }

  private:
    void finished(Session& s, BusScanner::End end, int done) {
        const int total = busscan::probeCount(m_plan);
        QStringList rates;
        for (int r : m_plan.rates) rates << QString::number(r);
        // A closed port is an error even if modules were found before it, as the range was not
        // covered. A stopped scan returns through finishInterrupted and so skips the finish()
        // below, while a complete one is an error only when it found nothing.
        if (end == BusScanner::End::PortClosed)
            s.error(ExitNoAnswer, Texts::tr("%1 closed after %2 of %3 probes")
                                      .arg(s.portName())
                                      .arg(done)
                                      .arg(total));
        else if (end == BusScanner::End::Stopped)
            return s.finishInterrupted(
                Texts::tr("%1 of %2 probes done, %3 found").arg(done).arg(total).arg(m_found));
        else if (m_found == 0)
            s.error(ExitNoAnswer, Texts::tr("no module answered on %1 at addresses %2 to %3, "
                                            "%4 bps")
                                      .arg(s.portName())
                                      .arg(m_plan.first)
                                      .arg(m_plan.last)
                                      .arg(rates.join(QLatin1Char(','))));
        s.finish();
    }

    busscan::Plan m_plan;
    std::unique_ptr<BusScanner> m_scanner;
    int m_found = 0;
};

} // namespace

// Either the job or the error is set, never both. Nothing is sent here, so a bad range or a rate
// without a code is told before the module hears anything.
Prepared prepareDevice(const Invocation& inv, const Defaults& d) {
    switch (inv.command->id) {
    case CommandId::AddressGet:
        return {std::make_unique<AddressGetJob>(), {}};
    case CommandId::AddressSet:
        return {std::make_unique<AddressSetJob>(d.module.address,
                                                int(*inv.number(QStringLiteral("NEW")))),
                {}};
    case CommandId::BaudSet: {
        // The change frame needs the code now in force. --current wins; without it the code is
        // looked up from the line's rate, so a rate outside the code list needs the option.
        std::optional<int> current;
        if (inv.number(QStringLiteral("current")))
            current = int(*inv.number(QStringLiteral("current")));
        else
            current = codeForRate(d.line.baud);
        if (!current)
            return {nullptr, Texts::tr("%1 bps has no baud code; give --current").arg(d.line.baud)};
        return {std::make_unique<BaudSetJob>(*current, int(*inv.number(QStringLiteral("CODE")))),
                {}};
    }
    case CommandId::Scan: {
        busscan::Plan plan;
        plan.first = int(inv.number(QStringLiteral("from")).value_or(busscan::kFirstAddress));
        plan.last = int(inv.number(QStringLiteral("to")).value_or(busscan::kLastAddress));
        // Equal bounds pass and scan a single address.
        if (plan.first > plan.last)
            return {nullptr,
                    Texts::tr("--from %1 is above --to %2").arg(plan.first).arg(plan.last)};
        // Rates from the command line keep their order and any repeats; without the option the
        // plan takes kRates in its own order.
        if (inv.lists.contains(QStringLiteral("rates")))
            for (long long r : inv.lists.value(QStringLiteral("rates"))) plan.rates << int(r);
        else
            for (int r : busscan::kRates) plan.rates << r;
        return {std::make_unique<ScanJob>(plan), {}};
    }
    default:
        return {nullptr, QStringLiteral("no device command")};
    }
}

// Has no default label, so a compiler can warn when a new CommandId is left out. Ports leaves the
// switch to reach the error at the end, since listing ports needs no open line.
Prepared prepareJob(const Invocation& inv, const Defaults& d) {
    switch (inv.command->id) {
    case CommandId::Read:
    case CommandId::Pass:
    case CommandId::Watch:
        return prepareReadings(inv, d);
    case CommandId::Search:
    case CommandId::SerialsRead:
    case CommandId::SerialsWrite:
    case CommandId::ReadIn:
        return prepareSerials(inv, d);
    case CommandId::AddressGet:
    case CommandId::AddressSet:
    case CommandId::BaudSet:
    case CommandId::Scan:
        return prepareDevice(inv, d);
    case CommandId::Ports:
        break;
    }
    return {nullptr, QStringLiteral("ports needs no line")};
}

// The 250 is written out in the text, so it must be changed together with kWildcardAddress.
QString moduleText(int address) {
    return address == kWildcardAddress ? Texts::tr("the module (address 250)")
                                       : Texts::tr("module %1").arg(address);
}

} // namespace ctl
