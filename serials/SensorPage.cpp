#include "serials/SensorPage.h"

#include "link/RequestEngine.h"
#include "serials/ObservationWindow.h"
#include "serials/SerialReading.h"
#include "serials/SerialWriting.h"
#include "ui/CycleTimer.h"
#include "ui/DesignLayout.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

using namespace design;

SensorPage::SensorPage(QWidget* page, const settings::ModuleSettings& settings,
                       RequestEngine& engine, StatusPresenter& status, SubsystemRules& rules,
                       QObject* parent)
    : QObject(parent) {
    buildObservation(page);
    buildSearch(page);
    buildReadIn(page);
    buildRead(page);
    buildBatch(page);
    showStartAddress(QString::number(settings.DeviceAddress));
    if (settings.ChannelCount == 1) {
        txtObjChnid->setText(QStringLiteral("1"));
        txtChnId->setText(QStringLiteral("1"));
    }

    m_observation = std::make_unique<ObservationWindow>(txtSn, txtShowID);
    const SerialReadingControls rc{
        .txtSearchAdd = txtSearchAdd,
        .txtSearchChannel = txtSearchChannel,
        .txtSearchNum = txtSearchNum,
        .txtSta = txtSta,
        .txtChnId = txtChnId,
        .TXTsensorID = TXTsensorID,
        .txtSenseSn = txtSenseSn,
    };
    m_reading = new SerialReading(rc, *m_observation, engine, status, rules, this);
    auto* timer5 = CycleTimer::named(engine.clock(), QStringLiteral("Timer5"), 0, this);
    timer5->setOn(true); // ticks as soon as it is given an interval
    const SerialWritingControls wc{
        .txtObjStationID = txtObjStationID,
        .txtObjChnid = txtObjChnid,
        .txtSensorReadID = txtSensorReadID,
        .txtInputAddid = txtInputAddid,
        .txtObjChannelID = txtObjChannelID,
        .txtObjSensorid = txtObjSensorid,
        .txtTimer5 = txtTimer5,
        .txtSenseSn = txtSenseSn,
        .Timer5 = timer5,
    };
    m_writing = new SerialWriting(wc, *m_observation, engine, status, m_reading->importState(),
                                  settings.SensorsPerChannel, rules, this);

    connect(cmdAutoSearch, &QPushButton::clicked, m_reading, &SerialReading::cmdAutoSearch_Click);
    connect(cmdReadSensorID, &QPushButton::clicked, m_reading,
            &SerialReading::cmdReadSensorID_Click);
    connect(cmdClearSn, &QPushButton::clicked, m_reading, &SerialReading::cmdClearSn_Click);
    connect(cmdSaveSn, &QPushButton::clicked, m_reading, &SerialReading::cmdSaveSn_Click);
    connect(cmdOpenFile, &QPushButton::clicked, m_reading, &SerialReading::cmdOpenFile_Click);
    connect(cmdAutoInput, &QPushButton::clicked, m_writing, &SerialWriting::cmdAutoInput_Click);
    connect(cmdFirst, &QPushButton::clicked, m_writing, &SerialWriting::cmdFirst_Click);
    connect(cmdWriteNext, &QPushButton::clicked, m_writing, &SerialWriting::cmdWriteNext_Click);
    connect(cmdWriteAllSn, &QPushButton::clicked, m_writing, &SerialWriting::cmdWriteAllSn_Click);
    connect(cmdStopWrite, &QPushButton::clicked, m_writing, &SerialWriting::cmdStopWrite_Click);
}

// The reading and the writing hold the observation window: they go first.
SensorPage::~SensorPage() {
    delete m_writing;
    delete m_reading;
}

void SensorPage::showAddress(const QString& address) {
    for (QLineEdit* b : {txtObjStationID, txtSta}) b->setText(address);
}

void SensorPage::showStartAddress(const QString& address) {
    for (QLineEdit* b : {txtObjStationID, txtSta, txtInputAddid, txtSearchAdd}) b->setText(address);
}

