/*
 * Publishes readings and pass summaries as JSON to an MQTT broker while the bus is being read.
 * prepareMqtt checks the options and their files and builds the sink; start() then connects it,
 * channelRead and modulePassed hand over messages, and close() gives the queue a last chance to
 * empty. A broker out of reach is a note and reading goes on, but a refused login stops the run.
 * Without KT9100_MQTT, the payload functions remain and --mqtt is refused.
 */
#include "ctl/MqttPublisher.h"

#include "ctl/Output.h"
#include "ctl/Session.h"
#include "ctl/Text.h"

#include "core/ReadingStatus.h"
#include "core/ReadingsLog.h"
#include "core/SettingsFiles.h"

#ifdef KT9100_MQTT
#include "mqtt/MqttClient.h"
#endif

#include <QDir>
#include <QProcessEnvironment>
#include <QUrl>

namespace ctl {

namespace {

#ifdef KT9100_MQTT

constexpr int kPassesKept = 24 * 60; // a day at one pass a minute
constexpr qint64 kSecretBytes = 4096;
// How long the end waits for the broker to take what is still queued.
constexpr int kCloseGraceMs = 5000;

QString file(const QString& path) {
    return QStringLiteral("'%1'").arg(QDir::toNativeSeparators(path));
}

// Keeps three flags over the client's signals: m_away silences repeated outage notes, m_refused
// marks a login that failed for good, and m_closed tells the destructor that the losses have been
// reported.
class MqttPublisher : public ReadingsSink {
  public:
    explicit MqttPublisher(MqttOptions options) : m_client(std::move(options)) {}
    // Silent if start() never ran or closed() has already told the losses. It writes to the
    // session, which must therefore outlive this sink.
    ~MqttPublisher() override {
        // A run that ended without its close (the port went away): what
        // waits is lost, and said so.
        if (m_session && !m_closed && m_client.waiting() > 0)
            m_session->error(ExitNoAnswer, Texts::tr("%1 messages not published: the run "
                                                     "ended before the MQTT broker took them")
                                               .arg(m_client.waiting()));
    }

    // The handlers are connected before the client starts, so its first signal finds them. `stop`
    // is copied into the refusal handler and may be called long after this method has returned.
    void start(Session& session, std::function<void()> stop) override {
        m_session = &session;
        const QString broker = broker_();
        // The note needs an earlier outage: a first connection without trouble is silent, as
        // m_away is still false.
        QObject::connect(&m_client, &MqttClient::connected, [this, broker](qsizetype waiting) {
            if (m_away)
                m_session->note(Texts::tr("the MQTT broker at %1 answers again: %2 %3 "
                                          "waiting go out now")
                                    .arg(broker)
                                    .arg(waiting)
                                    .arg(waiting == 1 ? QStringLiteral("message")
                                                      : QStringLiteral("messages")));
            m_away = false;
        });
        QObject::connect(
            &m_client, &MqttClient::unreachable,
            [this, broker](const QString& why, bool wasConnected) {
                if (m_away) return; // said once until it is back
                m_away = true;
                // Not cleared when the broker returns, so closed() can still give the reason of
                // the latest outage.
                m_awayWhy = why;
                const QString keep = Texts::tr("keeping up to %1 messages until "
                                               "it answers")
                                         .arg(m_client.options().queueLimit);
                m_session->note(
                    wasConnected
                        ? Texts::tr("lost the MQTT broker at %1 (%2); %3").arg(broker, why, keep)
                        : Texts::tr("cannot reach the MQTT broker at %1 (%2); "
                                    "reading the bus all the same, %3")
                              .arg(broker, why, keep));
            });
        // The flag is set before stop(), because the shutdown that follows may reach closed(),
        // which would otherwise add a second error about the messages still waiting.
        QObject::connect(&m_client, &MqttClient::refused, [this, broker, stop](const QString& why) {
            m_refused = true;
            m_session->error(
                ExitNoAnswer,
                Texts::tr("the MQTT broker at %1 refused the login: %2").arg(broker, why));
            stop();
        });
        QObject::connect(&m_client, &MqttClient::queueFull, [this](qsizetype limit) {
            m_session->note(Texts::tr("the MQTT queue is full (%1 messages): the oldest "
                                      "readings make way for new ones (--mqtt-queue)")
                                .arg(limit));
        });
        QObject::connect(&m_client, &MqttClient::closed, [this] { closed(); });
        m_client.start();
    }

