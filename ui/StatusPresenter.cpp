/*
 * Turns the signals of a RequestEngine into changes of one LineStatus: command text, state text
 * and lamps. The rule of each request decides how much is shown, and a Quiet request changes
 * neither texts nor lamps. A written request puts up the waiting text, which its reply or timeout
 * then replaces or extends. The green lamp takes two steps: answered() decides whether it is due
 * and handedOver() lights it, so the signals have to arrive in that order.
 */
#include "ui/StatusPresenter.h"

#include "core/Crc16.h"

#include <utility>

namespace {

Presentation shownAs(const Request& request) {
    return requestRule(request).shown;
}

// An empty part adds no line break, so calls can be nested without checking which notes exist: an
// empty text and "x" give "x", with no blank line above it.
QString joined(const QString& first, const QString& second) {
    if (first.isEmpty()) return second;
    if (second.isEmpty()) return first;
    return first + QLatin1Char('\n') + second;
}

} // namespace

StatusPresenter::StatusPresenter(RequestEngine& engine, QObject* parent) : QObject(parent) {
    connect(&engine, &RequestEngine::written, this, &StatusPresenter::written);
    connect(&engine, &RequestEngine::notWritten, this, &StatusPresenter::notWritten);
    connect(&engine, &RequestEngine::answered, this, &StatusPresenter::answered);
    connect(&engine, &RequestEngine::handedOver, this, &StatusPresenter::handedOver);
    connect(&engine, &RequestEngine::timedOut, this, &StatusPresenter::timedOut);
    connect(&engine, &RequestEngine::lateReply, this, &StatusPresenter::lateReply);
    connect(&engine, &RequestEngine::strayBytes, this, &StatusPresenter::strayBytes);
}

void StatusPresenter::clearRequestTexts() {
    m_status.clearState();
    m_status.setCommandText(QString());
}

void StatusPresenter::clearCommandText() {
    m_status.setCommandText(QString());
}

void StatusPresenter::addLine(const QString& line) {
    m_status.setStateText(joined(m_status.stateText(), line));
}

QString StatusPresenter::shownText(const QByteArray& bytes) {
    // A flood of bytes is shown by its beginning and its length: laying out
    // megabytes of hex text would freeze the window.
    if (bytes.size() <= kMaxShownBytes) return replyText(bytes);
    // 3,000 bytes show as the first 1,300 followed by the total of 3,000; exactly 1,300 are still
    // shown whole.
    return tr("%1 …（共 %2 字节）")
        .arg(replyText(bytes.left(kMaxShownBytes)), QString::number(bytes.size()));
}

// --- what the engine tells -------------------------------------------------------

void StatusPresenter::written(const Request& request) {
    const RequestRule rule = requestRule(request);
    if (rule.shown == Presentation::Quiet) return;
    // left() returns the whole frame when shownBytes is negative or beyond its end, so neither
    // needs a check here.
    m_status.setCommandText(requestText(request.frame.left(rule.shownBytes)));
    // A Reading request gets this lamp only from handedOver(), after a whole reply; a Pass request
    // gets it from neither.
    if (rule.shown == Presentation::Standard) m_status.showLamp(Lamp::Connected);
    m_status.setStateText(waitingText());
}

void StatusPresenter::notWritten(const Request& request, bool portOpen) {
    const RequestRule rule = requestRule(request);
    if (rule.shown == Presentation::Quiet) return;
    m_status.setCommandText(requestText(request.frame.left(rule.shownBytes)));
    // Lit for a Pass request too, unlike after a timeout.
    m_status.showLamp(Lamp::NotConnected);
    // Said where the operator looks, the same for every sender.
    if (!portOpen) m_status.showNotOpen();
}

void StatusPresenter::answered(const Request& request, const RequestEngine::Outcome& o) {
    const RequestRule rule = requestRule(request);
    // Once the sender has had the reply, whatever it did with it.
    m_greenDue =
        o.whole() && (rule.shown == Presentation::Standard || rule.shown == Presentation::Reading);
    // Returns only after the flag is set: a Quiet reply thus clears one left from an earlier reply
    // and cannot light the lamp in handedOver().
    if (rule.shown == Presentation::Quiet) return;
    m_status.setStateText(joined(
        joined(shownText(o.reply.bytes), faultNote(o.reply, rule.longestReply)), echoNote(o)));
}

