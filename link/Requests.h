// What every request shares: its code, the frame with its check bytes, and
// the numbers that govern the reception of its reply.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>

// Codes of the request whose reply is awaited; they select the reply handler.
enum PendingOpCode : qint16 {
    OpNone = 0,
    OpChannelRead = 1,
    OpReadIn = 2,
    OpSerialRead = 3,
    OpWriteStep = 6,
    OpSearch = 10,
    OpAddressChange = 15,
    OpAddressRead = 16,
};

// Every module on the line answers this address.
constexpr std::uint8_t kWildcardAddress = 250;

// Shown in the state box once a request has been written.
QString waitingText();

// A frame of the given message bytes followed by the CRC of all of them.
QByteArray frameWithCrc(std::initializer_list<std::uint8_t> bytes);

// The most reply bytes read for a request: 255 x byte 4 + 2 x byte 5 + 5
// (255, not 256: the bound only caps what one read takes).
std::uint32_t replyBound(const QByteArray& frame);

struct Request {
    qint16 op = OpNone;
    QByteArray frame;    // everything written to the port
    int shownBytes = -1; // how many bytes the request text shows; -1: all
    std::uint32_t expectedLen = 0;
    int threshold = 0; // receive event once this many bytes wait
    // The length of the whole reply the module gives; it is checked once
    // this many bytes have come.
    int wholeLen = 0;
    // Time the module takes beyond the line time before it answers, on top
    // of the usual allowance.
    int extraTimeoutMs = 0;
};
