// Reading and changing a module's device address, and its baud code.
#include "app/frmMain.h"

#include "device/DeviceFrames.h"

#include <QLineEdit>

// Sends the requests that read a module's address, change it or change its baud code, and copies
// the address found in a reply into the window's boxes. The click handlers build a frame and queue
// nothing if a box gives no byte; the reply handlers share takeAddress(), which differs only in
// the function byte it expects.
void frmMain::cmdReadAdd_Click() {
    sendStandard({OpAddressRead, addressReadFrame(), -1, 7, 6});
}

void frmMain::cmdChangeID_Click() {
    const auto current = byteFromBox(txtSetID[0], numtext::Rounding::Down);
    if (!current) return;
    const auto newAddress = byteFromBox(txtSetID[1], numtext::Rounding::Down);
    if (!newAddress) return;
    const QByteArray frame = addressChangeFrame(*current, *newAddress);
    sendStandard({OpAddressChange, frame, -1, replyBound(frame), 6});
}

// An echo of this frame carries function 06 while the address-read handler looks for 25, which is
// why it leaves the address boxes alone.
void frmMain::cmdBuadRate_Click() {
    const auto current = byteFromBox(txtCurrentBuad, numtext::Rounding::HalfEven);
    if (!current) return;
    const auto newCode = byteFromBox(txtObjectBuad, numtext::Rounding::HalfEven);
    if (!newCode) return;
    const QByteArray frame = baudChangeFrame(*current, *newCode);
    // Its reply goes to the address-read handler, which ignores an echo.
    sendStandard({OpAddressRead, frame, -1, replyBound(frame), 6});
}

// Returns true even when the reply holds no address; the boxes then keep their text.
bool frmMain::takeAddress(const QByteArray& reply, std::uint8_t function) {
    if (const auto address = addressFromReply(reply, function)) {
        const QString text = QString::number(*address);
        for (QLineEdit* b : {txtCurrentAdd, txtStationID, txtObjStationID, txtSta})
            b->setText(text);
    }
    return true;
}

bool frmMain::addressReadReply(const QByteArray& reply) {
    return takeAddress(reply, kAddressReadFunction);
}
bool frmMain::addressChangeReply(const QByteArray& reply) {
    return takeAddress(reply, kWriteFunction);
}
