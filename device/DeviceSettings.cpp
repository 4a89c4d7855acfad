/*
 * Reads a module's address and changes its address or baud code, and lets the operator decide
 * whether the tool follows a confirmed change. Each change is asked about first, then kept in a
 * Change record that travels with the request until judge() has compared the reply with the value
 * wanted. A confirmed value goes into its box at once and the offer to follow comes later from a
 * timer; anything else ends as a line in the status display. Following itself is left to whoever
 * receives the signals emitted here.
 */
#include "device/DeviceSettings.h"

#include "core/DeviceFrames.h"
#include "link/Clock.h"
#include "link/RequestEngine.h"
#include "ui/BoxRules.h"
#include "ui/Dialogs.h"
#include "ui/StatusPresenter.h"
#include "ui/SubsystemRules.h"

#include <QLineEdit>
#include <memory>

namespace {

// "3（19200 bps）", or what the code leaves open.
QString codeText(int code) {
    const auto rate = rateOfBaudCode(code);
    return rate ? DeviceSettings::tr("%1（%2 bps）").arg(code).arg(*rate)
                : DeviceSettings::tr("%1（不对应已知的波特率）").arg(code);
}

} // namespace

DeviceSettings::DeviceSettings(const DeviceControls& controls, RequestEngine& engine,
                               StatusPresenter& status, SubsystemRules& rules, QObject* parent)
    : QObject(parent), m_c(controls), m_engine(engine), m_status(status), m_rules(rules) {}

void DeviceSettings::cmdReadAdd_Click() {
    m_rules.sendStandard({RequestKind::AddressRead, addressReadFrame()},
                         [this](const RequestEngine::Outcome& o) {
                             // A reply that is not whole is dropped here and the box keeps the
                             // address it showed.
                             if (o.whole()) takeAddress(o.reply.bytes);
                         });
}

void DeviceSettings::cmdChangeID_Click() {
    const auto current = boxes::readByte(m_c.txtSetID[0], numtext::Rounding::Down);
    if (!current) return;
    const auto newAddress = boxes::readByte(m_c.txtSetID[1], numtext::Rounding::Down);
    if (!newAddress) return;
    QString question = tr("将模块地址 %1 改为 %2？\n修改后该模块只在新地址 %2 上应答，"
                          "不再回应地址 %1；请确认线路上没有别的模块已在用地址 %2。")
                           .arg(*current)
                           .arg(*newAddress);
    // This only adds a warning to the question: 0 and 250 to 255 can still be sent if the operator
    // agrees.
    if (*newAddress < 1 || *newAddress >= kWildcardAddress)
        question += QLatin1Char('\n') + tr("注意：地址 %1 不在 1-249 之内。").arg(*newAddress);
    if (!confirm(question)) return;

    // Shared with the reply handler, which runs after this function has returned. Each call of the
    // handler sees the same record, so the confirmed flag lasts from one outcome to the next.
    auto change = std::make_shared<Change>();
    change->request = {RequestKind::AddressChange, addressChangeFrame(*current, *newAddress)};
    change->setting = kAddressSetting;
    change->value = *newAddress;
    // The new address is captured by value, since the local it comes from is gone by the time a
    // reply arrives.
    change->taken = [this, next = *newAddress] {
        if (m_c.txtCurrentAdd) m_c.txtCurrentAdd->setText(QString::number(next));
    };
    change->offer = [this, old = int(*current), next = int(*newAddress)] {
        offerAddress(old, next);
    };
    m_rules.sendStandard(change->request,
                         [this, change](const RequestEngine::Outcome& o) { judge(*change, o); });
}

void DeviceSettings::cmdBuadRate_Click() {
    const auto current = boxes::readByte(m_c.txtCurrentBuad, numtext::Rounding::HalfEven);
    if (!current) return;
    const auto newCode = boxes::readByte(m_c.txtObjectBuad, numtext::Rounding::HalfEven);
    if (!newCode) return;
    // A code without a known rate is not refused; the question then cannot name the rate to use
    // afterwards.
    const auto rate = rateOfBaudCode(*newCode);
    const QString question =
        rate ? tr("将模块的波特率代码由 %1改为 %2？\n该命令发往通配地址 250，线路上的模块都会"
                  "照此修改；此后本工具也必须改用 %3 bps 才能与它们通信。")
                   .arg(codeText(*current), codeText(*newCode), QString::number(*rate))
             : tr("将模块的波特率代码由 %1改为 %2？\n该命令发往通配地址 250，线路上的模块都会"
                  "照此修改；此后本工具也必须改用模块所用的速率才能与它们通信。")
                   .arg(codeText(*current), codeText(*newCode));
    if (!confirm(question)) return;

    auto change = std::make_shared<Change>();
    change->request = {RequestKind::BaudChange, baudChangeFrame(*current, *newCode)};
    change->setting = kBaudCodeSetting;
    change->value = *newCode;
    // The module's code from now on, followed or not.
    change->taken = [this, code = *newCode] { m_c.txtCurrentBuad->setText(QString::number(code)); };
    // Set for an unknown code too, as offerBaud() deals with that case itself.
    change->offer = [this, code = int(*newCode)] { offerBaud(code); };
    m_rules.sendStandard(change->request,
                         [this, change](const RequestEngine::Outcome& o) { judge(*change, o); });
}