    // The topic is prefix, address, channel and sensor, the sensor counted from 1: with prefix
    // "plant", address 3 and channel 2, the first reading goes to plant/3/2/1.
    void channelRead(const ShownReadings& shown) override {
        const QByteArray lead = m_prefix + QByteArray::number(shown.address) + '/' +
                                QByteArray::number(shown.channel) + '/';
        for (qsizetype k = 0; k < shown.readings.size(); ++k)
            m_client.publish(lead + QByteArray::number(k + 1),
                             readingPayload(shown.time, shown.readings[k]));
    }

    // Sits beside the channel topics of the same module, as in plant/3/pass.
    void modulePassed(const ModulePass& pass) override {
        m_client.publish(m_prefix + QByteArray::number(pass.address) + "/pass", passPayload(pass));
    }

    // `done` is stored before the client is told to close, since closed() does nothing while
    // m_done is empty.
    void close(std::function<void()> done) override {
        m_done = std::move(done);
        m_client.close(kCloseGraceMs);
    }

    // Adds the slash that the topics rely on, so the prefix comes without one; it must be set
    // before the first message.
    void setPrefix(const QByteArray& prefix) { m_prefix = prefix + '/'; }

  private:
    QString broker_() const { return m_client.options().url.brokerText(); }

    void closed() {
        // Also passes over a close that nobody asked for: until close() has stored a callback,
        // there is no one to tell.
        if (!m_done) return; // told once
        m_closed = true;
        if (!m_refused && m_client.waiting() > 0)
            m_session->error(
                ExitNoAnswer,
                Texts::tr("%1 messages not published: the MQTT broker at %2 did "
                          "not take them (%3)")
                    .arg(m_client.waiting())
                    .arg(broker_(), m_awayWhy.isEmpty() ? Texts::tr("no answer") : m_awayWhy));
        // Told apart from the waiting messages and also after a refusal, because these were lost
        // earlier, while the run went on.
        if (m_client.dropped() > 0)
            m_session->error(ExitNoAnswer,
                             Texts::tr("%1 messages dropped while the MQTT queue was full")
                                 .arg(m_client.dropped()));
        // Empties m_done before the callback runs, so a closed signal raised from within it can't
        // call it a second time.
        std::exchange(m_done, nullptr)();
    }

