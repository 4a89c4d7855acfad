/*
 * Shows the gathered figures of the modules as a table and saves the same table as CSV. The model
 * copies only the list of addresses; the figures are fetched from ModuleReadings whenever a cell
 * is drawn or written, so a refresh merely tells the view to ask again. One function, cell, makes
 * the text for both uses, which keeps window and file alike except for translation. The window
 * adds the source line, the double-click that asks for a module, and saving.
 */
#include "measure/ModulesWindow.h"

#include "core/CsvText.h"
#include "core/SettingsFiles.h"
#include "link/TrafficLog.h"
#include "ui/Dialogs.h"

#include <QBoxLayout>
#include <QBrush>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {

// The CSV keeps its header and words as they are; the window shows them
// translated.
const char* const kHeaders[ModulesTable::ColCount] = {
    QT_TRANSLATE_NOOP("ModulesTable", "地址"),
    QT_TRANSLATE_NOOP("ModulesTable", "最后完整应答"),
    QT_TRANSLATE_NOOP("ModulesTable", "应答用时(ms)"),
    QT_TRANSLATE_NOOP("ModulesTable", "应答通道"),
    QT_TRANSLATE_NOOP("ModulesTable", "读到传感器"),
    QT_TRANSLATE_NOOP("ModulesTable", "未接线/未识别"),
    QT_TRANSLATE_NOOP("ModulesTable", "最低(°C)"),
    QT_TRANSLATE_NOOP("ModulesTable", "最高(°C)"),
    QT_TRANSLATE_NOOP("ModulesTable", "超时"),
    QT_TRANSLATE_NOOP("ModulesTable", "CRC 错误"),
    QT_TRANSLATE_NOOP("ModulesTable", "异常")};
// What each column counts, one thing each.
const char* const kHeaderTips[ModulesTable::ColCount] = {
    QT_TRANSLATE_NOOP("ModulesTable", "模块的地址"),
    QT_TRANSLATE_NOOP("ModulesTable", "模块最后一次完整应答的时间"),
    QT_TRANSLATE_NOOP("ModulesTable", "那次应答的用时：从请求写出到应答收全"),
    QT_TRANSLATE_NOOP("ModulesTable", "本轮巡检中已应答的通道数（巡检进行中为到目前为止的）"),
    QT_TRANSLATE_NOOP("ModulesTable", "这些通道的应答中的传感器数"),
    QT_TRANSLATE_NOOP("ModulesTable", "这些传感器中未接线的个数 / 未识别的个数"),
    QT_TRANSLATE_NOOP("ModulesTable", "各通道最近读数中的最低温度"),
    QT_TRANSLATE_NOOP("ModulesTable", "各通道最近读数中的最高温度"),
    QT_TRANSLATE_NOOP("ModulesTable", "启动以来未按时应答的请求数"),
    QT_TRANSLATE_NOOP("ModulesTable", "启动以来 CRC 错误的应答数"),
    QT_TRANSLATE_NOOP("ModulesTable", "启动以来的异常应答数")};
// Marked for translation under the class's name, the context in which its tr() looks texts up;
// under another context the window would show it untranslated.
const char* const kSilent = QT_TRANSLATE_NOOP("ModulesTable", "无应答");

// Two decimals, so 23.5 gives "23.50"; no value gives an empty cell rather than a zero that would
// read as a temperature.
QString degrees(const std::optional<double>& v) {
    return v ? QString::number(*v, 'f', 2) : QString();
}

} // namespace

ModulesTable::ModulesTable(const ModuleReadings& readings, QObject* parent)
    : QAbstractTableModel(parent), m_readings(readings) {
    refresh();
}

// A changed list, even one only reordered, needs a model reset because rows may come, go or move.
// With the same list dataChanged is enough, and the view keeps its selection and scroll position.
void ModulesTable::refresh() {
    if (m_rows != m_readings.modules()) {
        beginResetModel();
        m_rows = m_readings.modules();
        endResetModel();
        return;
    }
    // An empty table has no last row to name in dataChanged.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColCount - 1));
}

// -1 stands for no such row; the double-click handler relies on it not being a positive address.
int ModulesTable::addressAt(int row) const {
    return row >= 0 && row < m_rows.size() ? m_rows[row] : -1;
}

QString ModulesTable::cell(const ModuleStatus& s, int column, bool shown) const {
    switch (column) {
    case ColAddress:
        return QString::number(s.address);
    case ColLastReply:
        // Silence takes the place of the time, even when an earlier reply is on record. The file
        // gets the untranslated word, so it reads the same in whatever language the window runs.
        if (s.silent) return shown ? tr(kSilent) : QString::fromUtf8(kSilent);
        return s.lastWholeReply.isValid()
                   ? s.lastWholeReply.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                   : QString();
    case ColReplyMs:
        // -1 means that no whole reply has come yet, while 0 ms is a valid figure and is shown.
        return s.replyMs >= 0 ? QString::number(s.replyMs) : QString();
    case ColChannels:
        return QString::number(s.channelsAnswering);
    case ColSensors:
        return QString::number(s.sensorsRead);
    case ColUnread:
        // Two sensors not wired and one not identified give "2/1".
        return QStringLiteral("%1/%2").arg(s.notWired).arg(s.notIdentified);
    case ColLowest:
        return degrees(s.lowest);
    case ColHighest:
        return degrees(s.highest);
    case ColTimeouts:
        return QString::number(s.timeouts);
    case ColCrcErrors:
        return QString::number(s.crcErrors);
    case ColExceptions:
        return QString::number(s.exceptions);
    }
    return QString();
}

