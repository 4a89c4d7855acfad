// The send sequence that the requests share.
#include "app/frmMain.h"

#include "app/CycleTimer.h"
#include "app/Dialogs.h"
#include "app/SerialControl.h"
#include "link/Crc16.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

// Carries a request from the input boxes to the serial port and shows its progress in the window.
// sendStandard runs the sequence: it stops two timers, resets the display and, once guardPasses
// accepts the channel box, has prepareReceive ready the port and writeRequest send the frame. The
// box readers report a bad entry themselves, so a caller only has to stop.
void frmMain::showLamp(QLabel* lamp) {
    lamp->raise();
}

// Groups count from 1, so group 10 uses txtValue[9]; a group with fewer boxes than
// SensorsPerChannel is coloured as far as it goes.
void frmMain::colourGroup(int group, const QColor& colour, bool clearText) {
    if (group < 1 || group > 10) return;
    QVector<QLineEdit*>& cells = txtValue[group - 1];
    const int n = qMin<int>(SensorsPerChannel, cells.size());
    for (int k = 0; k < n; ++k) {
        QPalette p = cells[k]->palette();
        p.setColor(QPalette::Text, colour);
        cells[k]->setPalette(p);
        if (clearText) cells[k]->clear();
    }
}

// The caller must give `out` room for one byte per box. Reading stops at the first bad box, with
// the bytes of the boxes before it already stored.
bool frmMain::bytesFromBoxes(std::initializer_list<QLineEdit*> boxes, numtext::Rounding rounding,
                             std::uint8_t* out, const std::function<void()>& beforeMessage) {
    for (QLineEdit* box : boxes) {
        const numtext::ByteResult r = numtext::readByte(box->text().toStdString(), rounding);
        if (!r) {
            // A message box lets timers tick: whoever must stop a cycle does
            // so before it opens.
            if (beforeMessage) beforeMessage();
            const QString what =
                r.error == numtext::ByteError::NotANumber
                    ? QStringLiteral("%1 的内容“%2”不是数字").arg(describeBox(box), box->text())
                    : QStringLiteral("%1 的值“%2”不在 0 到 255 之间")
                          .arg(describeBox(box), box->text());
            Dialogs::message(this, what + QStringLiteral("，命令未发送。"), QString(),
                             QMessageBox::Ok, QMessageBox::Warning);
            return false;
        }
        *out++ = r.value;
    }
    return true;
}

std::optional<std::uint8_t> frmMain::byteFromBox(QLineEdit* box, numtext::Rounding rounding) {
    // Needs no initial value: it is read only after bytesFromBoxes has succeeded and so filled it.
    std::uint8_t value;
    if (!bytesFromBoxes({box}, rounding, &value)) return std::nullopt;
    return value;
}

bool frmMain::guardPasses() {
    const numtext::ByteResult r =
        numtext::readByte(txtObjChnid->text().toStdString(), numtext::Rounding::Down);
    if (!r) {
        // Not a channel number at all: the shared rule for bad boxes.
        byteFromBox(txtObjChnid, numtext::Rounding::Down);
        return false;
    }
    if (r.value == 0) {
        Dialogs::message(this, QStringLiteral("请指定正确的模块及通道编号"));
        return false;
    }
    return true;
}

void frmMain::prepareReceive() {
    // No receive event while the request is being prepared.
    MSComm1->setInBufferCount(0);
    MSComm1->setInputLen(0);
    MSComm1->setInputMode(1);
    // At 0 checkReceive raises no receive event; sendStandard sets the request's own threshold
    // later.
    MSComm1->setRThreshold(0);
}

bool frmMain::writeRequest(const QByteArray& frame) {
    // With the port closed nothing is written, and the waiting text is not shown.
    if (!MSComm1->portOpen()) {
        showLamp(imgNotConnected);
        return false;
    }
    showLamp(imgConnected);
    MSComm1->output(frame);
    txtState->setPlainText(waitingText());
    return true;
}

void frmMain::sendStandard(const Request& request) {
    Timer2->setOn(false);
    Timer7->setOn(false);
    txtState->clear();
    colourGroup(1, Qt::red, false);
    PendingOp = request.op;
    CommandHex.clear();
    if (!guardPasses()) return;
    prepareReceive();
    ExpectedReplyLen = request.expectedLen;
    // A negative shownBytes shows the whole frame; 8 on a 9-byte frame shows the first 8, though
    // all 9 are written.
    CommandHex = requestText(request.shownBytes < 0 ? request.frame
                                                    : request.frame.left(request.shownBytes));
    // Set once ExpectedReplyLen and CommandHex belong to this request, and before the frame goes
    // out.
    MSComm1->setRThreshold(request.threshold);
    txtCommand->setText(CommandHex);
    writeRequest(request.frame);
}