void StatusPresenter::handedOver(const Request&, const RequestEngine::Outcome&) {
    // exchange() clears the flag as it reads it, so one answer lights the lamp at most once.
    if (std::exchange(m_greenDue, false)) m_status.showLamp(Lamp::Connected);
}

void StatusPresenter::timedOut(const Request& request, const RequestEngine::Outcome& o) {
    const RequestRule rule = requestRule(request);
    // What came: the beginning of a reply cut short, or only bytes that are
    // no reply to this request, and what the engine knows of the cause.
    QString came;
    // A partial reply takes precedence: stray bytes are described only when the reply holds
    // nothing.
    if (!o.reply.bytes.isEmpty()) {
        CheckedReply incomplete;
        incomplete.bytes = o.reply.bytes;
        came = joined(shownText(o.reply.bytes), faultNote(incomplete, rule.longestReply));
    } else if (!o.stray.isEmpty()) {
        came = joined(shownText(o.stray), strayNote(o.stray, o.strayCause, request));
    }
    // Added even when no bytes came, so an echo note alone makes the text non-empty and a Pass
    // request then shows it.
    came = joined(came, echoNote(o));
    switch (rule.shown) {
    case Presentation::Quiet:
        return;
    case Presentation::Pass:
        // The pass goes on with the next channel: a channel that sent
        // nothing leaves the waiting text, one cut short is named.
        if (!came.isEmpty()) m_status.setStateText(came);
        return;
    case Presentation::Standard:
    case Presentation::Reading:
        break;
    }
    const QString noAnswer =
        o.portClosed ? tr("端口已关闭，未等到完整应答。")
                     : tr("%1 毫秒内未收到完整应答，请检查命令或硬件。").arg(o.waitedMs);
    // With nothing to report, the waiting text stays and the timeout line goes below it; otherwise
    // what came takes its place.
    m_status.setStateText(joined(came.isEmpty() ? waitingText() : came, noAnswer));
    m_status.showLamp(Lamp::NotConnected);
}

void StatusPresenter::lateReply(const Request& request, const QByteArray& bytes) {
    if (shownAs(request) == Presentation::Quiet) return;
    m_status.setStateText(
        joined(shownText(bytes), strayNote(bytes, StrayCause::LateReply, request)));
}

void StatusPresenter::strayBytes(const QByteArray& bytes, StrayCause cause,
                                 const std::optional<Request>& around) {
    if (!around) {
        // No request written that they could answer: only shown.
        m_status.setStateText(shownText(bytes));
        m_status.showLamp(Lamp::Connected);
        return;
    }
    if (shownAs(*around) == Presentation::Quiet) return;
    m_status.setStateText(joined(shownText(bytes), strayNote(bytes, cause, around)));
}

QString StatusPresenter::strayNote(const QByteArray& bytes, StrayCause cause,
                                   const std::optional<Request>& around) const {
    switch (cause) {
    case StrayCause::LateReply:
        return tr("超时之后才到的应答（属于此前已超时的请求），未采用。"
                  "模块答得慢时可把“应答超时”设得更长。");
    case StrayCause::AnotherStation:
        // Both first bytes are read below, so both arrays must be non-empty; otherwise the general
        // note for foreign bytes is used. The casts keep a station above 127 positive where char
        // is signed: 0xC8 prints as 200, not -56.
        if (around && !around->frame.isEmpty() && !bytes.isEmpty())
            return tr("站号 %1 的完整帧，不是所问站号 %2 "
                      "的应答，未采用：线路上另有模块，或地址不对？")
                .arg(std::uint8_t(bytes[0]))
                .arg(std::uint8_t(around->frame[0]));
        break;
    case StrayCause::AfterReply:
        return tr("应答之后又来的字节，未采用");
    case StrayCause::NotTheReply:
    case StrayCause::NoRequest:
        break;
    }
    return faultNote(CheckedReply{ReplyVerdict::Foreign, {}, 0}, 0);
}

QString StatusPresenter::echoNote(const RequestEngine::Outcome& o) {
    // An echo found wins over one missed, so at most one note appears.
    if (o.echoed) return tr("线路回显：收到的是所发请求本身，未当作应答。请勾选“RS-485 回显”。");
    if (o.notEchoed)
        return tr("已勾选“RS-485 回显”，但收到的开头不是所发请求：线路似乎不回显，已按应答判断。");
    return QString();
}
