// read, pass and watch: channels read one after the other, each row a
// sensor in the readings log's columns.
#include "ctl/Jobs.h"
#include "ctl/MqttPublisher.h"
#include "ctl/ReadingsSink.h"
#include "ctl/Session.h"

#include "core/Readings.h"
#include "core/ReadingsLog.h"
#include "core/SettingsFiles.h"
#include "link/Port.h"
#include "link/ReadingsWalk.h"

#include <QElapsedTimer>
#include <QTimer>
#include <optional>

namespace ctl {

namespace {

constexpr std::uint8_t kReadFunction = 0x03;
constexpr int kDefaultWatchIntervalMs = 1000;
// How often watch looks for a line that went away, as the window does.
constexpr int kLineRetryMs = 500;

QList<Column> readingColumns() {
    using T = Column::Type;
    return {{QStringLiteral("time"), T::Text, 23},     {QStringLiteral("address"), T::Number, 3},
            {QStringLiteral("channel"), T::Number, 2}, {QStringLiteral("sensor"), T::Number, 3},
            {QStringLiteral("value"), T::Number, 7},   {QStringLiteral("status"), T::Text, 0}};
}

// As the readings log writes them, so that the CSV of one is the CSV of
// the other.
QList<Row> readingRows(const ShownReadings& shown) {
    const QString lead =
        shown.time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    QList<Row> rows;
    for (qsizetype k = 0; k < shown.readings.size(); ++k) {
        const Reading& r = shown.readings[k];
        rows << Row{lead,
                    QString::number(shown.address),
                    QString::number(shown.channel),
                    QString::number(k + 1),
                    r.isDegrees() ? readingText(r) : QString(),
                    r.isDegrees() ? QString() : readingText(r)};
    }
    return rows;
}

class ReadingsJob : public Job {
  public:
    struct Plan {
        int address = 1; // the first module
        int modules = 1; // the walk's, from `address` on
        int firstChannel = 1;
        int lastChannel = 1;
        int sensors = 1;
        RequestKind kind = RequestKind::ChannelRead;
        bool watch = false;
        std::optional<long long> cycles; // watch: passes before the end
        int intervalMs = 0;
        bool log = false;
        int logIntervalSeconds = 0;
    };
    ReadingsJob(const Plan& plan, std::unique_ptr<ReadingsSink> sink)
        : m_plan(plan), m_sink(std::move(sink)) {}

    void start(Session& session) override {
        m_session = &session;
        session.setColumns(readingColumns(), m_plan.watch);
        if (m_plan.log) {
            m_log.emplace(settings::logFolder());
            m_log->setIntervalSeconds(m_plan.logIntervalSeconds);
        }
        m_walk = std::make_unique<ReadingsWalk>(session.engine());
        QObject::connect(m_walk.get(), &ReadingsWalk::channelEnded, m_walk.get(),
                         [this](int, int station, int channel, const RequestEngine::Outcome& o) {
                             channelEnded(station, channel, o);
                         });
        QObject::connect(m_walk.get(), &ReadingsWalk::passedOver, m_walk.get(),
                         [this](int, int station, int channel, int skipped) {
                             if (skipped > 0)
                                 m_session->note(QStringLiteral("%1 gave no byte to channel %2: "
                                                                "passed over for the rest of "
                                                                "this pass")
                                                     .arg(moduleText(station))
                                                     .arg(channel));
                         });
        QObject::connect(m_walk.get(), &ReadingsWalk::moduleBegins, m_walk.get(),
                         [this](int module) { moduleBegins(module); });
        QObject::connect(m_walk.get(), &ReadingsWalk::moduleEnded, m_walk.get(),
                         [this](int, bool whole) { moduleEnded(whole); });
        QObject::connect(m_walk.get(), &ReadingsWalk::finished, m_walk.get(),
                         [this](ReadingsWalk::End e) { passEnded(e); });
        session.setOnInterrupt([this] {
            m_walk->stop();
            // Between passes, or waiting for the line, nothing is under way.
            if (m_between.isActive() || m_lineGone) {
                m_between.stop();
                m_retry.stop();
                end();
            }
        });
        m_between.setSingleShot(true);
        QObject::connect(&m_between, &QTimer::timeout, [this] { startPass(); });
        if (m_plan.watch) {
            // An unattended watch outlives an adapter pulled or a server
            // that drops: it waits for the line and goes on.
            session.setOnLost([this](const QString& reason) { lineLost(reason); });
            QObject::connect(&m_retry, &QTimer::timeout, [this] { tryLine(); });
            QObject::connect(&session.port(), &Port::opened, m_walk.get(), [this] {
                if (m_lineGone) lineBack();
            });
        }
        if (m_sink) {
            m_sink->start(session, [this] {
                m_stopped = true;
                m_walk->stop();
                if (m_between.isActive() || m_lineGone) {
                    m_between.stop();
                    m_retry.stop();
                    end();
                }
            });
        }
        startPass();
    }

