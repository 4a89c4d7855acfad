#include "measure/DataPage.h"

#include "link/RequestEngine.h"
#include "measure/GridGeometry.h"
#include "measure/Measurement.h"
#include "measure/ModuleList.h"
#include "measure/ReadingsKeeping.h"
#include "ui/CycleTimer.h"
#include "ui/DesignLayout.h"
#include "ui/ValueCell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace design;

namespace {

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

} // namespace

DataPage::DataPage(QWidget* page, const settings::ModuleSettings& settings, RequestEngine& engine,
                   StatusPresenter& status, const Port& line, SubsystemRules& rules,
                   QObject* parent)
    : QObject(parent) {
    buildRequestRow(page);
    buildRunState(page);
    buildGrid(page);
    buildPanels(page);
    placeGrid(settings.ChannelCount, settings.SensorsPerChannel);
    showAddress(QString::number(settings.DeviceAddress));
    txtDataLength->setText(QString::number(settings.SensorsPerChannel));

    const MeasureControls mc{
        .txtStationID = txtStationID,
        .txtStartID = txtStartID,
        .txtFunID = txtFunID,
        .txtChannel = txtChannel,
        .txtDataLength = txtDataLength,
        .txtTimerSet = txtTimerSet,
        .lblCounter = lblCounter,
        .Timer2 = CycleTimer::named(engine.clock(), QStringLiteral("Timer2"), 3000, this),
        .Timer7 = CycleTimer::named(engine.clock(), QStringLiteral("Timer7"), 1000, this),
        .txtValue = &txtValue,
    };
    m_measurement = new Measurement(mc, engine, status, rules, settings.ChannelCount,
                                    settings.SensorsPerChannel, this);
    // Takes effect at once; saved with the module settings.
    chkLineSpeed->setChecked(settings.LineSpeed != 0);
    m_measurement->setLineSpeed(settings.LineSpeed != 0);
    connect(chkLineSpeed, &QCheckBox::toggled, m_measurement, &Measurement::setLineSpeed);

    connect(comDoOnce, &QPushButton::clicked, m_measurement, &Measurement::comDoOnce_Click);
    connect(cmdOneM, &QPushButton::clicked, m_measurement, &Measurement::cmdOneM_Click);
    connect(cmdStopOnce, &QPushButton::clicked, m_measurement, &Measurement::cmdStopOnce_Click);
    connect(cmdOnceDo1, &QPushButton::clicked, m_measurement, &Measurement::cmdOnceDo1_Click);
    connect(CmdReadDataCircle, &QPushButton::clicked, m_measurement,
            &Measurement::CmdReadDataCircle_Click);
    connect(cmdStopCircle, &QPushButton::clicked, m_measurement, &Measurement::cmdStopCircle_Click);

    m_readings = new ReadingsKeeping({chkLogReadings, cmdTrend}, settings.LogInterval, this);
    connect(m_measurement, &Measurement::readingsShown, m_readings, &ReadingsKeeping::keep);
    m_modules = new ModuleList({chkAllModules, cboModule, cmdModules}, *m_measurement, line,
                               settings.DeviceAddress, settings.ModuleCount, this);
}

QWidget* DataPage::lampPanel() const {
    return Frame6;
}

void DataPage::showAddress(const QString& address) {
    txtStationID->setText(address);
}

QList<QWidget*> DataPage::senders() const {
    return {comDoOnce, cmdOneM, cmdOnceDo1, CmdReadDataCircle};
}

void DataPage::buildRequestRow(QWidget* page) {
    QGroupBox* f10 = panel(page, QStringLiteral("Frame10"), tr("MODBUS设置"), 120, 360, 11535, 735);
    struct Row {
        const char* label;
        const char* labelName;
        QLineEdit** box;
        const char* name;
        const char* text;
        double left;
    };
    const Row rows[] = {
        {QT_TR_NOOP("设备地址"), "lblStationID", &txtStationID, "txtStationID", "2", 1080},
        {QT_TR_NOOP("超始地址"), "lblStartID", &txtStartID, "txtStartID", "1", 2880},
        {QT_TR_NOOP("功 能 码"), "lblFunID", &txtFunID, "txtFunID", "3", 5160},
        {QT_TR_NOOP("通道号"), "lblChannel", &txtChannel, "txtChannel", "4", 7200},
        {QT_TR_NOOP("数据长度"), "lblDataLength", &txtDataLength, "txtDataLength", "2", 9480},
    };
    for (const Row& r : rows) {
        *r.box = box(f10, QString::fromUtf8(r.name), QString::fromUtf8(r.text), r.left, 360, 495,
                     Qt::AlignHCenter);
        labelBefore(f10, QString::fromUtf8(r.labelName), tr(r.label), r.left, 360);
    }
    // Free space at the end of the row: both cycles and the pass at the
    // line's pace instead of their fixed waits.
    chkLineSpeed = new QCheckBox(tr("按线路速度"), f10);
    chkLineSpeed->setObjectName(QStringLiteral("chkLineSpeed"));
    chkLineSpeed->setGeometry(twipRect(10140, 345, 1380, 315));
}

