#include "device/DeviceSettings.h"

#include "device/DeviceFrames.h"
#include "link/RequestEngine.h"
#include "ui/BoxRules.h"

#include <QLineEdit>

namespace {

// The handler of a reply: the address it carries, for a whole reply.
template <class F> RequestEngine::Handler onWhole(F f) {
    return [f](const RequestEngine::Outcome& o) {
        if (o.whole()) f(o.reply.bytes);
        return true;
    };
}

} // namespace

DeviceSettings::DeviceSettings(const DeviceControls& controls, RequestEngine& engine,
                               QObject* parent)
    : QObject(parent), m_c(controls), m_engine(engine) {}

void DeviceSettings::cmdReadAdd_Click() {
    m_engine.sendStandard(
        {RequestKind::AddressRead, addressReadFrame()},
        onWhole([this](const QByteArray& reply) { takeAddress(reply, kAddressReadFunction); }));
}

void DeviceSettings::cmdChangeID_Click() {
    const auto current = boxes::readByte(m_c.txtSetID[0], numtext::Rounding::Down);
    if (!current) return;
    const auto newAddress = boxes::readByte(m_c.txtSetID[1], numtext::Rounding::Down);
    if (!newAddress) return;
    m_engine.sendStandard(
        {RequestKind::AddressChange, addressChangeFrame(*current, *newAddress)},
        onWhole([this](const QByteArray& reply) { takeAddress(reply, kWriteFunction); }));
}

void DeviceSettings::cmdBuadRate_Click() {
    const auto current = boxes::readByte(m_c.txtCurrentBuad, numtext::Rounding::HalfEven);
    if (!current) return;
    const auto newCode = boxes::readByte(m_c.txtObjectBuad, numtext::Rounding::HalfEven);
    if (!newCode) return;
    // Its reply goes to the address-read handler, which ignores an echo.
    m_engine.sendStandard(
        {RequestKind::BaudChange, baudChangeFrame(*current, *newCode)},
        onWhole([this](const QByteArray& reply) { takeAddress(reply, kAddressReadFunction); }));
}

void DeviceSettings::takeAddress(const QByteArray& reply, std::uint8_t function) {
    if (const auto address = addressFromReply(reply, function)) {
        const QString text = QString::number(*address);
        for (QLineEdit* b : m_c.addressBoxes) b->setText(text);
    }
}
