// One request: its kind and its frame. Everything else about it, how its
// reply is recognised and awaited and how it is shown, comes from the one
// table of request kinds behind requestRule().
#pragma once

#include "core/RequestKind.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>

// Every module on the line answers this address.
constexpr std::uint8_t kWildcardAddress = 250;

struct Request {
    RequestKind kind = RequestKind::AddressRead;
    QByteArray frame; // everything written to the port, check bytes included
};

// How a request and its reply appear in the status panel.
enum class Presentation : std::uint8_t {
    Standard, // the green lamp once written; a time-out is named, with the red lamp
    Reading,  // as Standard, but the lamp stays yellow until the reply is in
    Pass,     // the lamp stays yellow throughout; an unanswered channel shows nothing more
    Quiet,    // the status panel is left alone (the bus scan's probes)
};

// What the table gives for one request.
struct RequestRule {
    Presentation shown = Presentation::Standard;
    // How many bytes from the first the request text shows.
    int shownBytes = 0;
    // The whole reply's length, from its shortest form to its longest.
    int shortestReply = 0;
    int longestReply = 0;
    // The most bytes one read takes for bytes that come
    // after the reply (an upper bound only).
    std::uint32_t expectedLen = 0;
    // The receive threshold the request leaves: bytes that come after its
    // reply are taken again once this many are waiting (0: never).
    int threshold = 0;
    // What the module takes beyond the line time of request and reply.
    int answerAllowanceMs = 0;
    // Whether the time-out is the allowance alone (the scan's probes) or
    // the usual three seconds on top.
    bool shortTimeout = false;
    // The bus scan's own: it goes out while the scan holds the line, and
    // the traffic record marks it as a probe.
    bool scan = false;
};

RequestRule requestRule(const Request& request);

// How long the reply to `request` is awaited at `baud`: the line time of
// the request and its longest reply, the module's allowance, and, but for
// the scan's probes, the time a module has to answer (the three seconds the
// waiting text promises, unless the operator sets another).
int replyTimeoutMs(const Request& request, int baud, int responseMs = 3000);

// Shown in the state box once a request has been written.
QString waitingText();

// A frame of the given message bytes followed by the CRC of all of them.
QByteArray frameWithCrc(std::initializer_list<std::uint8_t> bytes);

// The most reply bytes read for a request: 255 x byte 4 + 2 x byte 5 + 5
// (255, not 256: the bound only caps what one read takes).
std::uint32_t replyBound(const QByteArray& frame);

// Milliseconds that `bytes` bytes take on the line (ten bits a byte),
// rounded up.
int lineTimeMs(int bytes, int baud);
