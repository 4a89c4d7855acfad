#include "app/frmMain.h"

#include "app/GridGeometry.h"
#include "app/Language.h"
#include "app/ModuleSettingsSave.h"
#include "app/SerialPanel.h"
#include "app/TrafficWindow.h"
#include "app/WindowPlacement.h"
#include "app/WindowRules.h"
#include "core/NumberText.h"
#include "core/ShownField.h"
#include "device/DeviceSettings.h"
#include "device/ScanWindow.h"
#include "link/BusScan.h"
#include "link/LinePort.h"
#include "link/RequestEngine.h"
#include "measure/Measurement.h"
#include "measure/ModulesWindow.h"
#include "core/ReadingsLog.h"
#include "measure/TrendWindow.h"
#include "serials/ObservationWindow.h"
#include "serials/SerialReading.h"
#include "serials/SerialWriting.h"
#include "ui/BoxRules.h"
#include "ui/CycleTimer.h"
#include "ui/Dialogs.h"
#include "ui/StatusPanelView.h"
#include "ui/ValueCell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

int px(double twips) {
    return qRound(twips / 15.0);
}

constexpr double kLabelWidth = 255; // a grid label's, but in the tenth group

// A grid label as wide as its number needs ("160#" does not fit the
// design's 255 twips): it grows to the left and keeps its row. It still ends
// where the design ends it, 45 twips short of its cell (the tenth group's
// wider labels reach into the cell: a grown one stops short of it too).
void fitToText(QLabel* label, int cellLeft) {
    const int frame = label->width() - label->contentsRect().width();
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + frame;
    if (needed <= label->width()) return;
    const QRect r = label->geometry();
    const int right = qMin(r.x() + r.width(), cellLeft - px(grid::kLabelOffset - kLabelWidth));
    label->setGeometry(right - needed, r.y(), needed, r.height());
}

