// pass and watch with --mqtt: the readings to an MQTT broker, as a gateway
// between the bus and the systems that take their data from a broker.
//   PREFIX/<address>/<channel>/<sensor>  {"time":...,"value":-11.46,"status":"ok"}
//   PREFIX/<address>/pass                {"time":...,"duration_ms":...,"answered":...,
//                                         "timed_out":...,"crc_errors":...}
//   PREFIX/status                        online, or offline (the last will)
#pragma once

#include "ctl/CommandLine.h"
#include "ctl/ReadingsSink.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>

namespace ctl {

struct SinkPrepared {
    std::unique_ptr<ReadingsSink> sink; // none without --mqtt
    QString error;                      // bad usage or a bad file, one line
};

// The gateway the options ask for, every value checked; `messagesPerPass`
// sizes the default queue: a day at one pass a minute.
SinkPrepared prepareMqtt(const Invocation& invocation, int messagesPerPass);

// "2027-01-03T20:31:02.123+08:00": local time with its offset from UTC.
QString isoTimeWithOffset(const QDateTime& time);
// The message of one sensor's reading.
QByteArray readingPayload(const QDateTime& time, const Reading& reading);
QByteArray passPayload(const ModulePass& pass);

} // namespace ctl
