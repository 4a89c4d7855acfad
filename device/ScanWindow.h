// The "搜索模块" dialog: address range, rates, start and stop, progress and
// the modules found. Never modal: the window stays usable, its senders
// held off while a scan runs. Hiding it stops the scan.
#pragma once

#include <QDialog>
#include <QList>
#include <array>

class BusScanner;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace busscan {
struct Found;
struct Probe;
} // namespace busscan

class ScanWindow : public QDialog {
    Q_OBJECT
  public:
    ScanWindow(BusScanner& scanner, QWidget* parent = nullptr);

    enum Column { ColAddress, ColBaud, ColReplyMs, ColAnswer };

    QLineEdit* txtScanFrom = nullptr;
    QLineEdit* txtScanTo = nullptr;
    std::array<QCheckBox*, 4> chkScan{}; // 4800, 9600, 14400, 19200
    QLabel* lblScanOrder = nullptr;
    QPushButton* cmdScanStart = nullptr;
    QPushButton* cmdScanStop = nullptr;
    QProgressBar* prgScan = nullptr;
    QTableView* lstScan = nullptr;
    QStandardItemModel* scanResults = nullptr;
    QPushButton* cmdScanUse = nullptr;

  signals:
    // The operator takes a module found over: its address and rate.
    void useResult(int address, int baud);

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    void cmdScanStart_Click();
    void rateTicked(int baud, bool ticked);
    void showOrder();
    void showProbe(int done, int total, const busscan::Probe& probe, qint64 remainingMs);
    void addFound(const busscan::Found& found);
    void scanEnded(int end, int done);
    void useRow(int row);
    void showRunning(bool running);

    BusScanner& m_scanner;
    QList<int> m_order; // the rates ticked, in the order they were ticked
};