void DataPage::buildRunState(QWidget* page) {
    Frame6 = panel(page, QStringLiteral("Frame6"), tr("运行状态指示"), 11760, 360, 3735, 735);
    lblCounter =
        label(Frame6, QStringLiteral("lblCounter"), QStringLiteral("0"), 1200, 360, 1215, 255);
    lblCounter->setAlignment(Qt::AlignCenter);
    lblCounter->setToolTip(tr("单通道“循环”的请求数加一：按“循环”后为 1，此后每个请求发出前加 1"
                              "（超过 65535 时从 0 重新开始）"));
    // Counts every request: painted on its own background, its change does
    // not repaint the group, the page and the window behind it.
    lblCounter->setAutoFillBackground(true);
}

void DataPage::buildGrid(QWidget* page) {
    // No caption and no border: a plain container of the ten groups.
    Frame3 = new QFrame(page);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setFrameShape(QFrame::NoFrame);
    Frame3->setGeometry(twipRect(120, 1200, 15375, 6495));
    // Inherited by every cell and label; a little smaller than the rest so
    // that "160#" fits its narrow label.
    QFont gridFont = unshapedFont(Frame3->font());
    gridFont.setPointSizeF(gridFont.pointSizeF() * 0.85);
    Frame3->setFont(gridFont);
    for (int g = 0; g < 10; ++g) {
        FrameShow[g] = panel(Frame3, QStringLiteral("FrameShow(%1)").arg(g),
                             tr("温度组%1").arg(g + 1), 120 + g * 1500, 0, 1395, 6315);
        auto* cell = new ValueCell(QStringLiteral("0"), FrameShow[g]);
        cell->setObjectName(QStringLiteral("txtValue%1(0)").arg(g + 1));
        cell->setGeometry(twipRect(420, grid::firstCellTop(g + 1), 735, 270));
        auto* lbl = label(FrameShow[g], QStringLiteral("lblValue%1(0)").arg(g + 1),
                          QStringLiteral("1#"), 120, 300, g == 9 ? 375 : 255, 255);
        txtValue[g].append(cell);
        lblValue[g].append(lbl);
    }
}

void DataPage::buildPanels(QWidget* page) {
    QGroupBox* f11 =
        panel(page, QStringLiteral("Frame11"), tr("单通道操作"), 120, 7800, 7695, 1215);
    label(f11, QStringLiteral("lblTimerSet0"), tr("定时时长(ms)"), 120, 360);
    txtTimerSet[0] =
        box(f11, QStringLiteral("txtTimerSet(0)"), QStringLiteral("1000"), 360, 600, 615);
    comDoOnce = button(f11, QStringLiteral("comDoOnce"), tr("单次"), 1560, 360, 855, 615);
    cmdOneM = button(f11, QStringLiteral("cmdOneM"), tr("循环"), 2880, 360, 855, 615);
    cmdStopOnce = button(f11, QStringLiteral("cmdStopOnce"), tr("停止"), 4080, 360, 855, 615);
    // Free space of the panel: the readings log and the trend chart.
    chkLogReadings = new QCheckBox(tr("记录数据"), f11);
    chkLogReadings->setObjectName(QStringLiteral("chkLogReadings"));
    chkLogReadings->setGeometry(twipRect(5280, 300, 1335, 315));
    cmdTrend = button(f11, QStringLiteral("cmdTrend"), tr("趋势图"), 5280, 660, 1095, 375);
    cmdModules = button(f11, QStringLiteral("cmdModules"), tr("模块总览"), 6480, 660, 1095, 375);

    QGroupBox* f18 =
        panel(page, QStringLiteral("Frame18"), tr("10通道操作"), 7920, 7800, 7575, 1215);
    label(f18, QStringLiteral("lblTimerSet1"), tr("定时时长(ms)"), 240, 360);
    txtTimerSet[1] =
        box(f18, QStringLiteral("txtTimerSet(1)"), QStringLiteral("3000"), 480, 600, 615);
    cmdOnceDo1 = button(f18, QStringLiteral("cmdOnceDo1"), tr("单次"), 2500, 420, 795, 495);
    CmdReadDataCircle =
        button(f18, QStringLiteral("CmdReadDataCircle"), tr("循 坏"), 4080, 420, 855, 495);
    cmdStopCircle = button(f18, QStringLiteral("cmdStopCircle"), tr("停止"), 5760, 360, 735, 615);
    // Free space of the panel: the pass over every module of the bus, and
    // which module the grid shows.
    chkAllModules = new QCheckBox(tr("巡检全部模块"), f18);
    chkAllModules->setObjectName(QStringLiteral("chkAllModules"));
    // Below the interval box, where its caption has room in any font.
    chkAllModules->setGeometry(twipRect(240, 885, 2250, 300));
    chkAllModules->setToolTip(tr("每一轮依次读取总线上的全部模块"));
    cboModule = new QComboBox(f18);
    cboModule->setObjectName(QStringLiteral("cboModule"));
    cboModule->setGeometry(twipRect(6570, 450, 945, 345));
    cboModule->setToolTip(tr("数值表格显示的模块地址"));
    cboModule->setEnabled(false);

    // Boxes with no label left of them are named in messages by the
    // nearest label the operator sees.
    caption(txtTimerSet[0], tr("“定时时长(ms)”（单通道操作）"));
    caption(txtTimerSet[1], tr("“定时时长(ms)”（10通道操作）"));
}

void DataPage::placeGrid(int channels, int sensors) {
    const grid::Geometry g = grid::compute(channels, sensors);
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
