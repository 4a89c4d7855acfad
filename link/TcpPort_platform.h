// The TCP keep-alive's timing, one file per platform: TcpPort_posix.cpp
// and TcpPort_win.cpp.
#pragma once

#include <QtGlobal>

namespace tcpport {

// Probes an idle connection after seconds, not the system's hours.
void shortenKeepAlive(qintptr socket);

} // namespace tcpport
