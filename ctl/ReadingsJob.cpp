// read, pass and watch: channels read one after the other, each row a
// sensor in the readings log's columns.
#include "ctl/Jobs.h"
#include "ctl/MqttPublisher.h"
#include "ctl/ReadingsSink.h"
#include "ctl/Session.h"

#include "core/SettingsFiles.h"
#include "core/Readings.h"
#include "core/ReadingsLog.h"

#include <QElapsedTimer>
#include <QTimer>
#include <optional>

namespace ctl {

namespace {

constexpr std::uint8_t kReadFunction = 0x03;
constexpr int kDefaultWatchIntervalMs = 1000;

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
        session.setOnInterrupt([this] {
            // Between passes nothing is under way.
            if (m_between.isActive()) {
                m_between.stop();
                end();
            }
        });
        m_between.setSingleShot(true);
        QObject::connect(&m_between, &QTimer::timeout, [this] { startPass(); });
        if (m_sink) {
            session.setOnOutcome([this](const RequestEngine::Outcome& o) { count(o); });
            m_sink->start(session, [this] {
                m_stopped = true;
                if (m_between.isActive()) {
                    m_between.stop();
                    end();
                }
            });
        }
        startPass();
    }

  private:
    void startPass() {
        m_passClock.start();
        m_module = 0;
        m_channel = m_plan.firstChannel;
        readChannel();
    }

    int address() const { return m_plan.address + m_module; }

    void readChannel() {
        Session& s = *m_session;
        if (s.interrupted() || m_stopped) return end();
        if (m_channel == m_plan.firstChannel) {
            m_modulePass = ModulePass{};
            m_modulePass.address = address();
            m_modulePass.time = s.engine().clock().wallTime();
            m_moduleClock.start();
        }
        const QString what =
            QStringLiteral("channel %1 of %2").arg(m_channel).arg(moduleText(address()));
        const QByteArray frame =
            readRequestFrame(std::uint8_t(address()), kReadFunction, std::uint8_t(m_channel), 1,
                             std::uint8_t(m_plan.sensors));
        s.askWhole(
            {m_plan.kind, frame}, what,
            [this](const QByteArray& reply) {
                ShownReadings shown;
                shown.time = m_session->engine().clock().wallTime();
                shown.address = address(); // asked, as the log has it
                shown.channel = m_channel;
                shown.readings = decodeReadingValues(reply, m_plan.sensors);
                m_readings += int(shown.readings.size());
                for (const Row& r : readingRows(shown)) m_session->row(r);
                if (m_sink) m_sink->channelRead(shown);
                logReadings(shown);
                nextChannel();
            },
            [this](int exit) {
                // In a walk, a module silent on its first channel is passed
                // over rather than waited out channel by channel.
                if (m_plan.modules > 1 && exit == ExitNoAnswer && m_channel == m_plan.firstChannel)
                    m_channel = m_plan.lastChannel;
                nextChannel();
            });
    }

    void logReadings(const ShownReadings& shown) {
        if (!m_log) return;
        QString why;
        if (m_log->append(shown, &why)) return;
        // Once: the readings go on without the log, as in the window.
        m_session->error(ExitUsage, why);
        m_log.reset();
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

    void nextChannel() {
        if (++m_channel <= m_plan.lastChannel) return readChannel();
        if (m_sink) {
            m_modulePass.durationMs = m_moduleClock.elapsed();
            m_sink->modulePassed(m_modulePass);
        }
        if (++m_module < m_plan.modules) {
            m_channel = m_plan.firstChannel;
            return readChannel();
        }
        ++m_passes;
        if (!m_plan.watch || m_session->interrupted() || m_stopped ||
            (m_plan.cycles && m_passes >= *m_plan.cycles))
            return end();
        const qint64 left = m_plan.intervalMs - m_passClock.elapsed();
        m_between.start(int(qMax<qint64>(0, left)));
    }

    void end() {
        Session& s = *m_session;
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
    QTimer m_between;
    QElapsedTimer m_passClock;
    int m_module = 0; // of the walk, from 0
    int m_channel = 0;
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
