// What kt9100ctl needs of the system's console, one file per platform: the
// output set up so that UTF-8 shows (Chinese included), whether stderr is a
// terminal, and the requests to stop (SIGINT and SIGTERM; on Windows
// Ctrl-C, Ctrl-Break and a closed console) handed to the event loop.
#pragma once

#include <QObject>

namespace ctl {

// Once, before anything is written.
void prepareConsole();
bool stderrIsTerminal();

class StopRequests : public QObject {
    Q_OBJECT
  public:
    explicit StopRequests(QObject* parent = nullptr);
    ~StopRequests() override;

  signals:
    // In the event loop, once for each request; the signal's number
    // (SIGINT for Ctrl-C, SIGTERM for a closed console).
    void requested(int signal);

  private:
    void deliver();
};

} // namespace ctl
