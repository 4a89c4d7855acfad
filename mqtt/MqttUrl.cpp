/*
 * Parses a broker URL into host, port, TLS flag, user and topic prefix, and formats host and port
 * back as text. Checks run in order and the first one broken ends the parse with no URL and a
 * reason worded to follow a subject, such as "names no broker host".
 */
#include "mqtt/MqttUrl.h"

#include <QUrl>

namespace {

constexpr int kMqttPort = 1883;
constexpr int kMqttsPort = 8883;

MqttUrlParse failed(const QString& why) {
    return {std::nullopt, why};
}

} // namespace

QString MqttUrl::brokerText() const {
    // A host with a colon is an IPv6 address, bracketed to keep it apart from the port: ::1 with
    // 1883 gives [::1]:1883.
    const QString shownHost =
        host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(host) : host;
    return QStringLiteral("%1:%2").arg(shownHost).arg(port);
}

MqttUrlParse parseMqttUrl(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return failed(QStringLiteral("is no URL (%1)").arg(url.errorString()));
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("mqtt") && scheme != QLatin1String("mqtts"))
        return failed(QStringLiteral("does not begin with mqtt:// or mqtts://"));
    if (url.userInfo().contains(QLatin1Char(':')))
        return failed(QStringLiteral("holds a password, which any user sees on a command line: "
                                     "give it with --mqtt-password-file or KT9100_MQTT_PASSWORD"));
    if (url.host().isEmpty()) return failed(QStringLiteral("names no broker host"));
    if (url.hasQuery()) return failed(QStringLiteral("has a query, which means nothing here"));

    MqttUrl out;
    out.tls = scheme == QLatin1String("mqtts");
    out.user = url.userName();
    out.host = url.host();
    // The scheme's default applies only when the URL gives no port; an explicit :0 stays 0 and is
    // refused next.
    out.port = url.port(out.tls ? kMqttsPort : kMqttPort);
    if (out.port < 1) return failed(QStringLiteral("has port 0"));

    // Decoded first, so that %23 is tested below as the # it stands for. Outer slashes go: /a/b/
    // becomes a/b, and a lone / becomes empty.
    QString prefix = url.path(QUrl::FullyDecoded);
    while (prefix.startsWith(QLatin1Char('/'))) prefix.remove(0, 1);
    while (prefix.endsWith(QLatin1Char('/'))) prefix.chop(1);
    if (prefix.isEmpty())
        return failed(QStringLiteral("names no topic prefix (mqtt://HOST/PREFIX)"));
    // A # begins what a URL calls its fragment.
    if (prefix.contains(QLatin1Char('+')) || prefix.contains(QLatin1Char('#')) || url.hasFragment())
        return failed(QStringLiteral("has + or # in its topic prefix, which only subscriptions "
                                     "may use"));
    if (prefix.contains(QStringLiteral("//")))
        return failed(QStringLiteral("has an empty level in its topic prefix"));
    // Counted in encoded bytes, as MQTT's own 65535 limit on a topic is: 30001 two-byte letters
    // are too many.
    if (prefix.toUtf8().size() > 60000) return failed(QStringLiteral("has too long a prefix"));
    for (const QChar c : prefix)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return failed(QStringLiteral("has a control character in its topic prefix"));
    out.prefix = prefix;
    return {out, QString()};
}
