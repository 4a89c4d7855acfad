#include "device/DevicePanels.h"

#include "device/DeviceSettings.h"
#include "device/ScanWindow.h"
#include "ui/DesignLayout.h"
#include "ui/WindowPlacement.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace design;

DevicePanels::DevicePanels(QWidget* page, int startAddress, RequestEngine& engine,
                           StatusPresenter& status, SubsystemRules& rules, BusScanner& scanner,
                           QObject* parent)
    : QObject(parent), m_scanner(scanner) {
    buildAddressPanel(page);
    buildBaudPanel(page);
    showStartAddress(QString::number(startAddress));

    const DeviceControls dc{.txtSetID = txtSetID,
                            .txtCurrentBuad = txtCurrentBuad,
                            .txtObjectBuad = txtObjectBuad,
                            .txtCurrentAdd = txtCurrentAdd};
    m_settings = new DeviceSettings(dc, engine, status, rules, this);
    connect(cmdReadAdd, &QPushButton::clicked, m_settings, &DeviceSettings::cmdReadAdd_Click);
    connect(cmdChangeID, &QPushButton::clicked, m_settings, &DeviceSettings::cmdChangeID_Click);
    connect(cmdBuadRate, &QPushButton::clicked, m_settings, &DeviceSettings::cmdBuadRate_Click);
    connect(cmdScan, &QPushButton::clicked, this, &DevicePanels::openScanWindow);
}

void DevicePanels::showStartAddress(const QString& address) {
    txtSetID[0]->setText(address);
}

QList<QWidget*> DevicePanels::senders() const {
    return {cmdReadAdd, cmdChangeID, cmdBuadRate};
}

void DevicePanels::openScanWindow() {
    QWidget* main = cmdScan->window();
    if (!m_scanWindow) {
        m_scanWindow = new ScanWindow(m_scanner, main);
        connect(m_scanWindow, &ScanWindow::useResult, this, &DevicePanels::useScanResult);
    }
    placement::bringUp(m_scanWindow, main);
}

void DevicePanels::buildAddressPanel(QWidget* page) {
    QGroupBox* f12 = panel(page, QStringLiteral("Frame12"), tr("设备ID修改操作(子功能号0x0B )"),
                           360, 2040, 7815, 2775);
    label(f12, QStringLiteral("Label2(8)"), tr("当前地址："), 240, 480);
    txtCurrentAdd = box(f12, QStringLiteral("txtCurrentAdd"), QStringLiteral("0"), 1440, 465, 855);
    cmdReadAdd = button(f12, QStringLiteral("cmdReadAdd"), tr("读取地址"), 5280, 600, 1095, 495);
    label(f12, QStringLiteral("Label10"), tr("设备地址的值范围为1-249,250为通配地址"), 240, 840);
    QPalette red;
    red.setColor(QPalette::WindowText, Qt::red);
    label(f12, QStringLiteral("Label2(13)"), tr("地址不允许为00,若为00，下位机不响应"), 240, 1320)
        ->setPalette(red);
    label(f12, QStringLiteral("Label2(11)"), tr("以下仅限于无拔码开关的设备进行地址修改操作"), 240,
          1680)
        ->setPalette(red);
    // Free space of the panel, under "读取地址" (the baud panel, once shown,
    // takes the page's space right of it).
    cmdScan = button(f12, QStringLiteral("cmdScan"), tr("搜索模块"), 5280, 1140, 1095, 375);
    // The address-change row and the baud panel are service functions:
    // hidden until this is ticked, and hidden again at every start.
    chkService = new QCheckBox(tr("显示地址/波特率修改"), f12);
    chkService->setObjectName(QStringLiteral("chkService"));
    chkService->setGeometry(twipRect(4320, 1650, 2400, 315));
    //: The old and the new address box stand in the label's gaps (two
    //: spaces or more): the tool lays the pieces out around the boxes. The
    //: text before the first gap should end by 40 pixels, the one after it
    //: by 104.
    QLabel* changeLabel =
        label(f12, QStringLiteral("Label2(7)"), tr("将地址      改为"), 2640, 2160);
    txtSetID[0] = box(f12, QStringLiteral("txtSetID(0)"), QStringLiteral("1"), 3240, 2145);
    txtSetID[1] = box(f12, QStringLiteral("txtSetID(1)"), QStringLiteral("1"), 4200, 2145);
    fitAroundBoxes(changeLabel, {txtSetID[0], txtSetID[1]});
    cmdChangeID = button(f12, QStringLiteral("cmdChangeID"), tr("修改"), 5280, 2040, 1215, 495);
    for (QWidget* w :
         std::initializer_list<QWidget*>{changeLabel, txtSetID[0], txtSetID[1], cmdChangeID})
        w->hide();
    connect(chkService, &QCheckBox::toggled, this, [this, changeLabel](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{changeLabel, txtSetID[0], txtSetID[1],
                                                          cmdChangeID, Frame7})
            w->setVisible(on);
    });
    // Boxes with no label left of them are named in messages by the
    // nearest label the operator sees.
    caption(txtSetID[0], tr("原地址（“将地址”后）"));
    caption(txtSetID[1], tr("新地址（“改为”后）"));
}

void DevicePanels::buildBaudPanel(QWidget* page) {
    Frame7 = panel(page, QStringLiteral("Frame7"), tr("波特率"), 8280, 2040, 6735, 2775);
    //: The current and the new code box stand in the label's gaps (two
    //: spaces or more): the tool lays the pieces out around the boxes. The
    //: text before the first gap should end by 72 pixels, the one after it
    //: by 160.
    QLabel* baudLabel =
        label(Frame7, QStringLiteral("Label2(12)"), tr("当前波特率：       更改为"), 360, 480);
    txtCurrentBuad = box(Frame7, QStringLiteral("txtCurrentBuad"), QStringLiteral("2"), 1440, 465,
                         495, Qt::AlignHCenter);
    txtObjectBuad = box(Frame7, QStringLiteral("txtObjectBuad"), QStringLiteral("0"), 2760, 480,
                        495, Qt::AlignHCenter);
    fitAroundBoxes(baudLabel, {txtCurrentBuad, txtObjectBuad});
    cmdBuadRate = button(Frame7, QStringLiteral("cmdBuadRate"), tr("修改"), 4440, 360, 1095, 495);
    label(Frame7, QStringLiteral("Label1"), tr("值对应波特率 1-4800 2-9600 3-19200 4-19200 "), 360,
          960);
    Frame7->hide();
    caption(txtCurrentBuad, tr("“当前波特率”"));
    caption(txtObjectBuad, tr("新波特率（“更改为”后）"));
}
