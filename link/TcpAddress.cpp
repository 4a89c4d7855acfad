/*
 * Turns the text an operator types into a checked TcpAddress and a TcpAddress back into text.
 * Parsing trims the text and requires the scheme, then splits host from port by one of two routes,
 * bracketed IPv6 or the last colon, and both routes meet at the port check. A refusal leaves
 * through fail with a message for the operator. The host is kept in one normal spelling, so text()
 * writes equal addresses alike.
 */
#include "link/TcpAddress.h"

#include "core/ShownField.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QRegularExpression>

namespace {

const QString kScheme = QStringLiteral("tcp://");

bool isIPv4Text(const QString& host) {
    static const QRegularExpression quad(
        QStringLiteral("^(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])"
                       "(\\.(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])){3}$"));
    return quad.match(host).hasMatch();
}

// RFC 1123 names: labels of letters, digits and inner hyphens.
bool isHostName(const QString& host) {
    // The look-ahead caps the whole name at 253 characters, a closing dot included; a label is at
    // most 1 + 61 + 1 = 63.
    static const QRegularExpression name(
        QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
                       "(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.?$"));
    return name.match(host).hasMatch();
}

// Returning nullopt_t lets a caller report and return in one statement; a null problem drops the
// message.
std::nullopt_t fail(QString* problem, const QString& why) {
    if (problem) *problem = why;
    return std::nullopt;
}

} // namespace

QString TcpAddress::text() const {
    const QString shown =
        host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return kScheme + shown + QLatin1Char(':') + QString::number(port);
}

bool looksLikeTcpAddress(const QString& text) {
    return text.trimmed().startsWith(kScheme, Qt::CaseInsensitive);
}

std::optional<TcpAddress> parseTcpAddress(const QString& typed, QString* problem) {
    const QString text = typed.trimmed();
    if (!looksLikeTcpAddress(text))
        return fail(problem, QCoreApplication::translate("TcpAddress", "不以 tcp:// 开头"));
    const QString rest = text.mid(kScheme.size());
    QString host, portText;
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close < 0)
            return fail(problem,
                        QCoreApplication::translate("TcpAddress", "IPv6 地址缺少右方括号“]”"));
        host = rest.mid(1, close - 1);
        // The protocol test also refuses an IPv4 address in brackets. toString() below then
        // shortens the spelling, so [0:0:0:0:0:0:0:1] is kept as ::1.
        const QHostAddress address(host);
        if (host.isEmpty() || address.protocol() != QAbstractSocket::IPv6Protocol)
            return fail(problem,
                        QCoreApplication::translate("TcpAddress", "“[%1]”不是有效的 IPv6 地址")
                            .arg(shown::field(host)));
        host = address.toString();
        const QString after = rest.mid(close + 1);
        if (!after.startsWith(QLatin1Char(':')))
            return fail(problem,
                        QCoreApplication::translate("TcpAddress", "缺少端口号（tcp://主机:端口）"));
        portText = after.mid(1);
    } else {
        // Splitting at the last colon leaves "::1" as the host of an unbracketed ::1:4001, so the
        // operator is told of the brackets and not of a bad port.
        const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
        if (colon < 0)
            return fail(problem,
                        QCoreApplication::translate("TcpAddress", "缺少端口号（tcp://主机:端口）"));
        host = rest.left(colon);
        portText = rest.mid(colon + 1);
        if (host.isEmpty())
            return fail(problem, QCoreApplication::translate("TcpAddress", "缺少主机名或地址"));
        if (host.contains(QLatin1Char(':')))
            return fail(problem, QCoreApplication::translate(
                                     "TcpAddress", "IPv6 地址须写在方括号中，如 tcp://[::1]:4001"));
        // All digits and dots is an address, never a name.
        static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
        if (numeric.match(host).hasMatch()) {
            if (!isIPv4Text(host))
                return fail(problem,
                            QCoreApplication::translate("TcpAddress", "“%1”不是有效的 IPv4 地址")
                                .arg(shown::field(host)));
        } else if (!isHostName(host)) {
            return fail(problem, QCoreApplication::translate("TcpAddress", "“%1”不是有效的主机名")
                                     .arg(shown::field(host)));
        }
        host = host.toLower();
    }
    // Five digits at most keep toInt() from overflowing. Empty text, a sign or a letter becomes 0
    // and is refused below; 70000 passes the pattern but not the range.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    const int port = digits.match(portText).hasMatch() ? portText.toInt() : 0;
    if (port < 1 || port > 65535)
        return fail(problem, QCoreApplication::translate("TcpAddress",
                                                         "端口号“%1”不是 1 到 65535 之间的整数")
                                 .arg(shown::field(portText)));
    return TcpAddress{host, quint16(port)};
}
