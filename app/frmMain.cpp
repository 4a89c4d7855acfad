#include "app/frmMain.h"

#include "app/CycleTimer.h"
#include "app/Dialogs.h"
#include "app/GridGeometry.h"
#include "app/SerialControl.h"
#include "app/SettingsFiles.h"

#include <QComboBox>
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

int listIndex(const QComboBox* combo) {
    return combo->property("listIndex").toInt();
}

void selectEntry(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    combo->setProperty("listIndex", index);
}

} // namespace

frmMain::frmMain(QWidget* parent) : QWidget(parent) {
    MSComm1 = new SerialControl(this);
    MSComm1->setObjectName(QStringLiteral("MSComm1"));
    buildWindow();

    connect(cmdOpenComm, &QPushButton::clicked, this, &frmMain::cmdOpenComm_Click);
    connect(cmdCloseComm, &QPushButton::clicked, this, &frmMain::cmdCloseComm_Click);
    connect(Combo1, &QComboBox::activated, this, &frmMain::Combo1_Click);
    connect(cmdCom, &QPushButton::clicked, this, &frmMain::cmdCom_Click);
    connect(cmdSaveSet, &QPushButton::clicked, this, &frmMain::cmdSaveSet_Click);
    connect(MSComm1, &SerialControl::portLost, this, &frmMain::portLost);
    connect(MSComm1, &SerialControl::OnComm, this, &frmMain::MSComm1_OnComm);
    connect(comDoOnce, &QPushButton::clicked, this, &frmMain::comDoOnce_Click);
    connect(cmdOneM, &QPushButton::clicked, this, &frmMain::cmdOneM_Click);
    connect(cmdStopOnce, &QPushButton::clicked, this, &frmMain::cmdStopOnce_Click);
    connect(Timer2, &QTimer::timeout, this, &frmMain::Timer2_Timer);
    connect(cmdOnceDo1, &QPushButton::clicked, this, &frmMain::cmdOnceDo1_Click);
    connect(CmdReadDataCircle, &QPushButton::clicked, this, &frmMain::CmdReadDataCircle_Click);
    connect(cmdStopCircle, &QPushButton::clicked, this, &frmMain::cmdStopCircle_Click);
    connect(Timer7, &QTimer::timeout, this, &frmMain::Timer7_Timer);
    connect(cmdReadAdd, &QPushButton::clicked, this, &frmMain::cmdReadAdd_Click);
    connect(cmdChangeID, &QPushButton::clicked, this, &frmMain::cmdChangeID_Click);
    connect(cmdBuadRate, &QPushButton::clicked, this, &frmMain::cmdBuadRate_Click);

    Load();
}

frmMain::~frmMain() = default;

