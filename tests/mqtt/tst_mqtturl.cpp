// The gateway's URL as it is read: the broker, the port each scheme
// defaults to, the user, the topic prefix; every form it refuses; and the
// reconnect schedule, from 1 s doubling up to 60 s.
#include "mqtt/MqttClient.h"
#include "mqtt/MqttUrl.h"

#include <QTest>

class TestMqttUrl : public QObject {
    Q_OBJECT

  private slots:
    void accepted_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("plain") << "mqtt://127.0.0.1/site1" << false << ""
                               << "127.0.0.1" << 1883 << "site1";
        QTest::newRow("TLS") << "mqtts://broker.example/site1" << true << ""
                             << "broker.example" << 8883 << "site1";
        QTest::newRow("user and port") << "mqtt://gw@broker:11883/a" << false << "gw"
                                       << "broker" << 11883 << "a";
        QTest::newRow("IPv6") << "mqtts://[::1]:8884/a" << true << ""
                              << "::1" << 8884 << "a";
        QTest::newRow("levels, slash at the end") << "mqtt://h/plant/hall%202/" << false << ""
                                                  << "h" << 1883 << "plant/hall 2";
        QTest::newRow("scheme in capitals") << "MQTT://h/a" << false << ""
                                            << "h" << 1883 << "a";
    }
    void accepted() {
        QFETCH(QString, text);
        const MqttUrlParse p = parseMqttUrl(text);
        QVERIFY2(p.url, qPrintable(p.error));
        QTEST(p.url->tls, "tls");
        QTEST(p.url->user, "user");
        QTEST(p.url->host, "host");
        QTEST(p.url->port, "port");
        QTEST(p.url->prefix, "prefix");
    }

    void refused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("why");
        QTest::newRow("another scheme") << "tcp://h/a"
                                        << "does not begin with mqtt://";
        QTest::newRow("no scheme") << "h/a"
                                   << "does not begin with mqtt://";
        QTest::newRow("a password") << "mqtt://gw:pw@h/a"
                                    << "holds a password";
        QTest::newRow("an empty password") << "mqtt://gw:@h/a"
                                           << "holds a password";
        QTest::newRow("no host") << "mqtt:///a"
                                 << "names no broker host";
        QTest::newRow("no prefix") << "mqtt://h"
                                   << "names no topic prefix";
        QTest::newRow("only slashes") << "mqtt://h///"
                                      << "names no topic prefix";
        QTest::newRow("a wildcard") << "mqtt://h/a/#"
                                    << "has + or #";
        QTest::newRow("a wildcard encoded") << "mqtt://h/a/%2B/b"
                                            << "has + or #";
        QTest::newRow("a wildcard encoded in a level") << "mqtt://h/a%23b"
                                                       << "has + or #";
        QTest::newRow("an empty level") << "mqtt://h/a//b"
                                        << "an empty level";
        QTest::newRow("a query") << "mqtt://h/a?x=1"
                                 << "has a query";
        QTest::newRow("port 0") << "mqtt://h:0/a"
                                << "port 0";
        QTest::newRow("a control character") << "mqtt://h/a%0Ab"
                                             << "a control character";
    }
    void refused() {
        QFETCH(QString, text);
        QFETCH(QString, why);
        const MqttUrlParse p = parseMqttUrl(text);
        QVERIFY(!p.url);
        QVERIFY2(p.error.contains(why), qPrintable(p.error));
    }

    void theBrokerAsMessagesNameIt() {
        QCOMPARE(parseMqttUrl("mqtt://h/a").url->brokerText(), QStringLiteral("h:1883"));
        QCOMPARE(parseMqttUrl("mqtts://[::1]/a").url->brokerText(), QStringLiteral("[::1]:8883"));
    }

    void reconnectsBackOffFromOneSecondToSixty() {
        QList<int> delays{MqttClient::kFirstDelayMs};
        while (delays.size() < 9) delays << MqttClient::nextDelayMs(delays.last());
        QCOMPARE(delays, (QList<int>{1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000}));
    }
};

QTEST_GUILESS_MAIN(TestMqttUrl)
#include "tst_mqtturl.moc"