QList<QWidget*> SensorPage::senders() const {
    return {cmdAutoSearch, cmdAutoInput, cmdReadSensorID, cmdFirst, cmdWriteNext, cmdWriteAllSn};
}

void SensorPage::buildObservation(QWidget* page) {
    QGroupBox* view =
        panel(page, QStringLiteral("frmView"), tr("状态观察窗"), 120, 480, 6375, 8415);
    txtSn = new QTextEdit(view);
    txtSn->setObjectName(QStringLiteral("txtSn"));
    txtSn->setGeometry(twipRect(600, 240, 5175, 7335));
    txtShowID = new QTextEdit(view);
    txtShowID->setObjectName(QStringLiteral("txtShowID"));
    txtShowID->setGeometry(twipRect(240, 240, 375, 7335));
    txtShowID->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtShowID->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Unwrapped lines, so that each number stands beside its line.
    txtShowID->setLineWrapMode(QTextEdit::NoWrap);
    txtSn->setLineWrapMode(QTextEdit::NoWrap);
    txtShowID->hide();
    cmdClearSn =
        button(view, QStringLiteral("cmdClearSn"), tr("清空观察窗"), 4200, 7680, 1395, 495);
}

void SensorPage::buildSearch(QWidget* page) {
    QGroupBox* f4 =
        panel(page, QStringLiteral("Frame4"), tr("传感器序列号自动搜索"), 6720, 480, 8775, 975);
    txtSearchAdd = box(f4, QStringLiteral("txtSearchAdd"), QStringLiteral("1"), 960, 480, 375,
                       Qt::AlignHCenter);
    labelBefore(f4, QStringLiteral("lblSearchAdd"), tr("地址"), 960, 480);
    txtSearchChannel = box(f4, QStringLiteral("txtSearchChannel"), QStringLiteral("1"), 3240, 480,
                           375, Qt::AlignHCenter);
    labelBefore(f4, QStringLiteral("lblSearchChannel"), tr("通道号"), 3240, 480);
    txtSearchNum = box(f4, QStringLiteral("txtSearchNum"), QStringLiteral("1"), 5640, 480, 375,
                       Qt::AlignHCenter);
    labelBefore(f4, QStringLiteral("lblSearchNum"), tr("通道数"), 5640, 480);
    cmdAutoSearch =
        button(f4, QStringLiteral("cmdAutoSearch"), tr("自动搜索"), 7200, 360, 1095, 435);
}

void SensorPage::buildReadIn(QWidget* page) {
    QGroupBox* f9 =
        panel(page, QStringLiteral("Frame9"), tr("写传感器序列号"), 6720, 1800, 8775, 1095);
    txtObjStationID = box(f9, QStringLiteral("txtObjStationID"), QStringLiteral("1"), 960, 240);
    labelBefore(f9, QStringLiteral("lblObjStationID"), tr("地址"), 960, 240);
    txtObjChnid = box(f9, QStringLiteral("txtObjChnid"), QStringLiteral("1"), 2520, 360);
    labelBefore(f9, QStringLiteral("lblObjChnid"), tr("通道号"), 2520, 360);
    txtSensorReadID =
        box(f9, QStringLiteral("txtSensorReadID"), QStringLiteral("1"), 4320, 360, 420);
    labelBefore(f9, QStringLiteral("lblSensorReadID"), tr("位置编号"), 4320, 360);
    cmdAutoInput = button(f9, QStringLiteral("cmdAutoInput"), tr("手动读入"), 7320, 360, 1095, 435);
    label(f9, QStringLiteral("lblAttachHint"),
          tr("操作前请确保传感器已接入到需要操作的设备指定通道"), 240, 720);
}

