/*
 * Lets the operator set up a module scan, follow it and pick a result. A start turns the address
 * boxes and m_order into a checked plan and hands it to the scanner, whose signals then move the
 * progress bar, add table rows and finally report the end. m_order holds the ticked rates and
 * feeds both the order label and the plan. showRunning alone switches the controls between idle
 * and scanning. Picking a row changes no setting here: it only emits the row's address and rate.
 */
#include "device/ScanWindow.h"

#include "link/BusScan.h"
#include "ui/Dialogs.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {

QLabel* namedLabel(const QString& name, const QString& text) {
    auto* l = new QLabel(text);
    l->setObjectName(name);
    return l;
}

QPushButton* namedButton(const QString& name, const QString& text) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    return b;
}

QLineEdit* addressBox(const QString& name, int value) {
    auto* b = new QLineEdit(QString::number(value));
    b->setObjectName(name);
    b->setAlignment(Qt::AlignHCenter);
    b->setMaximumWidth(60);
    return b;
}

} // namespace

ScanWindow::ScanWindow(BusScanner& scanner, QWidget* parent) : QDialog(parent), m_scanner(scanner) {
    setObjectName(QStringLiteral("frmScan"));
    setWindowTitle(tr("搜索模块"));
    setModal(false);

    txtScanFrom = addressBox(QStringLiteral("txtScanFrom"), busscan::kFirstAddress);
    txtScanTo = addressBox(QStringLiteral("txtScanTo"), busscan::kLastAddress);
    auto* range = new QHBoxLayout;
    range->addWidget(namedLabel(QStringLiteral("lblScanFrom"), tr("起始地址")));
    range->addWidget(txtScanFrom);
    range->addSpacing(16);
    range->addWidget(namedLabel(QStringLiteral("lblScanTo"), tr("结束地址")));
    range->addWidget(txtScanTo);
    range->addStretch();

    auto* rates = new QHBoxLayout;
    rates->addWidget(namedLabel(QStringLiteral("lblScanRates"), tr("波特率")));
    // chkScan has four slots and showRunning uses each of them, so kRates must hold exactly four
    // rates.
    for (int i = 0; i < int(busscan::kRates.size()); ++i) {
        const int baud = busscan::kRates[i];
        chkScan[i] = new QCheckBox(QString::number(baud));
        chkScan[i]->setObjectName(QStringLiteral("chkScan%1").arg(baud));
        // Ticked before the signal is connected, with m_order filled by hand. Connected first, the
        // tick would reach rateTicked and then showOrder while lblScanOrder is still null.
        chkScan[i]->setChecked(true);
        m_order.append(baud);
        connect(chkScan[i], &QCheckBox::toggled, this,
                [this, baud](bool ticked) { rateTicked(baud, ticked); });
        rates->addWidget(chkScan[i]);
    }
    rates->addStretch();
    lblScanOrder = namedLabel(QStringLiteral("lblScanOrder"), QString());

    cmdScanStart = namedButton(QStringLiteral("cmdScanStart"), tr("开始"));
    cmdScanStop = namedButton(QStringLiteral("cmdScanStop"), tr("停止"));
    prgScan = new QProgressBar;
    prgScan->setObjectName(QStringLiteral("prgScan"));
    prgScan->setTextVisible(true);
    // Not 0 to 0, which would make the bar show a busy indicator instead of an empty one.
    prgScan->setRange(0, 1);
    prgScan->setValue(0);
    prgScan->setFormat(tr("未开始"));
    auto* run = new QHBoxLayout;
    run->addWidget(cmdScanStart);
    run->addWidget(cmdScanStop);
    run->addWidget(prgScan, 1);

    // Owned by the window, since setModel does not take ownership. The four columns follow the
    // order of Column.
    scanResults = new QStandardItemModel(0, 4, this);
    scanResults->setObjectName(QStringLiteral("scanResults"));
    scanResults->setHorizontalHeaderLabels(
        {tr("地址"), tr("波特率"), tr("应答时间(ms)"), tr("应答")});
    lstScan = new QTableView;
    lstScan->setObjectName(QStringLiteral("lstScan"));
    lstScan->setModel(scanResults);
    lstScan->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstScan->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstScan->setSelectionMode(QAbstractItemView::SingleSelection);
    lstScan->verticalHeader()->hide();
    lstScan->horizontalHeader()->setStretchLastSection(true);
    lstScan->setColumnWidth(ColReplyMs, 110);

    cmdScanUse = namedButton(QStringLiteral("cmdScanUse"), tr("使用"));
    auto* use = new QHBoxLayout;
    QLabel* lblScanUse =
        namedLabel(QStringLiteral("lblScanUse"),
                   tr("双击一行或按“使用”：串口改用该波特率，设备地址框填入该地址（不保存）"));
    // Wrapped where a language needs more room than the window's width.
    lblScanUse->setWordWrap(true);
    use->addWidget(lblScanUse, 1);
    use->addWidget(cmdScanUse);

    // The widgets made above have no parent yet; adding their layouts to this one makes them
    // children of the window, which then deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addLayout(rates);
    layout->addWidget(lblScanOrder);
    layout->addLayout(run);
    layout->addWidget(lstScan, 1);
    layout->addLayout(use);
    resize(560, 420);

    connect(cmdScanStart, &QPushButton::clicked, this, &ScanWindow::cmdScanStart_Click);
    // Goes straight to the scanner; the controls come back once its finished signal reaches
    // scanEnded.
    connect(cmdScanStop, &QPushButton::clicked, &m_scanner, &BusScanner::stop);
    connect(cmdScanUse, &QPushButton::clicked, this, [this] {
        const QModelIndexList rows = lstScan->selectionModel()->selectedRows();
        if (!rows.isEmpty()) useRow(rows.first().row());
    });
    connect(lstScan, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { useRow(index.row()); });
    // The selection model exists only once setModel has run. A new selection can only affect
    // cmdScanUse, which showRunning works out afresh.
    connect(lstScan->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { showRunning(m_scanner.running()); });
    connect(&m_scanner, &BusScanner::probing, this, &ScanWindow::showProbe);
    connect(&m_scanner, &BusScanner::found, this, &ScanWindow::addFound);
    // The end travels as an int because the header only forward-declares BusScanner and so cannot
    // name its nested enum.
    connect(&m_scanner, &BusScanner::finished, this,
            [this](BusScanner::End end, int done) { scanEnded(int(end), done); });

    showOrder();
    showRunning(false);
}

