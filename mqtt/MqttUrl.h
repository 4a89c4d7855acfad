// Where a gateway publishes: mqtt://[USER@]HOST[:PORT]/PREFIX or mqtts://...
// (TLS). The password is never part of it: a command line shows it to
// everyone on the machine.
#pragma once

#include <QString>
#include <optional>

struct MqttUrl {
    bool tls = false;
    QString user; // empty: no login
    QString host;
    int port = 0;
    QString prefix; // the topics' first levels, without a slash at either end

    // "127.0.0.1:1883", as messages name the broker.
    QString brokerText() const;
};

struct MqttUrlParse {
    std::optional<MqttUrl> url;
    QString error; // what is wrong with it, when url is empty
};

MqttUrlParse parseMqttUrl(const QString& text);
