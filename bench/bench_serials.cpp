// Handling and showing a reply of 160 serial numbers (1,285 bytes, about
// 1.34 s on the line at 9600 baud): the check, the state text, the lines of
// the observation window, its line numbers and the read list, and the
// repaint of what changed, the page in view.
#include "BenchSupport.h"
#include "ProgramFolder.h"

#include "app/frmMain.h"
#include "core/Crc16.h"
#include "core/ReplyCheck.h"
#include "core/SerialLog.h"
#include "link/RequestEngine.h"
#include "serials/ObservationWindow.h"
#include "ui/Dialogs.h"
#include "ui/StatusPresenter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTextEdit>
#include <cstdio>
#include <span>
#include <vector>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Dialogs::interceptForTests();
    ProgramFolder::put(QStringLiteral("comm.set"), "30,9600\r\n");
    ProgramFolder::put(QStringLiteral("ModSet.set"), "1,1,160,1\r\n");
    frmMain w;
    w.show();
    w.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(1);
    QCoreApplication::processEvents();

    const QByteArray request = QByteArray::fromHex("012202010000A0");
    std::vector<QByteArray> replies;
    for (int r = 0; r < 2; ++r) {
        QByteArray reply = QByteArray::fromHex("012200");
        for (int k = 0; k < 160; ++k) {
            // Every fifth one implausible, so both kinds of line are shown.
            const char serial[8] = {0x28, char(k + r),   char(k >> 4),
                                    0x33, 0x44,          char(k % 5 == 0 ? 1 : 0),
                                    0,    char(0x80 + k)};
            reply.append(serial, 8);
        }
        appendCrc(reply, int(reply.size()) - 1);
        replies.push_back(reply);
    }
    serials::SnReadList list;
    std::vector<double> times;
    for (int i = 0; i < 60; ++i) {
        const QByteArray& reply = replies[i % 2];
        QElapsedTimer t;
        t.start();
        const CheckedReply checked = checkReply(request, reply, int(reply.size()));
        w.statusPresenter()->say(replyText(checked.bytes));
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(checked.bytes.constData()),
            std::size_t(checked.bytes.size()));
        const std::optional<serials::ReadLog> log = serials::readLog("1", "1", "160", bytes);
        w.observation()->show(log->serials);
        w.observation()->setLineNumbers(log->lineNumbers);
        serials::storeRead(list, log->read);
        // The window's repaint of what changed belongs to the wait.
        QCoreApplication::processEvents();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double lineMs = 1285 * 10 * 1000.0 / 9600;
    const double m = median(times);
    std::printf(
        "handle, show and paint 160 serial numbers: median %.3f ms = %.2f%% of the reply's %.0f "
        "ms on the line (target under 1%%)\n",
        m, 100 * m / lineMs, lineMs);
    benchRow("serial numbers: handle, show and paint a reply of 160", fmt("%.3f ms", m),
             fmt("%.0f ms on the line @9600", lineMs), m / lineMs, "< 0.010", m / lineMs < 0.01);
    return 0;
}