  private:
    void startPass() {
        Session& s = *m_session;
        if (s.interrupted() || m_stopped) return end();
        m_passClock.start();
        QList<int> modules;
        for (int m = 0; m < m_plan.modules; ++m) modules << m_plan.address + m;
        m_walk->start(
            modules, m_plan.firstChannel, m_plan.lastChannel, [this](int module, int channel) {
                return Request{m_plan.kind, readRequestFrame(std::uint8_t(module), kReadFunction,
                                                             std::uint8_t(channel), 1,
                                                             std::uint8_t(m_plan.sensors))};
            });
    }

    void moduleBegins(int module) {
        m_modulePass = ModulePass{};
        m_modulePass.address = module;
        m_modulePass.time = m_session->engine().clock().wallTime();
        m_moduleClock.start();
    }

    // `whole`: its channels were all asked, or passed over.
    void moduleEnded(bool whole) {
        if (!m_sink || !whole) return;
        m_modulePass.durationMs = m_moduleClock.elapsed();
        m_sink->modulePassed(m_modulePass);
    }

    void count(const RequestEngine::Outcome& o) {
        using End = RequestEngine::Outcome::End;
        if (o.whole())
            ++m_modulePass.answered;
        else if (o.end != End::Answered)
            ++m_modulePass.timedOut;
        else if (o.reply.verdict == ReplyVerdict::CrcError)
            ++m_modulePass.crcErrors;
    }

    void channelEnded(int station, int channel, const RequestEngine::Outcome& outcome) {
        Session& s = *m_session;
        count(outcome);
        s.noteEcho(outcome);
        const QByteArray frame =
            readRequestFrame(std::uint8_t(station), kReadFunction, std::uint8_t(channel), 1,
                             std::uint8_t(m_plan.sensors));
        const Judged j = s.judged({m_plan.kind, frame}, outcome);
        if (j.exit != ExitDone) {
            s.error(j.exit, QStringLiteral("channel %1 of %2 on %3: %4")
                                .arg(channel)
                                .arg(moduleText(station), s.portName(), j.problem));
            return;
        }
        ShownReadings shown;
        shown.time = s.engine().clock().wallTime();
        shown.address = station; // asked, as the log has it
        shown.channel = channel;
        shown.readings = decodeReadingValues(outcome.reply.bytes, m_plan.sensors);
        m_readings += int(shown.readings.size());
        for (const Row& r : readingRows(shown)) s.row(r);
        if (m_sink) m_sink->channelRead(shown);
        logReadings(shown);
    }

    void logReadings(const ShownReadings& shown) {
        if (!m_log) return;
        QString why;
        if (m_log->append(shown, &why)) return;
        // Once: the readings go on without the log, as in the window.
        m_session->error(ExitUsage, why);
        m_log.reset();
    }

    void passEnded(ReadingsWalk::End how) {
        // Stopped: interrupted inside the pass, which then is no pass.
        if (how == ReadingsWalk::End::Stopped) return end();
        if (how == ReadingsWalk::End::NotWritten && m_plan.watch && !m_stopped) {
            // The port closed under the pass: its loss, with the reason,
            // comes right after; a port closed without one is waited for
            // all the same.
            QTimer::singleShot(0, m_walk.get(), [this] {
                if (!m_lineGone) lineLost(QStringLiteral("the port closed"));
            });
            return;
        }
        ++m_passes;
        if (!m_plan.watch || m_session->interrupted() || m_stopped ||
            (m_plan.cycles && m_passes >= *m_plan.cycles))
            return end();
        const qint64 left = m_plan.intervalMs - m_passClock.elapsed();
        m_between.start(int(qMax<qint64>(0, left)));
    }

