#include "mqtt/MqttClient.h"

#include <QFile>
#include <QSocketNotifier>
#include <mosquitto.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstring>

namespace {

// Messages on the wire at once; the rest wait in the queue, so that a
// lost connection leaves libmosquitto nothing of its own to resend.
constexpr qsizetype kWindow = 64;
constexpr char kOnline[] = "online";
constexpr char kOffline[] = "offline";
// A broker host that is gone answers nothing at all: the attempt is given
// up then rather than after the system's TCP time-out.
constexpr int kConnectTimeoutMs = 10000;

// libmosquitto keeps global state: set up once for the process.
void initLibrary() {
    static const bool done = [] {
        mosquitto_lib_init();
        std::atexit([] { mosquitto_lib_cleanup(); });
        return true;
    }();
    Q_UNUSED(done);
}

// MQTT 3.1.1's refusals that another attempt does not mend: all but
// "server unavailable".
bool finalRefusal(int connack) {
    return connack != 0 && connack != 3;
}

} // namespace

MqttClient::MqttClient(MqttOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options)) {
    initLibrary();
    m_misc.setInterval(1000);
    connect(&m_misc, &QTimer::timeout, this, &MqttClient::onMisc);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &MqttClient::attempt);
    m_connectTimeout.setSingleShot(true);
    connect(&m_connectTimeout, &QTimer::timeout, this, [this] {
        if (m_state == State::Connecting)
            drop(QStringLiteral("no answer in %1 s").arg(kConnectTimeoutMs / 1000));
    });
    m_grace.setSingleShot(true);
    connect(&m_grace, &QTimer::timeout, this, [this] {
        m_state = State::Closed;
        teardown();
        emit closed();
    });
}

MqttClient::~MqttClient() {
    // No DISCONNECT: the broker sends the will, as for a gateway that died.
    teardown();
}

int MqttClient::nextDelayMs(int delayMs) {
    return qMin(delayMs * 2, kLongestDelayMs);
}

void MqttClient::start() {
    if (m_state == State::Idle && !m_mosq) attempt();
}

