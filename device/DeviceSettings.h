// Reading and changing a module's device address, and its baud code.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <array>
#include <cstdint>

class RequestEngine;
class QLineEdit;

struct DeviceControls {
    std::array<QLineEdit*, 2> txtSetID{};          // current and new address
    QLineEdit *txtCurrentBuad{}, *txtObjectBuad{}; // current and new baud code
    // Where a module's address is shown once it is known.
    QList<QLineEdit*> addressBoxes;
};

class DeviceSettings : public QObject {
    Q_OBJECT
  public:
    DeviceSettings(const DeviceControls& controls, RequestEngine& engine,
                   QObject* parent = nullptr);

    void cmdReadAdd_Click();
    void cmdChangeID_Click();
    void cmdBuadRate_Click();

  private:
    // Shows the address a reply carries, when its function byte is
    // `function`; the baud change's reply goes here too and is ignored.
    void takeAddress(const QByteArray& reply, std::uint8_t function);

    DeviceControls m_c;
    RequestEngine& m_engine;
};