    void lineLost(const QString& reason) {
        if (m_lineGone) return;
        m_lineGone = true;
        // A pass under way ends at its next request, which the closed
        // port does not take.
        m_between.stop();
        // Once an outage, not once a try.
        m_session->note(QStringLiteral("%1 is gone: %2; waiting for it to come back")
                            .arg(m_session->portName(), reason));
        m_retry.start(kLineRetryMs);
    }

    void tryLine() {
        Port& port = m_session->port();
        if (port.isOpening()) return; // its outcome first
        if (port.open(port.device(), port.baudRate()) == Port::Opening::Open) lineBack();
    }

    void lineBack() {
        m_lineGone = false;
        m_retry.stop();
        m_session->engine().discardInput();
        m_session->note(QStringLiteral("%1 is back: watching again").arg(m_session->portName()));
        if (!m_walk->running()) startPass();
    }

    void end() {
        Session& s = *m_session;
        if (m_lineGone)
            s.error(ExitNoAnswer, QStringLiteral("%1 did not come back").arg(s.portName()));
        if (s.interrupted())
            s.note(QStringLiteral("interrupted after %1 %2: %3 readings")
                       .arg(m_passes)
                       .arg(m_passes == 1 ? QStringLiteral("pass") : QStringLiteral("passes"))
                       .arg(m_readings));
        if (!m_sink) return s.finish();
        if (m_ending) return;
        m_ending = true;
        m_sink->close([&s] { s.finish(); });
    }

    Plan m_plan;
    std::unique_ptr<ReadingsSink> m_sink;
    bool m_stopped = false; // the sink cannot go on
    bool m_ending = false;
    ModulePass m_modulePass;
    QElapsedTimer m_moduleClock;
    Session* m_session = nullptr;
    std::optional<ReadingsLog> m_log;
    // The job's own: it goes before the session's engine, which may hold a
    // handler of its last request.
    std::unique_ptr<ReadingsWalk> m_walk;
    QTimer m_between;
    QElapsedTimer m_passClock;
    QTimer m_retry; // the line, while it is gone
    bool m_lineGone = false;
    long long m_passes = 0;
    long long m_readings = 0;
};

} // namespace

Prepared prepareReadings(const Invocation& inv, const Defaults& d) {
    ReadingsJob::Plan plan;
    plan.address = d.module.address;
    plan.modules = d.module.modules;
    plan.sensors = d.module.sensors;
    plan.log = inv.flags.contains(QStringLiteral("log"));
    if (!plan.log && inv.number(QStringLiteral("log-interval")))
        return {nullptr, QStringLiteral("--log-interval needs --log")};
    plan.logIntervalSeconds = d.module.logIntervalSeconds;
    switch (inv.command->id) {
    case CommandId::Read:
        plan.firstChannel = plan.lastChannel = int(*inv.number(QStringLiteral("CHANNEL")));
        break;
    case CommandId::Watch:
        plan.watch = true;
        plan.cycles = inv.number(QStringLiteral("cycles"));
        plan.intervalMs =
            int(inv.number(QStringLiteral("interval")).value_or(kDefaultWatchIntervalMs));
        [[fallthrough]];
    default:
        plan.kind = RequestKind::PassRead;
        plan.lastChannel = d.module.channels;
        break;
    }
    const int messagesPerPass =
        plan.modules * ((plan.lastChannel - plan.firstChannel + 1) * plan.sensors + 1);
    SinkPrepared sink = prepareMqtt(inv, messagesPerPass);
    if (!sink.error.isEmpty()) return {nullptr, sink.error};
    return {std::make_unique<ReadingsJob>(plan, std::move(sink.sink)), {}};
}

} // namespace ctl
