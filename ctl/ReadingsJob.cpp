// read, pass and watch: channels read one after the other, each row a
// sensor in the readings log's columns.
#include "ctl/Jobs.h"
#include "ctl/Session.h"

#include "core/SettingsFiles.h"
#include "link/ReadingsWalk.h"
#include "measure/Readings.h"
#include "measure/ReadingsLog.h"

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
    };
    explicit ReadingsJob(const Plan& plan) : m_plan(plan) {}

    void start(Session& session) override {
        m_session = &session;
        session.setColumns(readingColumns(), m_plan.watch);
        if (m_plan.log) m_log.emplace(settings::logFolder());
        m_walk = new ReadingsWalk(session.engine(), &session);
        QObject::connect(m_walk, &ReadingsWalk::channelEnded, m_walk,
                         [this](int, int station, int channel, const RequestEngine::Outcome& o) {
                             channelEnded(station, channel, o);
                         });
        QObject::connect(m_walk, &ReadingsWalk::passedOver, m_walk,
                         [this](int, int station, int channel, int skipped) {
                             if (skipped > 0)
                                 m_session->note(QStringLiteral("%1 gave no byte to channel %2: "
                                                                "passed over for the rest of "
                                                                "this pass")
                                                     .arg(moduleText(station))
                                                     .arg(channel));
                         });
        QObject::connect(m_walk, &ReadingsWalk::finished, m_walk,
                         [this](ReadingsWalk::End e) { passEnded(e); });
        session.setOnInterrupt([this] {
            m_walk->stop();
            // Between passes nothing is under way.
            if (m_between.isActive()) {
                m_between.stop();
                end();
            }
        });
        m_between.setSingleShot(true);
        QObject::connect(&m_between, &QTimer::timeout, [this] { startPass(); });
        startPass();
    }

  private:
    void startPass() {
        Session& s = *m_session;
        if (s.interrupted()) return end();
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

    void channelEnded(int station, int channel, const RequestEngine::Outcome& outcome) {
        Session& s = *m_session;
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
        ++m_passes;
        if (!m_plan.watch || m_session->interrupted() ||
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
        s.finish();
    }

    Plan m_plan;
    Session* m_session = nullptr;
    std::optional<ReadingsLog> m_log;
    ReadingsWalk* m_walk = nullptr; // the session's child
    QTimer m_between;
    QElapsedTimer m_passClock;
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
    return {std::make_unique<ReadingsJob>(plan), {}};
}

} // namespace ctl