// A window of its own, shown and in front; opened beside the main window,
// so that it covers nothing the operator is working with.
void bringUp(QWidget* window, const QWidget* main) {
    if (!window->isVisible()) placement::placeBeside(window, main);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

frmMain::frmMain(QWidget* parent) : QWidget(parent) {
    MSComm1 = new LinePort(this);
    m_clock = &Clock::system();
    build();
}

frmMain::frmMain(Port& line, Clock& clock, QWidget* parent) : QWidget(parent) {
    MSComm1 = &line;
    m_clock = &clock;
    build();
}

void frmMain::build() {
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    engine = new RequestEngine(*MSComm1, *m_clock, this);
    // A batch whose line has gone would move through the rest writing
    // nothing while the operator reads the message: it stops first, where
    // it was, for "下一个" once the port is back.
    connect(MSComm1, &Port::lost, this, [this] { rules.portLost(); });
    buildWindow();
    Load();
}

frmMain::~frmMain() {
    delete readingsLog;
    delete frmTrend; // before the store it draws
    delete trendStore;
    delete observation;
}

void frmMain::readSettingsFiles() {
    QStringList problems;
    const settings::Record comm = settings::readRecord(
        settings::commPath(), QStringLiteral("comm.set"), settings::commFields);
    problems += comm.problems;
    problems += serialPanel->readSavedServer();

    const settings::Record mod = settings::readRecord(
        settings::modulePath(), QStringLiteral("ModSet.set"), settings::moduleFields);
    if (mod.values[0]) Settings.DeviceAddress = *mod.values[0];
    if (mod.values[1]) Settings.ChannelCount = *mod.values[1];
    if (mod.values[2]) Settings.SensorsPerChannel = *mod.values[2];
    if (mod.values[3]) Settings.ModuleCount = *mod.values[3];
    m_walkFirst = Settings.DeviceAddress;
    m_walkCount = Settings.ModuleCount;
    if (mod.values[4]) Settings.LineSpeed = *mod.values[4];
    if (mod.values[5]) Settings.LogInterval = *mod.values[5];
    problems += mod.problems;

    if (!problems.isEmpty())
        Dialogs::message(this,
                         tr("设置文件有误，以下各项未能使用，程序沿用原有值：\n%1")
                             .arg(problems.join(QLatin1Char('\n'))),
                         tr("系统提示"), QMessageBox::Ok, QMessageBox::Warning);

    serialPanel->CommPortNumber = comm.values[0].value_or(serialPanel->CommPortNumber);
    serialPanel->BaudRate = comm.values[1].value_or(serialPanel->BaudRate);
    serialPanel->ResponseTimeMs = comm.values[2].value_or(serialPanel->ResponseTimeMs);
    serialPanel->Echo = comm.values[3].value_or(serialPanel->Echo) != 0;
}

void frmMain::buildSubsystems() {
    statusView = new StatusPanelView(
        engine->status(),
        {txtCommand, txtState, imgConnected, ImgYellow, imgNotConnected, lblPortState}, this);
    moduleSettingsSave =
        new ModuleSettingsSave({txtDoADDress, txtModuleNum, txtChnnelNum, txtMaxofSensor,
                                cmdSaveSet, chkLineSpeed, txtLogInterval},
                               this);

    MeasureControls mc;
    mc.txtStationID = txtStationID;
    mc.txtStartID = txtStartID;
    mc.txtFunID = txtFunID;
    mc.txtChannel = txtChannel;
    mc.txtDataLength = txtDataLength;
    mc.txtTimerSet = txtTimerSet;
    mc.lblCounter = lblCounter;
    mc.Timer2 = Timer2;
    mc.Timer7 = Timer7;
    mc.txtValue = &txtValue;
    measurement = new Measurement(mc, *engine, rules, Settings.ChannelCount,
                                  Settings.SensorsPerChannel, this);
    // Takes effect at once; saved with the module settings.
    chkLineSpeed->setChecked(Settings.LineSpeed != 0);
    measurement->setLineSpeed(Settings.LineSpeed != 0);
    connect(chkLineSpeed, &QCheckBox::toggled, measurement, &Measurement::setLineSpeed);

    DeviceControls dc;
    dc.txtSetID = txtSetID;
    dc.txtCurrentBuad = txtCurrentBuad;
    dc.txtObjectBuad = txtObjectBuad;
    dc.addressBoxes = {txtCurrentAdd, txtStationID, txtObjStationID, txtSta};
    dc.txtCurrentAdd = txtCurrentAdd;
    device = new DeviceSettings(dc, *engine, this);
    // A change the module confirmed, followed as a scan's result is taken
    // over: nothing is saved until the settings are.
    connect(device, &DeviceSettings::followAddress, this, [this](int address) {
        const QString text = QString::number(address);
        for (QLineEdit* b : startAddressBoxes()) b->setText(text);
    });
    connect(device, &DeviceSettings::followBaud, this,
            [this](int baud) { serialPanel->useRate(qint16(baud)); });

    observation = new ObservationWindow(txtSn, txtShowID);
    SerialReadingControls rc;
    rc.txtSearchAdd = txtSearchAdd;
    rc.txtSearchChannel = txtSearchChannel;
    rc.txtSearchNum = txtSearchNum;
    rc.txtSta = txtSta;
    rc.txtChnId = txtChnId;
    rc.TXTsensorID = TXTsensorID;
    rc.txtSenseSn = txtSenseSn;
    serialReading = new SerialReading(rc, *observation, *engine, rules, this);
    SerialWritingControls wc;
    wc.txtObjStationID = txtObjStationID;
    wc.txtObjChnid = txtObjChnid;
    wc.txtSensorReadID = txtSensorReadID;
    wc.txtInputAddid = txtInputAddid;
    wc.txtObjChannelID = txtObjChannelID;
    wc.txtObjSensorid = txtObjSensorid;
    wc.txtTimer5 = txtTimer5;
    wc.txtSenseSn = txtSenseSn;
    wc.Timer5 = Timer5;
    serialWriting = new SerialWriting(wc, *observation, *engine, serialReading->importState(),
                                      Settings.SensorsPerChannel, rules, this);
    rules.setSubsystems(measurement, serialWriting, serialPanel);
    engine->setStandardSteps(&rules);

    connect(comDoOnce, &QPushButton::clicked, measurement, &Measurement::comDoOnce_Click);
    connect(cmdOneM, &QPushButton::clicked, measurement, &Measurement::cmdOneM_Click);
    connect(cmdStopOnce, &QPushButton::clicked, measurement, &Measurement::cmdStopOnce_Click);
    connect(cmdOnceDo1, &QPushButton::clicked, measurement, &Measurement::cmdOnceDo1_Click);
    connect(CmdReadDataCircle, &QPushButton::clicked, measurement,
            &Measurement::CmdReadDataCircle_Click);
    connect(cmdStopCircle, &QPushButton::clicked, measurement, &Measurement::cmdStopCircle_Click);
    readingsLog = new ReadingsLog(ReadingsLog::defaultFolder());
    // The log interval too takes effect at once, once the box holds one.
    txtLogInterval->setText(QString::number(Settings.LogInterval));
    readingsLog->setIntervalSeconds(Settings.LogInterval);
    connect(txtLogInterval, &QLineEdit::editingFinished, this, [this] {
        if (const std::optional<int> s = ModuleSettingsSave::logInterval(txtLogInterval))
            readingsLog->setIntervalSeconds(*s);
        else
            txtLogInterval->setText(QString::number(readingsLog->intervalSeconds()));
    });
    trendStore = new TrendSeries;
    connect(measurement, &Measurement::readingsShown, this, &frmMain::keepReadings);
    connect(cmdTrend, &QPushButton::clicked, this, [this] {
        if (!frmTrend) frmTrend = new TrendWindow(*trendStore, this);
        bringUp(frmTrend, this);
    });
    connect(chkAllModules, &QCheckBox::toggled, this, &frmMain::allModulesTicked);
    connect(cboModule, &QComboBox::activated, this,
            [this](int index) { measurement->showModule(cboModule->itemData(index).toInt()); });
    connect(measurement, &Measurement::shownModuleChanged, this, [this](int address) {
        const int index = cboModule->findData(address);
        if (index >= 0) cboModule->setCurrentIndex(index);
    });
    connect(cmdModules, &QPushButton::clicked, this, [this] {
        if (!frmModules) {
            frmModules = new ModulesWindow(measurement->moduleReadings(), this);
            connect(frmModules, &ModulesWindow::showModule, this, [this](int address) {
                measurement->showModule(address);
                if (!chkAllModules->isChecked()) chkAllModules->setChecked(true);
            });
            connect(measurement, &Measurement::modulesChanged, frmModules, &ModulesWindow::refresh);
        }
        bringUp(frmModules, this);
    });
    connect(cmdTraffic, &QPushButton::clicked, this, [this] {
        if (!frmTraffic) frmTraffic = new TrafficWindow(engine->traffic(), this);
        bringUp(frmTraffic, this);
    });
    connect(cmdAutoSearch, &QPushButton::clicked, serialReading,
            &SerialReading::cmdAutoSearch_Click);
    connect(cmdReadSensorID, &QPushButton::clicked, serialReading,
            &SerialReading::cmdReadSensorID_Click);
    connect(cmdClearSn, &QPushButton::clicked, serialReading, &SerialReading::cmdClearSn_Click);
    connect(cmdSaveSn, &QPushButton::clicked, serialReading, &SerialReading::cmdSaveSn_Click);
    connect(cmdOpenFile, &QPushButton::clicked, serialReading, &SerialReading::cmdOpenFile_Click);
    connect(cmdAutoInput, &QPushButton::clicked, serialWriting, &SerialWriting::cmdAutoInput_Click);
    connect(cmdFirst, &QPushButton::clicked, serialWriting, &SerialWriting::cmdFirst_Click);
    connect(cmdWriteNext, &QPushButton::clicked, serialWriting, &SerialWriting::cmdWriteNext_Click);
    connect(cmdWriteAllSn, &QPushButton::clicked, serialWriting,
            &SerialWriting::cmdWriteAllSn_Click);
    connect(cmdStopWrite, &QPushButton::clicked, serialWriting, &SerialWriting::cmdStopWrite_Click);
    connect(cmdReadAdd, &QPushButton::clicked, device, &DeviceSettings::cmdReadAdd_Click);
    connect(cmdChangeID, &QPushButton::clicked, device, &DeviceSettings::cmdChangeID_Click);
    connect(cmdBuadRate, &QPushButton::clicked, device, &DeviceSettings::cmdBuadRate_Click);

    busScanner = new BusScanner(*engine, this);
    busScanner->setHoldOff([this](bool scanning) { holdOffSenders(scanning); });
    // Once a scan has run, the pass over every module walks what it found
    // at the rate the port is at.
    connect(busScanner, &BusScanner::found, this, [this](const busscan::Found& found) {
        m_found.append({found.address, found.baud});
    });
    connect(busScanner, &BusScanner::probing, this, [this](int done) {
        if (done == 0) m_found.clear();
    });
    connect(busScanner, &BusScanner::finished, this, [this] {
        QList<int> atRate;
        for (const auto& [address, baud] : std::as_const(m_found))
            if (baud == MSComm1->baudRate() && !atRate.contains(address)) atRate << address;
        if (atRate.isEmpty()) return;
        std::sort(atRate.begin(), atRate.end());
        m_scanned = atRate;
        listModules();
    });
    connect(cmdScan, &QPushButton::clicked, this, &frmMain::openScanWindow);
    listModules();
}

void frmMain::openScanWindow() {
    if (!scanWindow) {
        scanWindow = new ScanWindow(*busScanner, this);
        connect(scanWindow, &ScanWindow::useResult, this, &frmMain::useScanResult);
    }
    bringUp(scanWindow, this);
}

void frmMain::holdOffSenders(bool scanning) {
    if (!scanning) {
        for (QWidget* w : std::as_const(m_heldOff)) w->setEnabled(true);
        m_heldOff.clear();
        return;
    }
    measurement->stopCycles();
    serialWriting->cmdStopWrite_Click(); // a batch would write into the scan
    // Every control that sends a request or changes the port the scan uses.
    for (QWidget* w : std::initializer_list<QWidget*>{
             comDoOnce, cmdOneM, cmdOnceDo1, CmdReadDataCircle, cmdAutoSearch, cmdAutoInput,
             cmdReadSensorID, cmdFirst, cmdWriteNext, cmdWriteAllSn, cmdReadAdd, cmdChangeID,
             cmdBuadRate, Combo1, Combo2, cmdOpenComm, cmdCloseComm, cmdCom}) {
        if (!w->isEnabled()) continue; // left as it is afterwards
        w->setEnabled(false);
        m_heldOff.append(w);
    }
}

void frmMain::allModulesTicked(bool on) {
    if (on && m_scanned.isEmpty()) {
        // The addresses the module settings' boxes give as the walk starts,
        // the first and the count; what is saved serves the next start.
        QString problem;
        const auto whole = [&problem](const QLineEdit* box) -> long long {
            const std::optional<double> v = numtext::parseDecimal(box->text().toStdString());
            if (v && std::abs(*v) < 1e9) return numtext::floorWhole(*v);
            if (problem.isEmpty())
                problem = tr("%1的内容“%2”不是数字，巡检全部模块未开始。")
                              .arg(boxes::describe(box), shown::field(box->text()));
            return 0;
        };
        const long long first = whole(txtDoADDress), count = whole(txtModuleNum);
        if (!problem.isEmpty()) {
            // named above
        } else if (count < 1) {
            problem = tr("“模块总数”为 %1：巡检全部模块至少要有 1 个模块。"
                         "请在“仪器设置”页修改“模块总数”，或先搜索模块。")
                          .arg(count);
        } else if (first < 1 || first + count - 1 > 247) {
            problem = tr("“设备地址”%1 起的 %2 个模块超出地址 1 到 247。"
                         "请在“仪器设置”页修改“设备地址”或“模块总数”，或先搜索模块。")
                          .arg(first)
                          .arg(count);
        }
        if (problem.isEmpty()) {
            m_walkFirst = int(first);
            m_walkCount = int(count);
        } else {
            chkAllModules->setChecked(false);
            Dialogs::message(this, problem, tr("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
            return;
        }
    }
    listModules();
    measurement->setAllModules(on);
    cboModule->setEnabled(on);
}

void frmMain::listModules() {
    QList<int> modules = m_scanned;
    QString source =
        tr("模块列表：搜索所得，%1 个（%2 bps）").arg(m_scanned.size()).arg(MSComm1->baudRate());
    if (modules.isEmpty()) {
        for (int a = m_walkFirst; a < m_walkFirst + m_walkCount; ++a)
            if (a >= 1 && a <= 247) modules << a;
        source = tr("模块列表：模块设置所给，地址 %1 起 %2 个").arg(m_walkFirst).arg(m_walkCount);
    }
    measurement->setModuleList(modules, source);
    cboModule->clear();
    for (int a : modules) cboModule->addItem(QString::number(a), a);
    const int shown = cboModule->findData(measurement->shownModule());
    if (shown >= 0) cboModule->setCurrentIndex(shown);
}

void frmMain::languageChosen(int index) {
    const QString lang = cboLanguage->itemData(index).toString();
    if (lang == m_language) return;
    QString error;
    if (!rememberLanguage(lang, &error)) {
        // Not kept: the list shows what the next start takes.
        cboLanguage->setCurrentIndex(cboLanguage->findData(m_language));
        Dialogs::message(this,
                         tr("界面语言的选择无法保存到 %1：%2")
                             .arg(QDir::toNativeSeparators(languageFile()), error),
                         tr("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    m_language = lang;
    // Said in the language the window is in now.
    Dialogs::message(this, tr("下次启动时，界面语言为“%1”。").arg(cboLanguage->itemText(index)),
                     tr("系统提示"));
}

void frmMain::useScanResult(int address, int baud) {
    if (!serialPanel->useRate(qint16(baud))) return;
    // The device-address boxes that start-up fills from ModSet.set.
    const QString text = QString::number(address);
    for (QLineEdit* b : startAddressBoxes()) b->setText(text);
}

QList<QLineEdit*> frmMain::startAddressBoxes() const {
    return {txtStationID, txtObjStationID, txtSetID[0], txtSta,
            txtDoADDress, txtInputAddid,   txtSearchAdd};
}

void frmMain::keepReadings(const ShownReadings& shown) {
    if (frmTrend)
        frmTrend->addReadings(shown);
    else
        trendStore->add(shown);
    if (!chkLogReadings->isChecked()) return;
    QString error;
    if (readingsLog->append(shown, &error)) return;
    // One message; the grid goes on without the log.
    chkLogReadings->setChecked(false);
    Dialogs::message(this, error, tr("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
}

void frmMain::Load() {
    // The serial panel holds the port settings read next.
    serialPanel =
        new SerialPanel({Combo1, Combo2, cmdOpenComm, cmdCloseComm, cmdCom, txtTimeout, chkEcho},
                        *MSComm1, *engine, this);
    connect(serialPanel, &SerialPanel::portReturned, this, [this] { rules.portReturned(); });
    connect(serialPanel, &SerialPanel::returnAbandoned, this, [this] { rules.returnAbandoned(); });
    readSettingsFiles();

    const QString address = QString::number(Settings.DeviceAddress);
    for (QLineEdit* b : startAddressBoxes()) b->setText(address);
    txtChnnelNum->setText(QString::number(Settings.ChannelCount));
    txtMaxofSensor->setText(QString::number(Settings.SensorsPerChannel));
    txtDataLength->setText(QString::number(Settings.SensorsPerChannel));
    txtModuleNum->setText(QString::number(Settings.ModuleCount));
    if (Settings.ChannelCount == 1) {
        txtObjChnid->setText(QStringLiteral("1"));
        txtChnId->setText(QStringLiteral("1"));
    }

    BuildValueGrid();
    buildSubsystems();

    serialPanel->openAtStart(serialPanel->CommPortNumber, serialPanel->BaudRate);

    SSTab1->setCurrentIndex(2);
    move(screen()->availableGeometry().center() - rect().center());
}

void frmMain::BuildValueGrid() {
    const qint16 sensors = Settings.SensorsPerChannel;
    const grid::Geometry g = grid::compute(Settings.ChannelCount, sensors);
    for (QGroupBox* p : FrameShow) p->hide();
    for (int i = 0; i < int(g.panelLefts.size()); ++i) {
        FrameShow[i]->setGeometry(px(g.panelLefts[i]), px(grid::kPanelTop), px(g.panelWidth),
                                  px(grid::kPanelHeight));
        FrameShow[i]->show();
    }
    for (int grp = 0; grp < grid::kGroups; ++grp) {
        txtValue[grp][0]->move(px(grid::kCellLeft), txtValue[grp][0]->y());
        lblValue[grp][0]->move(px(grid::kCellLeft - grid::kLabelOffset), lblValue[grp][0]->y());
        txtValue[grp].reserve(sensors);
        lblValue[grp].reserve(sensors);
    }
    for (int k = 1; k < sensors; ++k) {
        const int top = px(g.cellTop(k));
        const int left = px(g.cellLeft(k));
        for (int grp = 0; grp < grid::kGroups; ++grp) {
            const QLineEdit* first = txtValue[grp][0];
            auto* cell = new ValueCell(first->text(), FrameShow[grp]);
            cell->setObjectName(QStringLiteral("txtValue%1(%2)").arg(grp + 1).arg(k));
            cell->setGeometry(left, top, first->width(), first->height());
            txtValue[grp].append(cell);
        }
        for (int grp = 0; grp < grid::kGroups; ++grp) {
            const QLabel* first = lblValue[grp][0];
            auto* lbl = new QLabel(QStringLiteral("%1#").arg(k + 1), FrameShow[grp]);
            lbl->setObjectName(QStringLiteral("lblValue%1(%2)").arg(grp + 1).arg(k));
            lbl->setGeometry(left - px(grid::kLabelOffset), top, first->width(), first->height());
            lblValue[grp].append(lbl);
        }
    }
    for (int grp = 0; grp < grid::kGroups; ++grp)
        for (int k = 0; k < lblValue[grp].size(); ++k)
            fitToText(lblValue[grp][k], txtValue[grp][k]->x());
}
