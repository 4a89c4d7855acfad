// The gateway's --mqtt URL: whatever it is, a URL taken names a host, a
// port and a prefix that topics may begin with (no wildcard, no empty
// level, no control character), and carries no password.
#include "mqtt/MqttUrl.h"
#include "fuzz/FuzzCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const MqttUrlParse p = parseMqttUrl(text);
    FUZZ_REQUIRE(p.url.has_value() == p.error.isEmpty());
    if (!p.url) return 0;
    const MqttUrl& u = *p.url;
    FUZZ_REQUIRE(!u.host.isEmpty());
    FUZZ_REQUIRE(u.port >= 1 && u.port <= 65535);
    FUZZ_REQUIRE(!u.prefix.isEmpty() && !u.prefix.startsWith(QLatin1Char('/')) &&
                 !u.prefix.endsWith(QLatin1Char('/')));
    FUZZ_REQUIRE(!u.prefix.contains(QLatin1Char('+')) && !u.prefix.contains(QLatin1Char('#')));
    FUZZ_REQUIRE(!u.prefix.contains(QStringLiteral("//")));
    for (const QChar c : u.prefix) FUZZ_REQUIRE(c.unicode() >= 0x20 && c.unicode() != 0x7F);
    FUZZ_REQUIRE(!u.user.contains(QLatin1Char(':')));
    return 0;
}
