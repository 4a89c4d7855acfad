#include "serials/SerialReading.h"

#include "core/NumberText.h"
#include "core/SaveFile.h"
#include "core/SerialFrames.h"
#include "core/SerialLog.h"
#include "core/SettingsFiles.h"
#include "core/ShownField.h"
#include "link/RequestEngine.h"
#include "serials/ObservationWindow.h"
#include "serials/WindowSide.h"
#include "ui/BoxRules.h"
#include "ui/Dialogs.h"
#include "ui/StatusPresenter.h"
#include "ui/SubsystemRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <span>

namespace {

using serials::bytesOf;
using serials::textOf;

// A file of 128 serial numbers is a few kilobytes; the reader never needs
// more than this of any file.
constexpr qint64 kImportBytesRead = 1 << 20;

} // namespace

SerialReading::SerialReading(const SerialReadingControls& controls, ObservationWindow& window,
                             RequestEngine& engine, StatusPresenter& status, SubsystemRules& rules,
                             QObject* parent)
    : QObject(parent), m_c(controls), m_window(window), m_engine(engine), m_status(status),
      m_rules(rules) {}

QWidget* SerialReading::window() const {
    return m_c.txtSta->window();
}

bool SerialReading::holdsNumber(QLineEdit* box) {
    if (numtext::parseDecimal(textOf(box))) return true;
    Dialogs::message(window(),
                     tr("%1的内容“%2”不是数字，应答未显示。")
                         .arg(boxes::describe(box), shown::field(box->text())),
                     QString(), QMessageBox::Ok, QMessageBox::Warning);
    return false;
}

// --- search ----------------------------------------------------------------------

void SerialReading::cmdAutoSearch_Click() {
    m_window.showLineNumbers(false);
    std::uint8_t b[3];
    if (!boxes::readBytes({m_c.txtSearchAdd, m_c.txtSearchChannel, m_c.txtSearchNum},
                          numtext::Rounding::HalfEven, b))
        return;
    m_rules.sendStandard(serials::toRequest(serials::searchRequest(b[0], b[1], b[2])),
                         [this](const RequestEngine::Outcome& o) {
                             if (o.whole()) searchReply(o.reply.bytes);
                         });
}

void SerialReading::searchReply(const QByteArray& reply) {
    if (!holdsNumber(m_c.txtSearchChannel) || !holdsNumber(m_c.txtSearchNum)) return;
    const std::optional<serials::LogText> log =
        serials::searchLog(textOf(m_c.txtSearchAdd), textOf(m_c.txtSearchChannel),
                           textOf(m_c.txtSearchNum), bytesOf(reply));
    if (log) m_window.show(*log);
}

// --- read ------------------------------------------------------------------------

void SerialReading::cmdReadSensorID_Click() {
    m_rules.stopCycles();
    m_window.showLineNumbers(true);
    ReadSensorID();
}

void SerialReading::ReadSensorID() {
    // The request box keeps the last request until this one is shown.
    m_status.clearState();
    m_readAsked.reset();
    std::uint8_t b[3];
    if (!boxes::readBytes({m_c.txtSta, m_c.txtChnId, m_c.TXTsensorID}, numtext::Rounding::Down, b))
        return;
    m_readAsked = ReadAsked{b[0], b[1], b[2]};
    m_engine.send(serials::toRequest(serials::readRequest(b[0], b[1], b[2])),
                  [this](const RequestEngine::Outcome& o) {
                      if (o.whole()) readReply(o.reply.bytes);
                  });
}

void SerialReading::readReply(const QByteArray& reply) {
    if (!holdsNumber(m_c.TXTsensorID)) return;
    const std::optional<serials::ReadLog> log = serials::readLog(
        textOf(m_c.txtSta), textOf(m_c.txtChnId), textOf(m_c.TXTsensorID), bytesOf(reply));
    if (!log) return;
    m_window.show(log->serials);
    m_window.setLineNumbers(log->lineNumbers);
    serials::storeRead(m_snReadList, log->read);
    // Kept for the save whole and apart: a later read of fewer serial
    // numbers, or of another channel, must not leave entries of this one.
    // Only a reply of the whole length the request asked for counts.
    if (m_readAsked && serials::wholeSerialsIn(std::size_t(reply.size())) == m_readAsked->count) {
        const serials::ReadReply whole =
            serials::decodeReadReply(bytesOf(reply), m_readAsked->count);
        serials::WholeRead read{m_readAsked->address, m_readAsked->channel, {}};
        for (const serials::ReadSerial& s : whole.serials)
            read.serials.push_back(serials::serialText(s.serial));
        m_lastWholeRead = std::move(read);
    }
    // A reply with fewer serial numbers than the box asks for: no green lamp.
    if (!log->read.complete) m_status.replyFellShort();
}

void SerialReading::cmdClearSn_Click() {
    m_window.clear();
}

// --- save ------------------------------------------------------------------------

