// The rules between the window's subsystems, in one place: who stops whom,
// what one may ask of another, the standard send sequence, where one page's
// news shows on the others, and what a scan holds off.
#pragma once

#include "link/RequestEngine.h"
#include "ui/SubsystemRules.h"

#include <QList>
#include <QObject>
#include <QPair>

class BusScanner;
class DataPage;
class DevicePanels;
class ModuleSettingsSave;
class Port;
class QWidget;
class SensorPage;
class SerialPanel;
class StatusPresenter;

class WindowRules : public QObject, public SubsystemRules {
    Q_OBJECT
  public:
    // Before anything else watches it: a lost port stops what is under way
    // before the serial panel tells the operator.
    void watchLine(Port& line, RequestEngine& engine, StatusPresenter& status);

    struct Parts {
        SerialPanel* serialPanel{};
        DataPage* data{};
        SensorPage* sensors{};
        DevicePanels* device{};
        ModuleSettingsSave* moduleSettings{};
        BusScanner* scanner{};
    };
    // The parts are made after the rules they are handed; this wires them.
    void setParts(const Parts& parts);

    void stopCycles() override;
    bool batchRunning() const override;
    bool portIsOpen() const override;
    QString portText() const override;
    RequestEngine::Sent sendStandard(const Request& request,
                                     RequestEngine::Handler handler = {}) override;

    // The port's device went away: a batch write stops where it was, and
    // the measuring cycles stop, to run again once the same port is back.
    void portLost();
    void portReturned();
    void returnAbandoned();
    // Requests go to `address` from now on: every address box the module
    // settings fill at start-up shows it.
    void useAddress(int address);

  private:
    // While a scan runs, nothing else may send or change its port.
    void holdOffSenders(bool scanning);
    void useScanResult(int address, int baud);
    // A scan's modules at the port's rate become the pass's list.
    void scanFinished();

    Port* m_line = nullptr;
    RequestEngine* m_engine = nullptr;
    StatusPresenter* m_status = nullptr;
    Parts m_p;
    QList<QWidget*> m_heldOff;      // the senders a running scan disabled
    QList<QPair<int, int>> m_found; // address and rate, as the scan finds them
};
