// The address of a serial device server as the operator types it:
// tcp://HOST:PORT, HOST a name, an IPv4 address or an IPv6 address in
// brackets (tcp://[::1]:4001).
#pragma once

#include <QString>
#include <optional>

struct TcpAddress {
    QString host; // without brackets
    quint16 port = 0;

    // The one way it is written back: scheme and name in lower case, an
    // IPv6 address in its short form, in brackets.
    QString text() const;
    bool operator==(const TcpAddress&) const = default;
};

// Whether `text` is meant as a server address (it starts with tcp://, in
// any case): then it is a server's or a mistake, never a serial port.
bool looksLikeTcpAddress(const QString& text);

// The address `text` gives, surrounding blanks aside; otherwise nothing,
// and `problem` says what is wrong, for the operator.
std::optional<TcpAddress> parseTcpAddress(const QString& text, QString* problem = nullptr);