bool MqttClient::configure(QString* why) {
    mosquitto* m = m_mosq;
    mosquitto_int_option(m, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(m, &MqttClient::onConnect);
    mosquitto_disconnect_callback_set(m, &MqttClient::onDisconnect);
    mosquitto_publish_callback_set(m, &MqttClient::onPublish);
    mosquitto_log_callback_set(m, &MqttClient::onLog);
    const QByteArray& status = m_options.statusTopic;
    int rc =
        mosquitto_will_set(m, status.constData(), int(std::strlen(kOffline)), kOffline, 1, true);
    if (rc == MOSQ_ERR_SUCCESS && !m_options.url.user.isEmpty())
        rc = mosquitto_username_pw_set(m, m_options.url.user.toUtf8().constData(),
                                       m_options.password ? m_options.password->constData()
                                                          : nullptr);
    if (rc == MOSQ_ERR_SUCCESS && m_options.url.tls) {
        if (m_options.caFile.isEmpty())
            rc = mosquitto_int_option(m, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        else
            rc = mosquitto_tls_set(m, QFile::encodeName(m_options.caFile).constData(), nullptr,
                                   nullptr, nullptr, nullptr);
    }
    if (rc != MOSQ_ERR_SUCCESS) *why = failureText(rc);
    return rc == MOSQ_ERR_SUCCESS;
}

void MqttClient::attempt() {
    teardown();
    if (m_state == State::Refused || m_state == State::Closed) return;
    m_state = State::Connecting;
    m_lastError.clear();
    m_tlsProblem.clear();
    m_refusal.clear();
    m_mosq = mosquitto_new(nullptr, true, this);
    if (!m_mosq) return drop(QStringLiteral("out of memory"));
    QString why;
    if (!configure(&why)) return drop(why);
    const int rc = mosquitto_connect_async(m_mosq, m_options.url.host.toUtf8().constData(),
                                           m_options.url.port, m_options.keepAliveS);
    if (rc != MOSQ_ERR_SUCCESS) return drop(failureText(rc));
    m_connectTimeout.start(kConnectTimeoutMs);
    watchSocket();
}

void MqttClient::watchSocket() {
    const int fd = mosquitto_socket(m_mosq);
    if (fd < 0) return drop(QStringLiteral("no connection"));
    m_read = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_read, &QSocketNotifier::activated, this, &MqttClient::onActivity);
    m_write = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(m_write, &QSocketNotifier::activated, this, &MqttClient::onActivity);
    m_misc.start();
}

void MqttClient::onActivity() {
    if (!m_mosq) return;
    // libmosquitto's own loop with no wait: it reads, writes, and carries a
    // TLS handshake on whichever way the socket is ready, which its read
    // and write calls alone do not while the TCP connection is still being
    // made.
    afterLoop(mosquitto_loop(m_mosq, 0, 1));
}

void MqttClient::onMisc() {
    if (!m_mosq) return;
    afterLoop(mosquitto_loop_misc(m_mosq));
}

void MqttClient::afterLoop(int rc) {
    if (!m_mosq) return;
    if (m_state == State::Refused) {
        teardown();
        emit refused(m_refusal);
        // The refusal may have ended the run, and the close with it.
        if (m_closing && m_state != State::Closed) {
            m_grace.stop();
            m_state = State::Closed;
            emit closed();
        }
        return;
    }
    if (!m_refusal.isEmpty()) return drop(m_refusal); // "server unavailable": try again
    if (rc != MOSQ_ERR_SUCCESS || m_lostInCallback) return drop(failureText(rc));
    if (m_write) m_write->setEnabled(mosquitto_want_write(m_mosq));
    if (m_justConnected) {
        // Told here, not from inside libmosquitto's loop call.
        m_justConnected = false;
        emit connected(waiting());
    }
    if (m_state == State::Connected && m_closing) checkClosed();
}

void MqttClient::drop(const QString& why) {
    const bool was = m_state == State::Connected;
    teardown();
    if (m_state == State::Refused || m_state == State::Closed) return;
    m_state = State::Idle;
    for (Entry& e : m_queue) e.mid = 0;
    m_sent = 0;
    m_offlineMid = 0;
    m_offlineAcked = false;
    emit unreachable(why, was);
    m_retry.start(m_delayMs);
    m_delayMs = nextDelayMs(m_delayMs);
}

void MqttClient::teardown() {
    m_misc.stop();
    m_connectTimeout.stop();
    // Possibly inside their own signal: let the loop delete them.
    for (QSocketNotifier* n : {m_read, m_write})
        if (n) {
            n->setEnabled(false);
            n->deleteLater();
        }
    m_read = m_write = nullptr;
    if (m_mosq) mosquitto_destroy(m_mosq);
    m_mosq = nullptr;
    m_lostInCallback = false;
}

void MqttClient::pump() {
    if (m_state != State::Connected || !m_mosq) return;
    while (m_sent < kWindow && m_sent < qsizetype(m_queue.size())) {
        Entry& e = m_queue[std::size_t(m_sent)];
        int mid = 0;
        const int rc = mosquitto_publish(m_mosq, &mid, e.topic.constData(), int(e.payload.size()),
                                         e.payload.constData(), 1, true);
        if (rc != MOSQ_ERR_SUCCESS) break; // the next loop call finds out why
        e.mid = mid;
        ++m_sent;
    }
}

void MqttClient::publish(const QByteArray& topic, const QByteArray& payload) {
    if (m_state == State::Closed || m_state == State::Refused) return;
    if (qsizetype(m_queue.size()) >= m_options.queueLimit) {
        if (m_sent >= qsizetype(m_queue.size())) {
            // Everything waiting is on the wire: the new one makes way.
            ++m_dropped;
            if (m_dropped == 1) emit queueFull(m_options.queueLimit);
            return;
        }
        m_queue.erase(m_queue.begin() + m_sent);
        ++m_dropped;
        if (m_dropped == 1) emit queueFull(m_options.queueLimit);
    }
    m_queue.push_back({topic, payload, 0});
    pump();
    if (m_write && m_mosq) m_write->setEnabled(mosquitto_want_write(m_mosq));
}

void MqttClient::close(int graceMs) {
    if (m_state == State::Closed) return;
    m_closing = true;
    if (m_state == State::Refused) {
        m_state = State::Closed;
        emit closed();
        return;
    }
    m_grace.start(graceMs);
    // One more attempt at once rather than after the backoff.
    if (m_state == State::Idle) {
        m_retry.stop();
        attempt();
    }
    checkClosed();
}

void MqttClient::checkClosed() {
    if (!m_closing || m_state != State::Connected || !m_queue.empty()) return;
    if (m_offlineMid == 0) {
        const int rc = mosquitto_publish(m_mosq, &m_offlineMid, m_options.statusTopic.constData(),
                                         int(std::strlen(kOffline)), kOffline, 1, true);
        if (rc != MOSQ_ERR_SUCCESS) m_offlineMid = 0;
        if (m_write) m_write->setEnabled(mosquitto_want_write(m_mosq));
        return;
    }
    if (!m_offlineAcked) return;
    mosquitto_disconnect(m_mosq);
    m_grace.stop();
    m_state = State::Closed;
    teardown();
    emit closed();
}

QString MqttClient::failureText(int rc) const {
    if (!m_tlsProblem.isEmpty()) return QStringLiteral("TLS failed: ") + m_tlsProblem;
    if (rc == MOSQ_ERR_TLS)
        return m_lastError.isEmpty() ? QStringLiteral("TLS failed")
                                     : QStringLiteral("TLS failed: ") + m_lastError;
    if (rc == MOSQ_ERR_ERRNO) return QString::fromLocal8Bit(std::strerror(errno));
    if (rc == MOSQ_ERR_SUCCESS) return QStringLiteral("the connection was closed");
    if (rc == MOSQ_ERR_CONN_LOST && !m_lastError.isEmpty()) return m_lastError;
    return QString::fromUtf8(mosquitto_strerror(rc));
}

void MqttClient::onConnect(mosquitto*, void* self, int rc) {
    auto* c = static_cast<MqttClient*>(self);
    if (rc != 0) {
        c->m_refusal = QString::fromUtf8(mosquitto_connack_string(rc));
        if (finalRefusal(rc)) c->m_state = State::Refused;
        return;
    }
    c->m_state = State::Connected;
    c->m_connectTimeout.stop();
    c->m_delayMs = kFirstDelayMs;
    mosquitto_publish(c->m_mosq, nullptr, c->m_options.statusTopic.constData(),
                      int(std::strlen(kOnline)), kOnline, 1, true);
    c->pump();
    c->m_justConnected = true;
}

void MqttClient::onDisconnect(mosquitto*, void* self, int) {
    static_cast<MqttClient*>(self)->m_lostInCallback = true;
}

void MqttClient::onPublish(mosquitto*, void* self, int mid) {
    auto* c = static_cast<MqttClient*>(self);
    if (mid == c->m_offlineMid) {
        c->m_offlineAcked = true;
        return;
    }
    for (qsizetype k = 0; k < c->m_sent; ++k)
        if (c->m_queue[std::size_t(k)].mid == mid) {
            c->m_queue.erase(c->m_queue.begin() + k);
            --c->m_sent;
            break;
        }
    c->pump();
}

void MqttClient::onLog(mosquitto* m, void* self, int level, const char* text) {
    if (!(level & MOSQ_LOG_ERR)) return;
    auto* c = static_cast<MqttClient*>(self);
    c->m_lastError = QString::fromUtf8(text);
    // A failed handshake is logged while its TLS session is still there
    // to say why: libmosquitto drops it before the loop call returns.
    auto* ssl = static_cast<SSL*>(mosquitto_ssl_get(m));
    if (!ssl || !c->m_tlsProblem.isEmpty()) return;
    const long verify = SSL_get_verify_result(ssl);
    if (verify == X509_V_OK) return;
    // libmosquitto's own check of the name, after OpenSSL's of the chain,
    // fails without a reason of its own.
    c->m_tlsProblem = verify == X509_V_ERR_UNSPECIFIED
                          ? QStringLiteral("the broker's certificate is not made out to %1")
                                .arg(c->m_options.url.host)
                          : QStringLiteral("the broker's certificate: %1")
                                .arg(QString::fromUtf8(X509_verify_cert_error_string(verify)));
}