void DeviceSettings::judge(Change& change, const RequestEngine::Outcome& o) {
    using End = RequestEngine::Outcome::End;
    // Nothing went out (the red lamp says so), or the offer has been made.
    if (change.confirmed || o.end == End::NotWritten) return;
    // Stays empty only if a whole reply shows the value asked for, and that is what counts as
    // confirmed below. The order matters: a timeout is sorted out first because its reply may be
    // empty or cut short, and the setting is read only from a reply already judged whole.
    QString why;
    if (o.end == End::TimedOut) {
        // The engine took the request's own bytes for the line's echo, and
        // no reply followed: the request proves nothing of the module.
        why = o.echoed && o.reply.bytes.isEmpty() ? tr("收到的只是所发请求本身，可能是线路回显")
              : o.reply.bytes.isEmpty() ? tr("模块没有应答")
                                        : tr("没有收到完整的应答");
    } else if (o.reply.verdict == ReplyVerdict::Exception) {
        why = tr("模块以异常应答拒绝了它");
    } else if (o.reply.verdict != ReplyVerdict::Whole) {
        why = tr("应答有误");
    } else if (const auto took = settingFromReply(o.reply.bytes, change.setting);
               took != change.value) {
        // A reply without this setting gives an empty result, which also compares unequal to the
        // value and so gets its own wording here.
        why = took ? tr("应答所示为 %1，不是所要的 %2").arg(*took).arg(change.value)
                   : tr("应答不是对该设置的确认");
    }
    if (!why.isEmpty()) {
        // The record stays unconfirmed, so a later outcome for the same request would still be
        // judged.
        addStateLine(notConfirmedText(change, why, o.end == End::TimedOut));
        return;
    }
    // From here on the first test of this function turns further outcomes away, so the box is set
    // and the offer made once.
    change.confirmed = true;
    if (change.taken) change.taken();
    // Once the engine is done with this reply: following may reopen the port.
    ClockTimer::singleShot(m_engine.clock(), 0, this, change.offer);
}

// Without a reply the module may or may not have changed, so the text also says where to look for
// it. A reply that was wrong or a refusal gets the short text.
QString DeviceSettings::notConfirmedText(const Change& change, const QString& why, bool noReply) {
    // A module that took the change and only its reply got lost may be
    // found again.
    if (change.request.kind == RequestKind::AddressChange)
        return noReply ? tr("地址修改未得到模块确认：%1。本工具未作改动。"
                            "模块若已改用地址 %2，可用“读取地址”查看。")
                             .arg(why, QString::number(change.value))
                       : tr("地址修改未得到模块确认：%1。本工具未作改动。").arg(why);
    // The hint needs a rate to search at, so a code with no known rate gets the short text even
    // after a timeout.
    const auto rate = rateOfBaudCode(change.value);
    return noReply && rate ? tr("波特率修改未得到模块确认：%1。本工具未作改动。"
                                "模块若已改用 %2 bps，可用“搜索模块”在该速率下找到它。")
                                 .arg(why, QString::number(*rate))
                           : tr("波特率修改未得到模块确认：%1。本工具未作改动。").arg(why);
}

void DeviceSettings::offerAddress(int oldAddress, int newAddress) {
    const QString question =
        tr("模块已确认：地址 %1 已改为 %2。\n要让本工具跟随吗？各页的设备地址框（含"
           "“默认操作设备地址”）都改为 %2，此后的请求发往地址 %2；按模块设置的"
           "“保存设置”后下次启动也用它。")
            .arg(oldAddress)
            .arg(newAddress);
    // Only Yes emits the signal; with No the module keeps its new address and the tool its old
    // one.
    if (Dialogs::message(window(), question, tr("系统提示"), QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::Question) == QMessageBox::Yes)
        emit followAddress(newAddress);
}

void DeviceSettings::offerBaud(int code) {
    const auto rate = rateOfBaudCode(code);
    // Without a rate there is nothing to switch the port to, so the operator gets a status line
    // and no question.
    if (!rate) {
        addStateLine(
            tr("模块已确认波特率代码 %1，但它不对应已知的波特率，本工具无法跟随。").arg(code));
        return;
    }
    // The port already runs at this rate, so there is nothing to follow and no reason to reopen
    // it.
    if (*rate == m_engine.baudRate()) {
        addStateLine(tr("模块已确认波特率代码 %1，本工具已按此速率通信。").arg(codeText(code)));
        return;
    }
    const QString question =
        tr("模块已确认：波特率代码已改为 %1，模块此后只以 %2 bps 通信。\n要让本工具"
           "跟随吗？波特率改为 %2，端口按 %2 bps 重新打开；按串口设置的“保存设置”后"
           "下次启动也用它。")
            .arg(codeText(code), QString::number(*rate));
    if (Dialogs::message(window(), question, tr("系统提示"), QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::Question) == QMessageBox::Yes)
        emit followBaud(*rate);
}

// Any result but Yes counts as a refusal, and the callers then return before a request is built.
bool DeviceSettings::confirm(const QString& question) const {
    return Dialogs::message(window(), question, tr("系统提示"), QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::Warning) == QMessageBox::Yes;
}

void DeviceSettings::addStateLine(const QString& line) {
    m_status.addLine(line);
}

// The dialogs take the window of the old-address box as their parent, or none if that box is
// missing.
QWidget* DeviceSettings::window() const {
    return m_c.txtSetID[0] ? m_c.txtSetID[0]->window() : nullptr;
}

// The box is updated before the signal goes out, so receivers find it showing the new address. A
// reply with no address in it changes nothing and emits nothing.
void DeviceSettings::takeAddress(const QByteArray& reply) {
    if (const auto address = addressFromReply(reply, kAddressReadFunction)) {
        m_c.txtCurrentAdd->setText(QString::number(*address));
        emit addressRead(*address);
    }
}
