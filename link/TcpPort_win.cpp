#include "link/TcpPort_platform.h"

namespace tcpport {

// Windows' own keep-alive timing stays: the read time-outs still notice a
// silent server, only a connection idle between requests is noticed later.
void shortenKeepAlive(qintptr) {}

} // namespace tcpport