// Takes the rows as of the last refresh but the figures as they are now. The header is joined
// without csvField, which holds as long as no header word contains a comma, a quote or a line
// break.
QByteArray ModulesTable::csv() const {
    QStringList lines;
    QStringList header;
    for (const char* h : kHeaders) header << QString::fromUtf8(h);
    lines << header.join(QLatin1Char(','));
    for (int address : m_rows) {
        const ModuleStatus s = m_readings.status(address);
        QStringList fields;
        for (int c = 0; c < ColCount; ++c) fields << csvField(cell(s, c, false));
        lines << fields.join(QLatin1Char(','));
    }
    // The byte order mark goes in front of the encoded text, and the last row is closed with CR LF
    // too.
    return kCsvByteOrderMark +
           (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// In a flat table no cell has children, so a valid parent has no rows; columnCount follows the
// same rule.
int ModulesTable::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ModulesTable::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColCount;
}

// The view calls this for every visible cell and role, and each call copies the module's status,
// so costly sums belong in ModuleReadings::answered and not here.
QVariant ModulesTable::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return QVariant();
    const ModuleStatus s = m_readings.status(m_rows[index.row()]);
    if (role == Qt::DisplayRole) return cell(s, index.column(), true);
    // A module that did not answer, or gave faults, stands out.
    if (role == Qt::BackgroundRole && s.hasFaults()) return QBrush(QColor(255, 215, 215));
    // Figures line up on the right; the reply column, holding a time or a word, keeps the view's
    // default.
    if (role == Qt::TextAlignmentRole && index.column() != ColLastReply)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant ModulesTable::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColCount) return QVariant();
    if (role == Qt::ToolTipRole) return tr(kHeaderTips[section]);
    if (role != Qt::DisplayRole) return QVariant();
    return tr(kHeaders[section]);
}

// The readings are only referenced and must outlive the window. The table model is a child of the
// window and goes with it.
ModulesWindow::ModulesWindow(const ModuleReadings& readings, QWidget* parent)
    : QWidget(parent, Qt::Window), m_readings(readings), m_table(new ModulesTable(readings, this)) {
    setObjectName(QStringLiteral("frmModules"));
    setWindowTitle(tr("模块总览"));
    lblModulesSource = new QLabel;
    lblModulesSource->setObjectName(QStringLiteral("lblModulesSource"));
    lstModules = new QTableView;
    lstModules->setObjectName(QStringLiteral("lstModules"));
    lstModules->setModel(m_table);
    lstModules->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstModules->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstModules->verticalHeader()->hide();
    lstModules->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    cmdModulesSave = new QPushButton(tr("保存"));
    cmdModulesSave->setObjectName(QStringLiteral("cmdModulesSave"));
    auto* top = new QHBoxLayout;
    top->addWidget(lblModulesSource, 1);
    top->addWidget(cmdModulesSave);
    // Installing the layout on the window makes the window the parent of the widgets created above
    // without one, so it deletes them.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lstModules, 1);
    resize(820, 360);
    // Only a signal is sent: the window does not change what the grid shows, its owner does.
    connect(lstModules, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        const int address = m_table->addressAt(index.row());
        if (address > 0) emit showModule(address);
    });
    connect(cmdModulesSave, &QPushButton::clicked, this, &ModulesWindow::save);
    refresh();
}

// The model goes first, then the source line, since a new list usually brings a new source text
// with it.
void ModulesWindow::refresh() {
    m_table->refresh();
    lblModulesSource->setText(m_readings.source());
}

void ModulesWindow::save() {
    const QString name = Dialogs::saveFileName(
        this,
        Dialogs::saveSuggestion(m_saveFolder, QStringLiteral("'modules-'yyyyMMdd-HHmmss'.csv'")),
        tr("CSV 文件 (*.csv);;所有文件 (*)"));
    // An empty name means the operator cancelled, so nothing is written or reported.
    if (name.isEmpty()) return;
    // Whole or not at all, as every file the tool writes.
    QString error;
    if (!settings::replaceFile(name, m_table->csv(), &error)) {
        Dialogs::message(this,
                         tr("模块总览无法保存到 %1：%2").arg(QDir::toNativeSeparators(name), error),
                         tr("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // Remembered only after a successful save, so a folder that failed is not suggested next time.
    m_saveFolder = QFileInfo(name).absolutePath();
    Dialogs::message(this, tr("模块总览已保存到 %1").arg(QDir::toNativeSeparators(name)),
                     tr("系统提示"));
}
