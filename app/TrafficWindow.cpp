#include "app/TrafficWindow.h"

#include "core/SettingsFiles.h"
#include "link/TrafficLog.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QLabel* countLabel(QWidget* parent, QHBoxLayout* row, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    row->addWidget(label);
    return label;
}

// Shows as many whole byte pairs of a frame's hex as its cell holds, then
// "…". The hex of a long reply runs to nearly a thousand characters; left
// to the style, every painted row would lay them all out and then again to
// elide them, which costs more than all the rest of the window.
class HexCellDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QFontMetrics& fm = option->fontMetrics;
        int digit = 0; // the widest, so what is kept always fits
        for (char c : {'0', '1', '4', '7', '8', 'A', 'B', 'C', 'D', 'E', 'F'})
            digit = std::max(digit, fm.horizontalAdvance(QLatin1Char(c)));
        const int space = fm.horizontalAdvance(QLatin1Char(' '));
        const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
        const int margin =
            style->pixelMetric(QStyle::PM_FocusFrameHMargin, option, option->widget) + 2;
        const int room = option->rect.width() - 2 * margin;
        const qsizetype pairs = (option->text.size() + 1) / 3;
        if (pairs * (2 * digit + space) <= room + space) return; // fits whole
        const int kept =
            std::max(0, (room - fm.horizontalAdvance(QChar(0x2026))) / (2 * digit + space));
        option->text.truncate(kept * 3);
        option->text += QChar(0x2026);
    }
};

} // namespace

TrafficWindow::TrafficWindow(TrafficLog* log, QWidget* parent) : QWidget(parent), log_(log) {
    setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("frmTraffic"));
    setWindowTitle(tr("通信监视"));
    resize(960, 480);

    auto* top = new QHBoxLayout;
    lblTrafficRequests = countLabel(this, top, "lblTrafficRequests");
    lblTrafficReplies = countLabel(this, top, "lblTrafficReplies");
    lblTrafficCrcErrors = countLabel(this, top, "lblTrafficCrcErrors");
    lblTrafficExceptions = countLabel(this, top, "lblTrafficExceptions");
    lblTrafficTimeouts = countLabel(this, top, "lblTrafficTimeouts");
    lblTrafficOtherEnds = countLabel(this, top, "lblTrafficOtherEnds");
    lblTrafficLate = countLabel(this, top, "lblTrafficLate");
    lblTrafficProbes = countLabel(this, top, "lblTrafficProbes");
    lblTrafficStray = countLabel(this, top, "lblTrafficStray");
    for (QLabel* l : {lblTrafficRequests, lblTrafficReplies, lblTrafficCrcErrors,
                      lblTrafficExceptions, lblTrafficTimeouts, lblTrafficOtherEnds, lblTrafficLate,
                      lblTrafficProbes, lblTrafficStray})
        l->setToolTip(countsExplained());
    top->addStretch();
    cmdTrafficSave = new QPushButton(tr("保存"), this);
    cmdTrafficSave->setObjectName(QStringLiteral("cmdTrafficSave"));
    cmdTrafficClear = new QPushButton(tr("清空"), this);
    cmdTrafficClear->setObjectName(QStringLiteral("cmdTrafficClear"));
    top->addWidget(cmdTrafficSave);
    top->addWidget(cmdTrafficClear);

    lstTraffic = new QTableView(this);
    lstTraffic->setObjectName(QStringLiteral("lstTraffic"));
    lstTraffic->setModel(log_);
    lstTraffic->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstTraffic->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstTraffic->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    lstTraffic->setWordWrap(false);
    lstTraffic->setCornerButtonEnabled(false);
    lstTraffic->setAlternatingRowColors(true);
    // Rows of one fixed height and columns never sized to their contents: a
    // new row costs no measuring of texts, however many rows there are.
    const QFontMetrics metrics(lstTraffic->font());
    QHeaderView* rows = lstTraffic->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(metrics.height() + 6);
    rows->hide(); // row numbers would shift as the oldest rows go
    QHeaderView* columns = lstTraffic->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setStretchLastSection(true);
    // As wide as the column's header or its widest content, whichever is
    // wider: the headers follow the interface's language.
    const auto width = [&](int column, const QString& sample) {
        const QString header = log_->headerData(column, Qt::Horizontal).toString();
        return qMax(metrics.horizontalAdvance(sample), metrics.horizontalAdvance(header)) + 16;
    };
    lstTraffic->setItemDelegateForColumn(TrafficLog::ColBytes, new HexCellDelegate(lstTraffic));
    lstTraffic->setColumnWidth(TrafficLog::ColTime,
                               width(TrafficLog::ColTime, QStringLiteral("00:00:00.000")));
    lstTraffic->setColumnWidth(TrafficLog::ColDirection, width(TrafficLog::ColDirection, {}));
    lstTraffic->setColumnWidth(TrafficLog::ColBytes,
                               width(TrafficLog::ColBytes, QStringLiteral("00 ").repeated(20)));
    lstTraffic->setColumnWidth(TrafficLog::ColLength,
                               width(TrafficLog::ColLength, QStringLiteral("00000")));
    lstTraffic->setColumnWidth(TrafficLog::ColSinceRequest,
                               width(TrafficLog::ColSinceRequest, QStringLiteral("00000")));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lstTraffic);

    // Following the newest row: the view lays out new rows later, in one go,
    // and only then does the scroll range grow; keep to its end while the
    // operator has not scrolled away from it.
    QScrollBar* bar = lstTraffic->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
        if (following_) bar->setValue(max);
    });
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { following_ = value >= bar->maximum(); });
    // Dropping the oldest rows moves the others up: keep the rows the
    // operator is reading where they are.
    connect(log_, &QAbstractItemModel::rowsRemoved, this,
            [this, bar](const QModelIndex&, int first, int last) {
                if (!following_ && first == 0) bar->setValue(bar->value() - (last - first + 1));
            });

    connect(log_, &TrafficLog::countsChanged, this, &TrafficWindow::showCounts);
    connect(cmdTrafficSave, &QPushButton::clicked, this, &TrafficWindow::save);
    connect(cmdTrafficClear, &QPushButton::clicked, log_, &TrafficLog::clear);
    showCounts();
}