void SensorPage::buildRead(QWidget* page) {
    QGroupBox* f13 =
        panel(page, QStringLiteral("Frame13"), tr("读传感器序列号"), 6720, 3360, 8775, 1215);
    txtSta = box(f13, QStringLiteral("txtSta"), QStringLiteral("01"), 960, 570, 615);
    labelBefore(f13, QStringLiteral("lblSta"), tr("地址"), 960, 570);
    txtChnId = box(f13, QStringLiteral("txtChnId"), QStringLiteral("01"), 2400, 570, 495);
    labelBefore(f13, QStringLiteral("lblChnId"), tr("通道号"), 2400, 570);
    TXTsensorID = box(f13, QStringLiteral("TXTsensorID"), QStringLiteral("16"), 3960, 600, 615);
    labelBefore(f13, QStringLiteral("lblSensorCount"), tr("读取总数"), 3960, 600);
    cmdReadSensorID =
        button(f13, QStringLiteral("cmdReadSensorID"), tr("读序列号"), 5160, 480, 1395, 495);
    cmdSaveSn = button(f13, QStringLiteral("cmdSaveSn"), tr("保存序列号"), 7080, 480, 1395, 495);
}

void SensorPage::buildBatch(QWidget* page) {
    QGroupBox* f16 =
        panel(page, QStringLiteral("Frame16"), tr("批量导入序列号到设备"), 6720, 4920, 8835, 3915);
    QGroupBox* f2 =
        panel(f16, QStringLiteral("Frame2"), tr("序列号校对窗口"), 240, 360, 3855, 1455);
    label(f2, QStringLiteral("lblSnTitle"), tr("64位一线传感器序列号"), 240, 300);
    label(f2, QStringLiteral("lblSnHex"), tr("(十六进制)"), 2640, 300);
    for (int b = 0; b < 8; ++b) {
        const double x = 240 + (b % 4) * 900;
        const double y = b < 4 ? 660 : 1020;
        txtSenseSn[b] =
            box(f2, QStringLiteral("txtSenseSn(%1)").arg(b),
                b == 0 ? QStringLiteral("40") : QStringLiteral("0"), x, y, 600, Qt::AlignHCenter);
    }
    txtInputAddid = box(f16, QStringLiteral("txtInputAddid"), QStringLiteral("1"), 6000, 600);
    labelBefore(f16, QStringLiteral("lblInputAddid"), tr("地址"), 6000, 600);
    txtObjChannelID = box(f16, QStringLiteral("txtObjChannelID"), QStringLiteral("01"), 6000, 1080);
    labelBefore(f16, QStringLiteral("lblObjChannelID"), tr("通道号"), 6000, 1080);
    txtObjSensorid = box(f16, QStringLiteral("txtObjSensorid"), QStringLiteral("01"), 6000, 1560);
    labelBefore(f16, QStringLiteral("lblObjSensorid"), tr("传感器序号"), 6000, 1560);
    txtTimer5 = box(f16, QStringLiteral("txtTimer5"), QStringLiteral("600"), 1320, 2040, 615);
    labelBefore(f16, QStringLiteral("lblTimer5"), tr("定时时长"), 1320, 2040);
    struct Btn {
        QPushButton** button;
        const char* name;
        const char* text;
    };
    const Btn buttons[] = {
        {&cmdOpenFile, "cmdOpenFile", QT_TR_NOOP("从文件导入")},
        {&cmdFirst, "cmdFirst", QT_TR_NOOP("第一个")},
        {&cmdWriteNext, "cmdWriteNext", QT_TR_NOOP("下一个")},
        {&cmdWriteAllSn, "cmdWriteAllSn", QT_TR_NOOP("自动导入")},
        {&cmdStopWrite, "cmdStopWrite", QT_TR_NOOP("停止导入")},
    };
    for (int i = 0; i < 5; ++i)
        *buttons[i].button = button(f16, QString::fromUtf8(buttons[i].name), tr(buttons[i].text),
                                    240 + i * 1700, 2640, 1455, 615);
    // Boxes with no label left of them are named in messages by the
    // nearest label the operator sees.
    for (int b = 0; b < 8; ++b)
        caption(txtSenseSn[b], tr("“64位一线传感器序列号”第 %1 个字节").arg(b + 1));
}
