// A publishing MQTT client in the Qt event loop: libmosquitto's socket
// watched by socket notifiers, which run its loop without waiting, and its
// keep-alive on a timer. Every message is
// retained, QoS 1, and stays in a bounded queue until the broker has
// acknowledged it; a lost connection is made again, backing off from 1 s to
// 60 s, and what waits goes out in order. The broker's last will, and the
// last message of a clean end, is `offline` on the status topic; `online`
// is the first message of every connection.
#pragma once

#include "mqtt/MqttUrl.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <optional>

class QSocketNotifier;
struct mosquitto;

struct MqttOptions {
    MqttUrl url;
    std::optional<QByteArray> password;
    QString caFile;              // empty: the system's certificate authorities
    qsizetype queueLimit = 1000; // messages waiting, sent or not
    QByteArray statusTopic;      // "online" / "offline", retained
    int keepAliveS = 30;
};

class MqttClient : public QObject {
    Q_OBJECT
  public:
    explicit MqttClient(MqttOptions options, QObject* parent = nullptr);
    ~MqttClient() override;

    // The first attempt; the run goes on whether it succeeds or not.
    void start();
    // Queued; out at once while connected. When the queue is full the
    // oldest message not yet sent on this connection makes room.
    void publish(const QByteArray& topic, const QByteArray& payload);
    // `offline`, what waits, then a clean disconnect: closed() once that is
    // done, or after `graceMs` with what could not be sent still waiting.
    void close(int graceMs);

    bool isConnected() const { return m_state == State::Connected; }
    qsizetype waiting() const { return qsizetype(m_queue.size()); }
    qint64 dropped() const { return m_dropped; }
    const MqttOptions& options() const { return m_options; }

    // Backoff between attempts, for the tests of the schedule.
    static int nextDelayMs(int delayMs);
    static constexpr int kFirstDelayMs = 1000;
    static constexpr int kLongestDelayMs = 60000;

  signals:
    // The broker has taken the connection; `waiting` messages go out now.
    void connected(qsizetype waiting);
    // An attempt failed or the connection was lost; another follows.
    void unreachable(const QString& why, bool wasConnected);
    // The broker refused the login: no further attempts.
    void refused(const QString& reason);
    // The first message dropped for a full queue.
    void queueFull(qsizetype limit);
    void closed();

  private:
    enum class State { Idle, Connecting, Connected, Refused, Closed };
    struct Entry {
        QByteArray topic;
        QByteArray payload;
        int mid = 0; // sent on this connection, awaiting its acknowledgement
    };

    void attempt();
    bool configure(QString* why);
    void watchSocket();
    void onActivity();
    void onMisc();
    // After each of libmosquitto's loop calls: a failure ends the
    // connection, otherwise the write notifier follows what is to be sent.
    void afterLoop(int rc);
    void drop(const QString& why);
    void teardown();
    void pump();
    void checkClosed();
    QString failureText(int rc) const;

    // libmosquitto's callbacks, on this thread, inside its loop calls.
    static void onConnect(mosquitto*, void* self, int rc);
    static void onDisconnect(mosquitto*, void* self, int rc);
    static void onPublish(mosquitto*, void* self, int mid);
    static void onLog(mosquitto*, void* self, int level, const char* text);

    MqttOptions m_options;
    mosquitto* m_mosq = nullptr;
    State m_state = State::Idle;
    bool m_closing = false;
    int m_delayMs = kFirstDelayMs;
    QSocketNotifier* m_read = nullptr;
    QSocketNotifier* m_write = nullptr;
    QTimer m_misc;
    QTimer m_retry;
    QTimer m_connectTimeout;
    QTimer m_grace;
    std::deque<Entry> m_queue;
    qsizetype m_sent = 0; // the first m_sent entries are on the wire
    int m_offlineMid = 0; // the clean end's `offline`, until acknowledged
    bool m_offlineAcked = false;
    qint64 m_dropped = 0;
    QString m_lastError;  // libmosquitto's last error log line
    QString m_refusal;    // set by onConnect
    QString m_tlsProblem; // why this side refused the broker's certificate

    bool m_lostInCallback = false;
    bool m_justConnected = false;
};
