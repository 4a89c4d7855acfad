#include "serials/SerialWriting.h"

#include "core/BatchWrite.h"
#include "core/SerialFrames.h"
#include "core/SerialLog.h"
#include "core/ShownField.h"
#include "link/RequestEngine.h"
#include "serials/ObservationWindow.h"
#include "serials/WindowSide.h"
#include "ui/BoxRules.h"
#include "ui/CycleTimer.h"
#include "ui/Dialogs.h"
#include "ui/StatusPresenter.h"
#include "ui/SubsystemRules.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <span>

namespace {

using serials::bytesOf;
using serials::textOf;

// The batch's own messages, in the interface's language.
QString batchMessage(const char* text) {
    return QCoreApplication::translate("BatchWrite", text);
}

const QMessageBox::StandardButtons kOkCancel = QMessageBox::Ok | QMessageBox::Cancel;

} // namespace

SerialWriting::SerialWriting(const SerialWritingControls& controls, ObservationWindow& window,
                             RequestEngine& engine, StatusPresenter& status,
                             const serials::ImportState& importState, int sensorsPerChannel,
                             SubsystemRules& rules, QObject* parent)
    : QObject(parent), m_c(controls), m_window(window), m_engine(engine), m_status(status),
      m_import(importState), m_sensorsPerChannel(sensorsPerChannel), m_rules(rules) {
    connect(m_c.Timer5, &ClockTimer::timeout, this, &SerialWriting::Timer5_Timer);
}

QWidget* SerialWriting::window() const {
    return m_c.txtObjChnid->window();
}

bool SerialWriting::channelGuardPasses() {
    const numtext::ByteResult r =
        numtext::readByte(m_c.txtObjChnid->text().toStdString(), numtext::Rounding::Down);
    if (!r) {
        // Not a channel number at all: the shared rule for bad boxes.
        boxes::readByte(m_c.txtObjChnid, numtext::Rounding::Down);
        return false;
    }
    if (r.value == 0) {
        Dialogs::message(window(), tr("请指定正确的模块及通道编号"));
        return false;
    }
    return true;
}

// --- manual read-in --------------------------------------------------------------

void SerialWriting::cmdAutoInput_Click() {
    m_window.showLineNumbers(false);
    std::uint8_t b[3];
    if (!boxes::readBytes({m_c.txtObjStationID, m_c.txtObjChnid, m_c.txtSensorReadID},
                          numtext::Rounding::Down, b))
        return;
    const ReadIn asked{b[0], b[1], b[2]};
    const RequestEngine::Sent sent =
        m_rules.sendStandard(serials::toRequest(serials::readInRequest(b[0], b[1], b[2])),
                             [this, asked](const RequestEngine::Outcome& o) {
                                 if (o.whole()) readInReply(asked, o.reply.bytes);
                             });
    // After a failed guard nothing was sent and the position stays.
    if (sent == RequestEngine::Sent::Refused) return;
    // On to the next sensor, also when the port is closed; from the position
    // sent, so the box always holds a whole number.
    m_c.txtSensorReadID->setText(b[2] >= m_sensorsPerChannel ? QStringLiteral("1")
                                                             : QString::number(b[2] + 1));
}

void SerialWriting::readInReply(const ReadIn& asked, const QByteArray& reply) {
    // The lines name what the request asked, not what the boxes hold now.
    const std::optional<serials::LogText> log =
        serials::readInLog(std::to_string(asked.address), std::to_string(asked.channel),
                           asked.position, bytesOf(reply));
    if (log) m_window.show(*log);
}

// --- write step ------------------------------------------------------------------

void SerialWriting::WriteSensorID() {
    writeStep({});
}