void SerialReading::cmdSaveSn_Click() {
    m_rules.stopCycles();
    // The count line is a whole number of serial numbers.
    const std::optional<double> count = numtext::parseDecimal(textOf(m_c.TXTsensorID));
    if (count && *count != double(numtext::floorWhole(*count))) {
        Dialogs::message(
            window(),
            tr("%1的内容“%2”不是整数，文件未保存。")
                .arg(boxes::describe(m_c.TXTsensorID), shown::field(m_c.TXTsensorID->text())),
            QString(), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // Only what one read returned, whole: entries left from earlier reads
    // would go into the file as serial numbers of this channel.
    if (!m_lastWholeRead) {
        Dialogs::message(window(), tr("还没有完整读取过序列号，文件未保存。"), QString(),
                         QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    const serials::SaveText content =
        serials::readSaveText(textOf(m_c.TXTsensorID), *m_lastWholeRead);
    if (!content) {
        Dialogs::message(window(), saveProblemText(content.problem), QString(), QMessageBox::Ok,
                         QMessageBox::Warning);
        return;
    }
    const QString folder = settings::serialNumberFolder();
    QDir().mkpath(folder);
    const QString chosen =
        Dialogs::saveFileName(window(), folder + QLatin1Char('/'), QStringLiteral("txt (*.txt)"));
    if (chosen.isEmpty()) return;
    const QString path = QString::fromStdString(serials::saveFileName(chosen.toStdString()));
    // The dialog asked about the name typed; with ".txt" added the file
    // written is another, which may be there already.
    if (path != chosen && QFileInfo::exists(path) &&
        Dialogs::message(window(),
                         tr("文件 %1 已存在，要替换它吗？").arg(QDir::toNativeSeparators(path)),
                         QString(), QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::Question) != QMessageBox::Yes)
        return;
    // Written aside and renamed into place: a failed save leaves an
    // existing file whole.
    QString error;
    if (!settings::replaceFile(path, QByteArray::fromStdString(content.text), &error)) {
        Dialogs::message(
            window(), tr("序列号文件 %1 无法写入：%2").arg(QDir::toNativeSeparators(path), error),
            QString(), QMessageBox::Ok, QMessageBox::Warning);
    }
}

QString SerialReading::saveProblemText(serials::SaveProblem problem) const {
    const QString held = m_c.TXTsensorID->text();
    switch (problem) {
    case serials::SaveProblem::None:
        break;
    case serials::SaveProblem::CountNotANumber:
        return tr("读取总数“%1”不是数字，文件未保存。").arg(held);
    case serials::SaveProblem::CountAboveList:
        return tr("读取总数“%1”超过 %2，文件未保存。")
            .arg(held, QString::number(serials::kSnReadListSize));
    case serials::SaveProblem::CountAboveRead:
        return tr("读取总数“%1”多于上次读取（%2#设备,通道%3）返回的 %4 "
                  "个序列号，文件未保存。")
            .arg(held, QString::fromStdString(numtext::atLeastTwoDigits(m_lastWholeRead->address)),
                 QString::fromStdString(numtext::atLeastTwoDigits(m_lastWholeRead->channel)),
                 QString::number(m_lastWholeRead->serials.size()));
    }
    return QString();
}

// --- import ----------------------------------------------------------------------

void SerialReading::cmdOpenFile_Click() {
    // The batch's ticks write the list entry by entry: a new file meanwhile
    // would give one channel entries of two files.
    if (m_rules.batchRunning()) {
        Dialogs::message(window(),
                         tr("“自动导入”正在写入已导入的序列号，不能导入文件；"
                            "请等它结束或先按“停止导入”。"),
                         QString(), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    m_rules.stopCycles();
    const QString folder = settings::serialNumberFolder();
    const QString chosen =
        Dialogs::openFileName(window(), folder + QLatin1Char('/'),
                              tr("序列号文件 (*.txt);;所有文件（*） (*)"), tr("打开文件"));
    const QString failure =
        QCoreApplication::translate("ImportFile", serials::importFailureMessage);
    if (chosen.isEmpty()) {
        Dialogs::message(window(), failure);
        return;
    }
    // Only a regular file: a FIFO would hold the window until someone writes.
    QString whyNot;
    const std::optional<QByteArray> content =
        settings::readRegularFile(chosen, kImportBytesRead, &whyNot);
    const bool opened = content.has_value();
    const std::string bytes = opened ? content->toStdString() : std::string();
    serials::ImportResult result = serials::readImportFile(bytes, m_import.list[1]);
    if (!opened) result.failure = serials::ImportFailure::NotOpened;

    const serials::ImportLog log = serials::importLog(result);
    m_window.show(log.serials);
    m_window.setLineNumbers(log.lineNumbers);
    serials::applyImport(m_import, result);
    for (int b = 0; b < 8; ++b)
        if (result.boxes[b]) m_c.txtSenseSn[b]->setText(QString::fromStdString(*result.boxes[b]));
    if (result) return;
    QString detail = QString::fromStdString(serials::importFailureDetail(result));
    if (!opened) detail = tr("%1：%2").arg(chosen, whyNot);
    Dialogs::message(window(), detail.isEmpty() ? failure : failure + QLatin1Char('\n') + detail);
}
