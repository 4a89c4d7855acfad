// read, pass and watch: channels read one after the other, each row a
// sensor in the readings log's columns.
#include "ctl/Jobs.h"
#include "ctl/MqttPublisher.h"
#include "ctl/ReadingsSink.h"
#include "ctl/Session.h"
#include "ctl/Text.h"

#include "core/ReadingStatus.h"
#include "core/Readings.h"
#include "core/ReadingsLog.h"
#include "core/SettingsFiles.h"
#include "link/Port.h"
#include "link/ReadingsWalk.h"

#include <QElapsedTimer>
#include <QThread>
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
    return {{QStringLiteral("time"), T::Text, 29},
            {QStringLiteral("address"), T::Number, 3},
            {QStringLiteral("channel"), T::Number, 2},
            {QStringLiteral("sensor"), T::Number, 3},
            {QStringLiteral("value"), T::Number, 7},
            // The log's word; the language's; the code that is the same in all.
            {QStringLiteral("status"), T::Text, 0, QString(), Column::kCsv},
            {QStringLiteral("status"), T::Text, 0, QStringLiteral("status_text"),
             Column::kTable | Column::kJson},
            {QStringLiteral("status"), T::Text, 0, QString(), Column::kJson}};
}

// As the readings log writes them, so that the CSV of one is the CSV of
// the other; the table and JSON have the status in the run's language, and
// JSON its code beside it.
QList<Row> readingRows(const ShownReadings& shown) {
    const QString lead = readingsTimeText(shown.time);
    QList<Row> rows;
    for (qsizetype k = 0; k < shown.readings.size(); ++k) {
        const Reading& r = shown.readings[k];
        rows << Row{lead,
                    QString::number(shown.address),
                    QString::number(shown.channel),
                    QString::number(k + 1),
                    r.isDegrees() ? readingText(r) : QString(),
                    r.isDegrees() ? QString() : readingText(r),
                    r.isDegrees() ? QString() : shownReadingText(r),
                    QString::fromLatin1(readingStatusCode(r.status))};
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
        // The log makes its folder with its first rows.
        if (m_plan.log) {
            m_log.emplace(settings::findProgramFolder() + QStringLiteral("/logs"));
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
                                 m_session->note(
                                     Texts::tr("%1 gave no byte to channel %2: passed over for the "
                                               "rest of this pass")
                                         .arg(moduleText(station))
                                         .arg(channel));
                         });
        // Said as what ended the request; watch waits for the line instead.
        if (!m_plan.watch)
            QObject::connect(
                m_walk.get(), &ReadingsWalk::closedUnder, m_walk.get(),
                [this](int, int station, int channel, const RequestEngine::Outcome& o) {
                    failed(station, channel, m_session->judged(requestFor(station, channel), o));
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
        // A coarse timer may be 5 % off.
        m_between.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_between, &QTimer::timeout, [this] {
            // The timer counts whole milliseconds: the rest of one is slept.
            const qint64 leftNs = dueNs() - m_schedule.nsecsElapsed();
            if (leftNs > 0) QThread::usleep(unsigned(leftNs / 1000));
            startPass();
        });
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
        m_schedule.start();
        startPass();
    }

  private:
    void startPass() {
        Session& s = *m_session;
        if (s.interrupted() || m_stopped) return end();
        m_channelsRead = 0;
        QList<int> modules;
        for (int m = 0; m < m_plan.modules; ++m) modules << m_plan.address + m;
        m_walk->start(modules, m_plan.firstChannel, m_plan.lastChannel,
                      [this](int module, int channel) { return requestFor(module, channel); });
    }

    Request requestFor(int station, int channel) const {
        return {m_plan.kind,
                readRequestFrame(std::uint8_t(station), kReadFunction, std::uint8_t(channel), 1,
                                 std::uint8_t(m_plan.sensors))};
    }

    void failed(int station, int channel, const Judged& j) {
        const QString what = Texts::tr("channel %1 of %2").arg(channel).arg(moduleText(station));
        m_session->error(j.exit,
                         Texts::tr("%1 on %2: %3").arg(what, m_session->portName(), j.problem));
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
        ++m_channelsRead;
        s.noteEcho(outcome);
        const Judged j = s.judged(requestFor(station, channel), outcome);
        if (j.exit != ExitDone) return failed(station, channel, j);
        ShownReadings shown;
        shown.time = s.engine().clock().wallTime();
        shown.address = station; // asked, as the log has it
        shown.channel = channel;
        shown.readings = decodeReadingValues(outcome.reply.bytes, m_plan.sensors);
        m_readings += int(shown.readings.size());
        for (const Row& r : readingRows(shown)) s.row(r);
        if (m_sink) m_sink->channelRead(shown);
        if (!logReadings(shown)) m_walk->stop();
    }

    // False once the log has refused them: a script asked for them there,
    // so the command ends rather than go on without.
    bool logReadings(const ShownReadings& shown) {
        if (!m_log) return true;
        QString why;
        if (m_log->append(shown, &why)) return true;
        m_session->error(ExitUsage, why);
        m_session->finish();
        return false;
    }

    void passEnded(ReadingsWalk::End how) {
        // Stopped: interrupted inside the pass, which then is no pass.
        if (how == ReadingsWalk::End::Stopped) return end();
        if (how == ReadingsWalk::End::NotWritten && m_plan.watch && !m_stopped) {
            // The port closed under the pass: its loss, with the reason,
            // comes right after; a port closed without one is waited for
            // all the same.
            QTimer::singleShot(0, m_walk.get(), [this] {
                if (!m_lineGone) lineLost(Texts::tr("the port closed"));
            });
            return;
        }
        ++m_passes;
        if (!m_plan.watch || m_session->interrupted() || m_stopped ||
            (m_plan.cycles && m_passes >= *m_plan.cycles))
            return end();
        // Pass k is due k intervals after the first began, however long
        // the passes before it took: one that overran starts at once.
        m_between.start(int(qMax<qint64>(0, (dueNs() - m_schedule.nsecsElapsed()) / 1'000'000)));
    }

    // The next pass's due time on m_schedule.
    qint64 dueNs() const { return m_passes * m_plan.intervalMs * 1'000'000LL; }

    bool allDone() const {
        if (!m_plan.watch) return m_passes >= 1;
        return m_plan.cycles && m_passes >= *m_plan.cycles;
    }

    void lineLost(const QString& reason) {
        if (m_lineGone) return;
        m_lineGone = true;
        // A pass under way ends at its next request, which the closed
        // port does not take.
        m_between.stop();
        // Once an outage, not once a try.
        m_session->note(Texts::tr("%1 is gone: %2; waiting for it to come back")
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
        m_session->note(Texts::tr("%1 is back: watching again").arg(m_session->portName()));
        if (!m_walk->running()) startPass();
    }

    void end() {
        Session& s = *m_session;
        if (m_lineGone) s.error(ExitNoAnswer, Texts::tr("%1 did not come back").arg(s.portName()));
        // Done, or the signal's status with what was done.
        std::function<void()> finish = [&s] { s.finish(); };
        if (s.interrupted() && !allDone()) {
            const int channels = m_plan.lastChannel - m_plan.firstChannel + 1;
            const QString done =
                !m_plan.watch ? Texts::tr("%1 of %2 channels read, %3 readings")
                                    .arg(m_channelsRead)
                                    .arg(channels * m_plan.modules)
                                    .arg(m_readings)
                : m_passes == 1
                    ? Texts::tr("1 pass done, %1 readings").arg(m_readings)
                    : Texts::tr("%1 passes done, %2 readings").arg(m_passes).arg(m_readings);
            finish = [&s, done] { s.finishInterrupted(done); };
        }
        if (!m_sink) return finish();
        if (m_ending) return;
        m_ending = true;
        m_sink->close(finish);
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
    QElapsedTimer m_schedule; // since the first pass began
    QTimer m_retry;           // the line, while it is gone
    bool m_lineGone = false;
    int m_channelsRead = 0; // of this pass, a channel passed over included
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
        return {nullptr, Texts::tr("--log-interval needs --log")};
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