    MqttClient m_client;
    QByteArray m_prefix;
    Session* m_session = nullptr;
    std::function<void()> m_done;
    QString m_awayWhy; // why the broker was away, as first said
    bool m_away = false;
    bool m_refused = false;
    bool m_closed = false;
};

#endif

} // namespace

QString isoTimeWithOffset(const QDateTime& time) {
    return readingsTimeText(time);
}

// A reading that is no temperature leaves the value empty, and its status code says why. The
// values are matched to the columns by position, so both lists must change together.
QByteArray readingPayload(const QDateTime& time, const Reading& reading) {
    using T = Column::Type;
    static const QList<Column> columns{{QStringLiteral("time"), T::Text, 0},
                                       {QStringLiteral("value"), T::Number, 0},
                                       {QStringLiteral("status"), T::Text, 0}};
    return jsonObject(columns, {isoTimeWithOffset(time),
                                reading.isDegrees() ? readingText(reading) : QString(),
                                QString::fromLatin1(readingStatusCode(reading.status))});
}

QByteArray passPayload(const ModulePass& pass) {
    using T = Column::Type;
    static const QList<Column> columns{{QStringLiteral("time"), T::Text, 0},
                                       {QStringLiteral("duration_ms"), T::Number, 0},
                                       {QStringLiteral("answered"), T::Number, 0},
                                       {QStringLiteral("timed_out"), T::Number, 0},
                                       {QStringLiteral("crc_errors"), T::Number, 0}};
    return jsonObject(columns, {isoTimeWithOffset(pass.time), QString::number(pass.durationMs),
                                QString::number(pass.answered), QString::number(pass.timedOut),
                                QString::number(pass.crcErrors)});
}

// Has three results: a sink, an error, or neither when --mqtt was not given, which the caller must
// not take for a failure.
SinkPrepared prepareMqtt(const Invocation& inv, int messagesPerPass) {
    const QString urlText = inv.texts.value(QStringLiteral("mqtt"));
    // Comes before the return for a missing --mqtt; after it, an option such as --mqtt-ca on its
    // own would be ignored without a word.
    for (const char* dependent : {"mqtt-ca", "mqtt-password-file", "mqtt-queue"})
        if (urlText.isEmpty() && inv.has(QString::fromLatin1(dependent)))
            return {nullptr, Texts::tr("--%1 needs --mqtt URL").arg(QLatin1String(dependent))};
    if (urlText.isEmpty()) return {};
#ifndef KT9100_MQTT
    Q_UNUSED(messagesPerPass);
    return {nullptr, Texts::tr("--mqtt: this kt9100ctl was built without MQTT")};
#else
    const MqttUrlParse parsed = parseMqttUrl(urlText);
    if (!parsed.url) {
        // Never the password back on stderr, which a journal keeps.
        const QUrl asUrl(urlText);
        const QString shown = asUrl.isValid() ? asUrl.toString(QUrl::RemovePassword) : urlText;
        return {nullptr, Texts::tr("--mqtt '%1' %2").arg(shown, parsed.error)};
    }
    MqttOptions options;
    options.url = *parsed.url;

    QString why;
    const QString passwordFile = inv.texts.value(QStringLiteral("mqtt-password-file"));
    // Used only when no password file is named: the file wins over the environment.
    const QString fromEnvironment =
        QProcessEnvironment::systemEnvironment().value(QStringLiteral("KT9100_MQTT_PASSWORD"));
    if (!passwordFile.isEmpty()) {
        const std::optional<QByteArray> content =
            settings::readRegularFile(passwordFile, kSecretBytes, &why);
        if (!content)
            return {nullptr, Texts::tr("--mqtt-password-file %1: %2").arg(file(passwordFile), why)};
        // The password is the first line without its line ending, so "abc\r\n" gives "abc". Spaces
        // are kept as part of it.
        QByteArray password = content->split('\n').value(0);
        if (password.endsWith('\r')) password.chop(1);
        if (password.isEmpty())
            return {nullptr, Texts::tr("--mqtt-password-file %1: its first line is empty")
                                 .arg(file(passwordFile))};
        options.password = password;
    } else if (!fromEnvironment.isEmpty()) {
        options.password = fromEnvironment.toUtf8();
    }
    // Stands after both sources, so a password from the environment also needs a user in the URL.
    if (options.password && options.url.user.isEmpty())
        return {nullptr, Texts::tr("--mqtt '%1' names no user for the password "
                                   "(mqtt://USER@HOST/PREFIX)")
                             .arg(urlText)};

    options.caFile = inv.texts.value(QStringLiteral("mqtt-ca"));
    if (!options.caFile.isEmpty()) {
        if (!options.url.tls)
            return {nullptr, Texts::tr("--mqtt-ca needs an mqtts:// URL, not '%1'").arg(urlText)};
        // Read here to report a bad path or a wrong kind of file before the run begins. The
        // content is then let go: the options carry the path alone.
        const std::optional<QByteArray> content =
            settings::readRegularFile(options.caFile, 16 * 1024 * 1024, &why);
        if (!content)
            return {nullptr, Texts::tr("--mqtt-ca %1: %2").arg(file(options.caFile), why)};
        if (!content->contains("-----BEGIN CERTIFICATE-----"))
            return {nullptr,
                    Texts::tr("--mqtt-ca %1 holds no PEM certificate").arg(file(options.caFile))};
    }

    // By default the queue holds a fixed number of passes: 40 messages a pass give 1440 * 40 =
    // 57600. qMax keeps a count of 0 from giving a queue of no length, and the product is formed
    // in 64 bits.
    options.queueLimit = qsizetype(inv.number(QStringLiteral("mqtt-queue"))
                                       .value_or(qint64(kPassesKept) * qMax(1, messagesPerPass)));
    // Copied out now because `options` is moved into the publisher below and can't be read after
    // that.
    const QByteArray prefix = options.url.prefix.toUtf8();
    options.statusTopic = prefix + "/status";
    auto publisher = std::make_unique<MqttPublisher>(std::move(options));
    publisher->setPrefix(prefix);
    return {std::move(publisher), QString()};
#endif
}

} // namespace ctl
