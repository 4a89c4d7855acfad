#include "link/LinePort.h"

#include "link/PortChoice.h"
#include "link/SerialPort.h"
#include "link/TcpPort.h"

LinePort::LinePort(Clock& clock, QObject* parent)
    : Port(parent), m_serial(new SerialPort(this)), m_tcp(new TcpPort(clock, this)),
      m_active(m_serial) {
    forward(m_serial);
    forward(m_tcp);
}

LinePort::~LinePort() = default;

void LinePort::forward(Port* from) {
    // Only the port in use speaks for the line.
    const auto mine = [this, from] { return from == m_active; };
    connect(from, &Port::readyRead, this, [this, mine] {
        if (mine()) emit readyRead();
    });
    connect(from, &Port::closed, this, [this, mine] {
        if (mine()) emit closed();
    });
    connect(from, &Port::lost, this, [this, mine](const QString& reason) {
        if (mine()) emit lost(reason);
    });
    connect(from, &Port::opened, this, [this, mine] {
        if (mine()) emit opened();
    });
    connect(from, &Port::openFailed, this, [this, mine](const QString& reason) {
        if (mine()) emit openFailed(reason);
    });
}

Port::Opening LinePort::open(const QString& device, int baud) {
    Port* next = portKindFor(device) == PortKind::Server ? static_cast<Port*>(m_tcp) : m_serial;
    if (next != m_active) {
        // One line at a time: a serial device is not held while a server
        // is used, nor a connection kept open while a device is.
        m_active->close();
        next->setBaudRate(m_active->baudRate());
        m_active = next;
    }
    return m_active->open(device, baud);
}

void LinePort::close() {
    m_serial->close();
    m_tcp->close();
}

bool LinePort::setBaudRate(int baud) {
    const bool taken = m_active->setBaudRate(baud);
    if (taken) (m_active == m_serial ? static_cast<Port*>(m_tcp) : m_serial)->setBaudRate(baud);
    return taken;
}