void ScanWindow::rateTicked(int baud, bool ticked) {
    // Removing first keeps a rate from being listed twice, and a rate ticked again goes to the
    // end: from 4800, 9600, 14400, unticking and ticking 4800 gives 9600, 14400, 4800.
    m_order.removeAll(baud);
    if (ticked) m_order.append(baud);
    showOrder();
}

void ScanWindow::showOrder() {
    QStringList order;
    for (int b : m_order) order << QString::number(b);
    lblScanOrder->setText(
        order.isEmpty() ? tr("搜索顺序（按勾选先后）：无")
                        : tr("搜索顺序（按勾选先后）：%1").arg(order.join(QStringLiteral(" → "))));
}

void ScanWindow::cmdScanStart_Click() {
    if (m_scanner.running()) return;
    const busscan::PlanCheck check =
        busscan::checkPlan(txtScanFrom->text(), txtScanTo->text(), m_order);
    if (!check.plan) {
        Dialogs::message(this, check.problem, tr("系统提示"), QMessageBox::Ok,
                         QMessageBox::Warning);
        return;
    }
    if (!m_scanner.portOpen()) {
        Dialogs::message(this, tr("串口未打开，未开始搜索：请先在“串口设置”中打开端口。"),
                         tr("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // Cleared only after both checks, so a refused start leaves the last scan's results in place.
    scanResults->removeRows(0, scanResults->rowCount());
    prgScan->setRange(0, busscan::probeCount(*check.plan));
    prgScan->setValue(0);
    // If the scanner declines to start, the controls stay as they are, ready for another try.
    if (m_scanner.start(*check.plan)) showRunning(true);
}

void ScanWindow::showProbe(int done, int total, const busscan::Probe& probe, qint64 remainingMs) {
    // The range goes first, as the bar ignores a value outside its current range.
    prgScan->setRange(0, total);
    prgScan->setValue(done);
    prgScan->setFormat(busscan::progressText(probe, remainingMs));
}

void ScanWindow::addFound(const busscan::Found& found) {
    QList<QStandardItem*> row;
    for (const QString& text : {QString::number(found.address), QString::number(found.baud),
                                QString::number(found.replyMs), found.answer}) {
        auto* item = new QStandardItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        row << item;
    }
    row[ColAnswer]->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The numbers are kept beside the display text, so useRow reads them back as integers without
    // parsing the cells.
    row[ColAddress]->setData(found.address, Qt::UserRole);
    row[ColBaud]->setData(found.baud, Qt::UserRole);
    scanResults->appendRow(row);
}

void ScanWindow::scanEnded(int end, int done) {
    prgScan->setValue(done);
    // The number reported is that of table rows, one for each found signal since the start.
    const int n = scanResults->rowCount();
    switch (BusScanner::End(end)) {
    case BusScanner::End::Completed:
        prgScan->setFormat(tr("搜索完成：找到 %1 个模块").arg(n));
        break;
    case BusScanner::End::Stopped:
        prgScan->setFormat(tr("已停止：找到 %1 个模块").arg(n));
        break;
    case BusScanner::End::PortClosed:
        prgScan->setFormat(tr("串口已关闭，搜索中止：找到 %1 个模块").arg(n));
        break;
    }
    showRunning(false);
}

void ScanWindow::useRow(int row) {
    // Taking a rate over while the scan still uses the port would end it
    // at the wrong rate.
    if (m_scanner.running() || row < 0 || row >= scanResults->rowCount()) return;
    emit useResult(scanResults->item(row, ColAddress)->data(Qt::UserRole).toInt(),
                   scanResults->item(row, ColBaud)->data(Qt::UserRole).toInt());
}

// cmdScanUse needs both an idle scanner and a selected row, so it is worked out again on each
// start, end and change of selection.
void ScanWindow::showRunning(bool running) {
    txtScanFrom->setEnabled(!running);
    txtScanTo->setEnabled(!running);
    for (QCheckBox* c : chkScan) c->setEnabled(!running);
    cmdScanStart->setEnabled(!running);
    cmdScanStop->setEnabled(running);
    cmdScanUse->setEnabled(!running && lstScan->selectionModel()->hasSelection());
}

// Closing the dialog hides it and so ends up here; minimizing it can send a hide event as well.
// stop is called whether or not a scan is running, so it has to accept both.
void ScanWindow::hideEvent(QHideEvent* event) {
    m_scanner.stop();
    QDialog::hideEvent(event);
}
