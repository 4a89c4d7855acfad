/*
 * Plays both directions of a serial line on the clock it is given. A write goes to the responder
 * at once, but the answer is queued byte by byte, each stamped with the moment it is due. One
 * single-shot timer is kept set for the front of that queue; when it fires, the due bytes move to
 * the receive buffer and readyRead tells the reader to fetch them.
 */
#include "FakePort.h"

FakePort::FakePort(Clock& clock, QObject* parent)
    : Port(parent), m_clock(clock), m_delivery(clock, this) {
    m_delivery.setSingleShot(true);
    connect(&m_delivery, &ClockTimer::timeout, this, &FakePort::deliver);
}

qint64 FakePort::byteUs() const {
    // Rounded up to whole microseconds: at 9600 baud, 10009599 / 9600 gives 1042.
    return m_pacing && m_baud > 0 ? (10'000'000LL + m_baud - 1) / m_baud : 0;
}

Port::Opening FakePort::open(const QString& device, int baud) {
    m_device = device;
    if (baud > 0) m_baud = baud;
    if (!m_openError.isEmpty() || !m_present) {
        m_lastError = m_present ? m_openError : QStringLiteral("No such file or directory");
        m_open = false;
        return Opening::Failed;
    }
    m_lastError.clear();
    m_open = true;
    m_received.clear();
    m_incoming.clear();
    return Opening::Open;
}

void FakePort::close() {
    const bool wasOpen = m_open;
    m_open = false;
    m_received.clear();
    m_incoming.clear();
    m_delivery.stop();
    if (wasOpen) emit closed();
}

bool FakePort::setBaudRate(int baud) {
    if (baud <= 0) return false;
    m_baud = baud;
    return true;
}

void FakePort::hangUp(const QString& reason) {
    m_present = false;
    if (!m_open) return;
    // Closing comes first, so a slot on lost() finds the port shut and its unread bytes gone.
    close();
    emit lost(reason);
}

bool FakePort::write(const QByteArray& bytes) {
    if (!m_open) return false;
    m_written.append(bytes);
    m_writeTimes.append(m_clock.nowMs());
    m_writeTimesUs.append(m_clock.nowUs());
    if (!m_responder) return true;
    const qint64 nowUs = m_clock.nowUs();
    // The request is heard once its last byte has crossed the line.
    qint64 atUs = nowUs + byteUs() * bytes.size();
    for (const Piece& piece : m_responder(bytes, m_baud)) {
        atUs += qint64(piece.pauseMs) * 1000;
        queue(piece.bytes, atUs);
        // The next pause counts from the end queue() has just noted: unpaced on an idle line,
        // pauses of 10 and 5 ms make the pieces due 10 and 15 ms after the write.
        atUs = m_lineFreeUs;
    }
    return true;
}

void FakePort::inject(const QByteArray& bytes) {
    queue(bytes, m_clock.nowUs());
}

void FakePort::queue(const QByteArray& bytes, qint64 fromUs) {
    // Bytes on the line come one after another, never overtaking.
    qint64 at = qMax(fromUs, m_incoming.empty() ? 0 : m_incoming.back().dueUs);
    for (char b : bytes) {
        at += byteUs();
        m_incoming.push_back({at, b});
    }
    m_lineFreeUs = at;
    armDelivery();
}

void FakePort::armDelivery() {
    if (m_incoming.empty()) return;
    // To the microsecond, as bytes come off a line.
    const qint64 inUs = qMax<qint64>(0, m_incoming.front().dueUs - m_clock.nowUs());
    // A running timer is moved only when it would fire after the front byte is due.
    if (!m_delivery.isActive() || m_delivery.remainingUs() > inUs) m_delivery.startUs(inUs);
}

void FakePort::deliver() {
    const qint64 nowUs = m_clock.nowUs();
    QByteArray come;
    while (!m_incoming.empty() && m_incoming.front().dueUs <= nowUs) {
        come.append(m_incoming.front().byte);
        m_incoming.pop_front();
    }
    armDelivery();
    // Bytes that fall due on a closed port are dropped here.
    if (come.isEmpty() || !m_open) return;
    m_received.append(come);
    emit readyRead();
}

QByteArray FakePort::readAll() {
    QByteArray bytes;
    bytes.swap(m_received);
    return bytes;
}