void TrafficWindow::showCounts() {
    const TrafficCounts& c = log_->counts();
    lblTrafficRequests->setText(tr("请求：%1").arg(c.requests));
    lblTrafficReplies->setText(tr("应答：%1").arg(c.replies));
    lblTrafficCrcErrors->setText(tr("CRC 错误：%1").arg(c.crcErrors));
    lblTrafficExceptions->setText(tr("异常：%1").arg(c.exceptions));
    lblTrafficTimeouts->setText(tr("超时：%1").arg(c.timeouts));
    lblTrafficOtherEnds->setText(tr("其他结束：%1").arg(c.otherEnds));
    lblTrafficLate->setText(tr("迟到应答：%1").arg(c.lateReplies));
    lblTrafficProbes->setText(tr("扫描探测：%1（有应答 %2）").arg(c.probes).arg(c.probeReplies));
    lblTrafficStray->setText(tr("多余字节：%1").arg(c.stray));
}

QString TrafficWindow::countsExplained() {
    return tr("请求：发出的请求（不含扫描探测），每个请求只以下面一种方式结束一次：\n"
              "　应答：在超时之前收到并判定的应答，不论完整、异常、CRC 错误或不完整；\n"
              "　　CRC 错误、异常：应答中的这两种，已计入“应答”；\n"
              "　超时：超时之前未收到完整应答；\n"
              "　其他结束：端口未接受全部字节，或等待应答时端口关闭。\n"
              "请求 = 应答 + 超时 + 其他结束；正在等待应答的请求尚未计入右边。\n"
              "迟到应答：请求超时之后才到的应答，不计入上式，也不采用。\n"
              "扫描探测：搜索模块时发出的探测，单独计数，括号内为按时应答的个数。\n"
              "多余字节：不属于任何请求的字节数（每个字节计一次，包括应答之后又来的帧）。\n"
              "线路回显（RS-485 回显）照常记录在列表中，不计入以上各项。");
}

void TrafficWindow::save() {
    const QString suggested =
        Dialogs::saveSuggestion(m_saveFolder, QStringLiteral("'traffic-'yyyyMMdd-HHmmss'.csv'"));
    const QString name =
        Dialogs::saveFileName(this, suggested, tr("CSV 文件 (*.csv);;所有文件 (*)"));
    if (name.isEmpty()) return; // cancelled
    // Written aside to the last byte and renamed into place: a failed save
    // leaves no half file and keeps an older file of that name as it was.
    // A buffered QSaveFile missed a short write on a full disk and renamed
    // an empty file over the old one.
    QBuffer csv;
    csv.open(QIODevice::WriteOnly);
    log_->writeCsv(csv);
    QString error;
    if (!settings::replaceFile(name, csv.data(), &error)) {
        Dialogs::message(this,
                         tr("通信记录无法保存到 %1：%2").arg(QDir::toNativeSeparators(name), error),
                         tr("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    m_saveFolder = QFileInfo(name).absolutePath();
    Dialogs::message(this, tr("通信记录已保存到 %1").arg(QDir::toNativeSeparators(name)),
                     tr("系统提示"));
}
