// The module's own settings on page "仪器设置": its address read and
// changed, its baud code changed (both service functions, shown on
// request) and the bus scan's window; the controls are its own.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <array>

class BusScanner;
class DeviceSettings;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;
class RequestEngine;
class StatusPresenter;
class SubsystemRules;
class ScanWindow;

class DevicePanels : public QObject {
    Q_OBJECT
  public:
    // `startAddress`: the module settings', in the address change's old
    // address.
    DevicePanels(QWidget* page, int startAddress, RequestEngine& engine, StatusPresenter& status,
                 SubsystemRules& rules, BusScanner& scanner, QObject* parent = nullptr);

    DeviceSettings& settings() const { return *m_settings; }
    // The module settings' address, in the address change's old address.
    void showStartAddress(const QString& address);
    // The buttons that send a request.
    QList<QWidget*> senders() const;

  signals:
    // The operator took a scan's result: requests go to `address` at `baud`.
    void useScanResult(int address, int baud);

  private:
    void buildAddressPanel(QWidget* page);
    void buildBaudPanel(QWidget* page);
    void openScanWindow();

    QLineEdit* txtCurrentAdd{};
    QPushButton *cmdReadAdd{}, *cmdScan{};
    QCheckBox* chkService{}; // shows the address change and the baud panel
    std::array<QLineEdit*, 2> txtSetID{};
    QPushButton* cmdChangeID{};
    QGroupBox* Frame7{};
    QLineEdit *txtCurrentBuad{}, *txtObjectBuad{};
    QPushButton* cmdBuadRate{};

    DeviceSettings* m_settings = nullptr;
    BusScanner& m_scanner;
    QPointer<ScanWindow> m_scanWindow; // made when first opened
};
