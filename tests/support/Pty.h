// A real pseudo-terminal for serial tests: the tool opens the slave device,
// the test holds the master end and plays the other side of the line.
#pragma once

#include <QByteArray>
#include <QString>

class Pty {
  public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool isValid() const { return m_master >= 0; }
    QString device() const { return m_device; }

    // Writes bytes to the tool's side.
    bool write(const QByteArray& bytes);
    // Reads what the tool wrote, handling Qt events meanwhile, until `count`
    // bytes have come or `timeoutMs` has passed.
    QByteArray read(int count, int timeoutMs = 2000);
    // Everything the tool has written so far, without waiting.
    QByteArray readAvailable();

    // Hangs up the line, as a pulled USB adapter does.
    void hangUp();

  private:
    int m_master = -1;
    int m_slave = -1;
    QString m_device;
};