bool SerialWriting::writeStep(const std::function<void()>& beforeMessage) {
    // Every box is read before anything changes: a bad one leaves the
    // request and state texts and the lamps as they were.
    std::uint8_t b[3];
    if (!boxes::readBytes({m_c.txtInputAddid, m_c.txtObjChannelID, m_c.txtObjSensorid},
                          numtext::Rounding::Down, b, beforeMessage))
        return false;
    std::array<std::string, 8> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = textOf(m_c.txtSenseSn[i]);
    const serials::BoxBytes serial = serials::bytesFromBoxes(texts);
    if (!serial) {
        if (beforeMessage) beforeMessage();
        QLineEdit* box = m_c.txtSenseSn[std::size_t(serial.badBox)];
        Dialogs::message(window(),
                         tr("%1的内容“%2”不是 00 到 FF 的十六进制数，命令未发送。")
                             .arg(boxes::describe(box), shown::field(box->text())),
                         QString(), QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    // The batch asked once, at its start, for all it writes.
    if (!batchRunning() && !checkByteAccepted(serial.serial)) return false;

    // No timer stop, no red cells, no guard. The engine shows the green or
    // red lamp over the yellow one.
    m_status.clearRequestTexts();
    m_status.measuring();
    // The reply is judged against what this step wrote, at the position it
    // wrote to, whatever the boxes hold when it comes.
    const WrittenStep step{b[1], b[2], serial.serial};
    m_stepAwaited = true;
    const RequestEngine::Sent sent = m_engine.send(
        serials::toRequest(serials::writeStepRequest(b[0], b[1], b[2], serial.serial)),
        [this, step](const RequestEngine::Outcome& o) {
            stepEnded();
            if (o.whole()) writeReply(step, o.reply.bytes);
        });
    if (sent == RequestEngine::Sent::PortClosed || sent == RequestEngine::Sent::LineHeld)
        m_stepAwaited = false;
    return true;
}

bool SerialWriting::checkByteAccepted(const serials::SerialNumber& serial) {
    if (serials::checkByteRight(serial)) return true;
    const QString text =
        tr("要写入的序列号“%1”的校验字节（第 8 字节）是 %2，按前七个字节应为 %3："
           "模块得到这个序列号将找不到它的传感器。仍要写入吗？")
            .arg(QString::fromStdString(serials::serialText(serial)),
                 QString::number(serial[7], 16).rightJustified(2, QLatin1Char('0')).toUpper(),
                 QString::number(serials::oneWireCrc8(serial.data(), 7), 16)
                     .rightJustified(2, QLatin1Char('0'))
                     .toUpper());
    return Dialogs::message(window(), text, QString(), QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::Warning) == QMessageBox::Yes;
}

void SerialWriting::writeReply(const WrittenStep& step, const QByteArray& reply) {
    const std::optional<serials::LogText> log =
        serials::writeLog(std::to_string(step.channel), std::to_string(step.position), step.serial,
                          bytesOf(reply), step.position);
    if (log) m_window.show(*log);
}

void SerialWriting::stepEnded() {
    m_stepAwaited = false;
    // A tick that came while the step's reply was awaited goes on now: no
    // reply, and no result line, is thrown away by a short interval.
    if (!m_tickKept) return;
    m_tickKept = false;
    if (batchRunning()) Timer5_Timer();
}

bool SerialWriting::fillByteBoxes(int position, const std::function<void()>& beforeMessage) {
    const std::string& entry = m_import.list[std::size_t(position)];
    const std::vector<std::string> parts = serials::byteBoxTexts(entry);
    if (parts.size() < m_c.txtSenseSn.size()) {
        if (beforeMessage) beforeMessage();
        Dialogs::message(window(),
                         tr("导入的第 %1 个序列号“%2”不足八个字节，未写入。")
                             .arg(position)
                             .arg(QString::fromStdString(entry)),
                         QString(), QMessageBox::Ok, QMessageBox::Warning);
        return false;
    }
    for (std::size_t i = 0; i < m_c.txtSenseSn.size(); ++i)
        m_c.txtSenseSn[i]->setText(QString::fromStdString(parts[i]));
    return true;
}

bool SerialWriting::portIsOpen(const std::function<void()>& stopFirst) {
    if (m_engine.portOpen()) return true;
    if (stopFirst) stopFirst();
    const QString text = stopFirst
                             ? tr("串口 %1未打开，“自动导入”已停止，序列号未写入。请先打开端口。")
                             : tr("串口 %1未打开，序列号未写入。请先打开端口。");
    Dialogs::message(window(), text.arg(m_rules.portText()), QString(), QMessageBox::Ok,
                     QMessageBox::Warning);
    return false;
}

// --- first and next --------------------------------------------------------------

void SerialWriting::cmdFirst_Click() {
    m_rules.stopCycles();
    // Nothing is written with the port closed: the position stays.
    if (!m_import.list[1].empty() && !portIsOpen({})) return;
    m_c.txtObjSensorid->setText(QStringLiteral("1"));
    m_status.clearCommandText();
    if (m_import.list[1].empty()) return;
    if (!fillByteBoxes(1, {})) return;
    WriteSensorID();
}

void SerialWriting::cmdWriteNext_Click() {
    m_rules.stopCycles();
    const serials::NextStep step =
        serials::nextStep(textOf(m_c.txtObjSensorid), m_sensorsPerChannel, m_import.count);
    // Nothing is written with the port closed: the position stays.
    if (step.action == serials::NextAction::Write && !portIsOpen({})) return;
    if (step.positionBox) m_c.txtObjSensorid->setText(QString::fromStdString(*step.positionBox));
    switch (step.action) {
    case serials::NextAction::AlreadyLast:
        Dialogs::message(window(), batchMessage(serials::kAlreadyLastMessage), QString(),
                         kOkCancel);
        return;
    case serials::NextAction::BadPosition:
        Dialogs::message(
            window(),
            tr("%1的内容“%2”不是 0 或以上的数字，命令未发送。")
                .arg(boxes::describe(m_c.txtObjSensorid), shown::field(m_c.txtObjSensorid->text())),
            QString(), QMessageBox::Ok, QMessageBox::Warning);
        return;
    case serials::NextAction::PastChannel:
        return;
    case serials::NextAction::NothingImported:
        Dialogs::message(window(), batchMessage(serials::kNothingImportedMessage));
        return;
    case serials::NextAction::Write:
        if (fillByteBoxes(step.position, {})) WriteSensorID();
        return;
    }
}

// --- batch -----------------------------------------------------------------------

void SerialWriting::stopBatch() {
    m_c.Timer5->setIntervalMs(0);
}

void SerialWriting::endBatch() {
    stopBatch();
    Dialogs::message(window(), batchMessage(serials::kBatchEndMessage), QString(), kOkCancel);
}

void SerialWriting::cmdWriteAllSn_Click() {
    m_rules.stopCycles();
    const serials::BatchStart start = serials::batchStart(m_import.count, textOf(m_c.txtTimer5));
    if (start.action == serials::StartAction::BadInterval) {
        // Nothing changes, a running batch included.
        Dialogs::message(
            window(),
            tr("%1的内容“%2”不是 1 到 2147483647 之间的毫秒数，"
               "批量导入未开始。")
                .arg(boxes::describe(m_c.txtTimer5), shown::field(m_c.txtTimer5->text())),
            QString(), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // Asked once for every entry the batch may write, before the first.
    std::vector<std::optional<serials::SerialNumber>> entries;
    for (int p = 1; p <= std::min<int>(m_import.count, serials::kImportListSize); ++p)
        entries.push_back(serials::serialFromText(m_import.list[std::size_t(p)]));
    const serials::EntryCheck check = serials::checkEntries(entries, 1, false);
    if (!check.wrongCheckBytes.empty()) {
        const QString named = QString::fromStdString(serials::checkLine(check)).trimmed();
        if (Dialogs::message(window(),
                             tr("导入的序列号中有校验字节错误的：%1。模块得到这样的序列号将找不到"
                                "它的传感器。仍要开始“自动导入”吗？")
                                 .arg(named),
                             QString(), QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::Warning) != QMessageBox::Yes) {
            return; // nothing changes, a running batch included
        }
    }
    m_c.txtObjSensorid->setText(QStringLiteral("0"));
    m_window.clear();
    if (start.action == serials::StartAction::NothingImported) {
        Dialogs::message(window(), batchMessage(serials::kNothingImportedMessage));
        return;
    }
    // Stopped first, so that a restart also waits a whole interval.
    stopBatch();
    m_c.Timer5->setIntervalMs(start.intervalMs);
}

bool SerialWriting::batchRunning() const {
    return m_c.Timer5->isActive();
}

void SerialWriting::cmdStopWrite_Click() {
    stopBatch();
}

void SerialWriting::Timer5_Timer() {
    if (m_stepAwaited) {
        m_tickKept = true; // once: the batch writes one step at a time
        return;
    }
    const std::string box = textOf(m_c.txtObjSensorid);
    const serials::TickStep step = serials::batchTick(box, m_sensorsPerChannel, m_import.count);
    // Stopped at the step that would write nothing, before the message: the
    // box keeps the last position written, for "下一个" once the port is open.
    if (step.action == serials::TickAction::Write && !portIsOpen([this] { stopBatch(); })) return;
    if (step.positionBox) m_c.txtObjSensorid->setText(QString::fromStdString(*step.positionBox));
    switch (step.action) {
    case serials::TickAction::Stop: {
        const std::optional<double> v = numtext::parseDecimal(box);
        if (!v || *v < 0) {
            stopBatch();
            Dialogs::message(window(),
                             tr("%1的内容“%2”不是 0 或以上的数字。")
                                 .arg(boxes::describe(m_c.txtObjSensorid),
                                      shown::field(m_c.txtObjSensorid->text())),
                             QString(), QMessageBox::Ok, QMessageBox::Warning);
        }
        endBatch();
        return;
    }
    case serials::TickAction::Skip:
        return;
    case serials::TickAction::Write: {
        const auto stop = [this] { stopBatch(); };
        if (!fillByteBoxes(step.position, stop) || !writeStep(stop)) endBatch();
        return;
    }
    }
}
