#include "device/DeviceSettings.h"

#include "device/DeviceFrames.h"
#include "link/Link.h"
#include "ui/BoxRules.h"

#include <QLineEdit>

DeviceSettings::DeviceSettings(const DeviceControls& controls, Link& link, QObject* parent)
    : QObject(parent), m_c(controls), m_link(link) {
    m_link.setHandler(OpAddressRead, [this](const QByteArray& reply) {
        return takeAddress(reply, kAddressReadFunction);
    });
    m_link.setHandler(OpAddressChange, [this](const QByteArray& reply) {
        return takeAddress(reply, kWriteFunction);
    });
}

void DeviceSettings::cmdReadAdd_Click() {
    m_link.sendStandard({OpAddressRead, addressReadFrame(), -1, 7, 6, kAddressReadReplyLength});
}

void DeviceSettings::cmdChangeID_Click() {
    const auto current = boxes::readByte(m_c.txtSetID[0], numtext::Rounding::Down);
    if (!current) return;
    const auto newAddress = boxes::readByte(m_c.txtSetID[1], numtext::Rounding::Down);
    if (!newAddress) return;
    const QByteArray frame = addressChangeFrame(*current, *newAddress);
    m_link.sendStandard(
        {OpAddressChange, frame, -1, replyBound(frame), 6, kAddressChangeReplyLength});
}

void DeviceSettings::cmdBuadRate_Click() {
    const auto current = boxes::readByte(m_c.txtCurrentBuad, numtext::Rounding::HalfEven);
    if (!current) return;
    const auto newCode = boxes::readByte(m_c.txtObjectBuad, numtext::Rounding::HalfEven);
    if (!newCode) return;
    const QByteArray frame = baudChangeFrame(*current, *newCode);
    // Its reply goes to the address-read handler, which ignores an echo.
    m_link.sendStandard({OpAddressRead, frame, -1, replyBound(frame), 6, kBaudChangeReplyLength});
}

bool DeviceSettings::takeAddress(const QByteArray& reply, std::uint8_t function) {
    if (const auto address = addressFromReply(reply, function)) {
        const QString text = QString::number(*address);
        for (QLineEdit* b : m_c.addressBoxes) b->setText(text);
    }
    return true;
}