void frmMain::readSettingsFiles() {
    QStringList problems;
    const settings::Record comm = settings::readRecord(
        settings::commPath(), QStringLiteral("comm.set"), settings::commFields);
    if (comm.values[0]) CommPortNumber = *comm.values[0];
    if (comm.values[1]) BaudRate = *comm.values[1];
    problems += comm.problems;

    const settings::Record mod = settings::readRecord(
        settings::modulePath(), QStringLiteral("ModSet.set"), settings::moduleFields);
    if (mod.values[0]) DeviceAddress = *mod.values[0];
    if (mod.values[1]) ChannelCount = *mod.values[1];
    if (mod.values[2]) SensorsPerChannel = *mod.values[2];
    if (mod.values[3]) ModuleCount = *mod.values[3];
    problems += mod.problems;

    if (!problems.isEmpty())
        Dialogs::message(this,
                         QStringLiteral("设置文件有误，以下各项未能使用，程序沿用原有值：\n") +
                             problems.join(QLatin1Char('\n')),
                         QStringLiteral("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
}

void frmMain::Load() {
    readSettingsFiles();

    const QString address = QString::number(DeviceAddress);
    for (QLineEdit* b : {txtStationID, txtObjStationID, txtSetID[0], txtSta, txtDoADDress,
                         txtInputAddid, txtSearchAdd})
        b->setText(address);
    txtChnnelNum->setText(QString::number(ChannelCount));
    txtMaxofSensor->setText(QString::number(SensorsPerChannel));
    txtDataLength->setText(QString::number(SensorsPerChannel));
    txtModuleNum->setText(QString::number(ModuleCount));
    if (ChannelCount == 1) {
        txtObjChnid->setText(QStringLiteral("1"));
        txtChnId->setText(QStringLiteral("1"));
    }

    BuildValueGrid();

    MSComm1->setCommPort(CommPortNumber);
    setUpReceive();
    MSComm1->setSettings(QString::number(BaudRate) + QStringLiteral(",N,8,1"));

    for (int i = 0; i < Combo2->count(); ++i)
        if (Combo2->itemText(i).toInt() == BaudRate) {
            selectEntry(Combo2, i);
            break;
        }

    const int portEntry = Combo1->findText(QStringLiteral("COM%1").arg(CommPortNumber),
                                           Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (portEntry >= 0) {
        selectEntry(Combo1, portEntry);
        // The control refuses a port number it cannot stand for; then it
        // would open another port than the one saved.
        if (MSComm1->commPort() == CommPortNumber) MSComm1->setPortOpen(true);
    }
    PortIsOpen = MSComm1->portOpen();
    if (!PortIsOpen)
        Dialogs::message(this,
                         QStringLiteral("请检查串口端口,串口端口%1无法打开!").arg(CommPortNumber),
                         QStringLiteral("系统提示"));

    SSTab1->setCurrentIndex(2);
    move(screen()->availableGeometry().center() - rect().center());
}

void frmMain::BuildValueGrid() {
    const grid::Geometry g = grid::compute(ChannelCount, SensorsPerChannel);
    for (QGroupBox* p : FrameShow) p->hide();
    for (int i = 0; i < int(g.panelLefts.size()); ++i) {
        FrameShow[i]->setGeometry(px(g.panelLefts[i]), px(grid::kPanelTop), px(g.panelWidth),
                                  px(grid::kPanelHeight));
        FrameShow[i]->show();
    }
    for (int grp = 0; grp < grid::kGroups; ++grp) {
        txtValue[grp][0]->move(px(grid::kCellLeft), txtValue[grp][0]->y());
        lblValue[grp][0]->move(px(grid::kCellLeft - grid::kLabelOffset), lblValue[grp][0]->y());
        txtValue[grp].reserve(SensorsPerChannel);
        lblValue[grp].reserve(SensorsPerChannel);
    }
    for (int k = 1; k < SensorsPerChannel; ++k) {
        const int top = px(g.cellTop(k));
        const int left = px(g.cellLeft(k));
        for (int grp = 0; grp < grid::kGroups; ++grp) {
            const QLineEdit* first = txtValue[grp][0];
            auto* cell = new QLineEdit(first->text(), FrameShow[grp]);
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
}

// --- serial panel ------------------------------------------------------------

int frmMain::selectedPortEntry() const {
    return listIndex(Combo1);
}
int frmMain::selectedBaudEntry() const {
    return listIndex(Combo2);
}

void frmMain::OpenOnComm() {
    MSComm1->setRThreshold(1);
    MSComm1->setInputMode(1);
}

QString frmMain::portOpenFailureText() const {
    return QStringLiteral("串口 COM%1（%2）无法打开：%3")
        .arg(MSComm1->commPort())
        .arg(MSComm1->deviceName(), MSComm1->lastError());
}

void frmMain::setUpReceive() {
    MSComm1->setInputMode(1);
    MSComm1->setInputLen(0);
    MSComm1->setInBufferCount(0);
    MSComm1->setOutBufferCount(0);
    MSComm1->setSThreshold(0);
    MSComm1->setRThreshold(1);
}

void frmMain::takeBaudFromList() {
    // No entry selected (typed text) means the first one, 4800.
    const int baudEntry = selectedBaudEntry();
    BaudRate = qint16(Combo2->itemText(baudEntry >= 0 ? baudEntry : 0).toInt());
    MSComm1->setSettings(QString::number(BaudRate) + QStringLiteral(",N,8,1"));
}

bool frmMain::openChosenPort() {
    if (!MSComm1->setPortOpen(true)) {
        Dialogs::message(this, QStringLiteral("所选的串行端口已被其他设备所使用!"),
                         QStringLiteral("系统信息"), QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    OpenOnComm();
    PortIsOpen = true;
    return true;
}

void frmMain::cmdOpenComm_Click() {
    if (MSComm1->portOpen()) MSComm1->setPortOpen(false);
    const int entry = selectedPortEntry();
    if (entry < 0) {
        PortIsOpen = false;
        Dialogs::message(this,
                         QStringLiteral("串口号“%1”不在列表中，请选择 COM1 到 COM25 中的一个。")
                             .arg(Combo1->currentText()),
                         QStringLiteral("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    MSComm1->setCommPort(entry + 1);
    CommPortNumber = qint16(MSComm1->commPort());
    takeBaudFromList();
    setUpReceive();
    if (!MSComm1->setPortOpen(true)) {
        PortIsOpen = false;
        Dialogs::message(this, portOpenFailureText(), QStringLiteral("系统提示"), QMessageBox::Ok,
                         QMessageBox::Warning);
        return;
    }
    PortIsOpen = true;
}

void frmMain::cmdCloseComm_Click() {
    if (!MSComm1->portOpen()) return;
    MSComm1->setPortOpen(false);
    PortIsOpen = false;
}

void frmMain::Combo1_Click() {
    if (MSComm1->portOpen()) MSComm1->setPortOpen(false);
    MSComm1->setCommPort(selectedPortEntry() + 1);
    if (!openChosenPort()) return;
}

void frmMain::cmdCom_Click() {
    if (MSComm1->portOpen()) MSComm1->setPortOpen(false);
    const int entry = selectedPortEntry();
    if (entry >= 0) MSComm1->setCommPort(entry + 1);
    CommPortNumber = qint16(MSComm1->commPort());
    takeBaudFromList();
    if (!openChosenPort()) return;
    QString error;
    if (!settings::writeRecord(settings::commPath(), {CommPortNumber, BaudRate}, &error)) {
        Dialogs::message(this, QStringLiteral("串口设置无法保存到 comm.set：%1").arg(error),
                         QStringLiteral("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    Dialogs::message(this, QStringLiteral("串口设置保存成功"), QStringLiteral("系统提示"));
}

void frmMain::portLost(const QString& reason) {
    PortIsOpen = false;
    Dialogs::message(this,
                     QStringLiteral("串口 COM%1（%2）已断开，端口已关闭：%3")
                         .arg(MSComm1->commPort())
                         .arg(MSComm1->deviceName(), reason),
                     QStringLiteral("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
}

// --- module settings ---------------------------------------------------------

QString frmMain::describeBox(const QLineEdit* box) const {
    // The label standing left of a box names it for the operator.
    QString caption;
    if (const QWidget* parent = box->parentWidget()) {
        int best = -1;
        for (const QLabel* l :
             parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QRect r = l->geometry();
            if (r.right() <= box->x() + 2 &&
                qAbs(r.center().y() - box->geometry().center().y()) <= 10 && r.right() > best) {
                best = r.right();
                caption = l->text();
            }
        }
    }
    return caption.isEmpty() ? box->objectName()
                             : QStringLiteral("“%1”（%2）").arg(caption, box->objectName());
}

void frmMain::cmdSaveSet_Click() {
    struct Check {
        QLineEdit* box;
        double min;
        double max;
        const char* rangeMessage;
    };
    const Check checks[] = {
        {txtChnnelNum, 1, 10, "模块通道数最大为1，最大为10，请检查后再保存"},
        {txtDoADDress, 1, 250, "设备地址最小值为1，最大为250，请检查后再保存"},
        {txtMaxofSensor, 1, 160, "一个通道最多接传感器数为160，最少为1，请检查后再保存"},
    };
    bool failed = false;
    for (const Check& c : checks) {
        const std::optional<double> v = numtext::parseDecimal(c.box->text().toStdString());
        if (!v) {
            Dialogs::message(this, QStringLiteral("%1 的内容“%2”不是数字，请检查后再保存")
                                       .arg(describeBox(c.box), c.box->text()));
            failed = true;
        } else if (*v < c.min || *v > c.max) {
            Dialogs::message(this, QString::fromUtf8(c.rangeMessage));
            failed = true;
        }
    }
    // The module count has no range of its own, but the next start reads it
    // as a signed 16-bit number: a value it could not read is refused here.
    const std::optional<double> modules = numtext::parseDecimal(txtModuleNum->text().toStdString());
    if (!modules) {
        Dialogs::message(this, QStringLiteral("%1 的内容“%2”不是数字，请检查后再保存")
                                   .arg(describeBox(txtModuleNum), txtModuleNum->text()));
        failed = true;
    } else if (!numtext::fitsInt16(numtext::floorWhole(std::max(-1e9, std::min(1e9, *modules))))) {
        Dialogs::message(this, QStringLiteral("%1 的值 %2 超出 -32768 到 32767，请检查后再保存")
                                   .arg(describeBox(txtModuleNum), txtModuleNum->text()));
        failed = true;
    }
    if (failed) return;

    auto whole = [](const QLineEdit* b) {
        return numtext::floorWhole(*numtext::parseDecimal(b->text().toStdString()));
    };
    QString error;
    if (!settings::writeRecord(
            settings::modulePath(),
            {whole(txtDoADDress), whole(txtChnnelNum), whole(txtMaxofSensor), whole(txtModuleNum)},
            &error)) {
        Dialogs::message(this, QStringLiteral("模块设置无法保存到 ModSet.set：%1").arg(error),
                         QStringLiteral("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    Dialogs::message(this, QStringLiteral("设备初始设置保存成功"), QStringLiteral("系统提示"));
}
