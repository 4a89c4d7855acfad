// A reading's status as a fixed ASCII code, for output that programs read
// (kt9100ctl's JSON, the MQTT gateway's messages): the same codes in every
// language the interface speaks.
#pragma once

#include "core/Readings.h"

inline const char* readingStatusCode(Reading::Status status) {
    switch (status) {
    case Reading::Status::Degrees:
        return "ok";
    case Reading::Status::NotWired:
        return "no-wire";
    case Reading::Status::NotIdentified:
        return "no-id";
    }
    return "unknown";
}
