// Decoding and showing a reply of 160 values, against that reply's time on
// the line at 9600 baud (325 bytes of 10 bits: about 338 ms).
#include "BenchSupport.h"
#include "ProgramFolder.h"

#include "app/SerialPanel.h"
#include "app/frmMain.h"
#include "link/Crc16.h"
#include "link/RequestEngine.h"
#include "measure/Measurement.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Dialogs::interceptForTests();
    ProgramFolder::put(QStringLiteral("comm.set"), "30,9600\r\n");
    ProgramFolder::put(QStringLiteral("ModSet.set"), "1,1,160,1\r\n");
    frmMain w;
    w.show();
    w.SSTab1->setCurrentIndex(0);
    QCoreApplication::processEvents();

    std::vector<QByteArray> replies;
    for (int r = 0; r < 2; ++r) {
        QByteArray reply = QByteArray::fromHex("010340");
        for (int k = 0; k < 160; ++k) {
            const int v = 2000 + k * 7 + r * 13 - (k % 9 == 0 ? 4000 : 0);
            const auto raw = std::uint16_t(v < 0 ? 65536 + v : v);
            reply.append(char(raw >> 8)).append(char(raw & 0xFF));
        }
        appendCrc(reply, int(reply.size()) - 1);
        replies.push_back(reply);
    }
    // Every reply differs from the one before, so every cell and the state
    // text change each time, as on the all-channel path.
    std::vector<double> decode, painted;
    for (int i = 0; i < 400; ++i) {
        QElapsedTimer t;
        t.start();
        w.measurement->DoData(replies[i % 2], 1, 160);
        decode.push_back(double(t.nsecsElapsed()) / 1e6);
        w.FrameShow[0]->repaint();
        painted.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double lineMs = 325 * 10 * 1000.0 / 9600;
    const double d = median(decode), p = median(painted);
    std::printf(
        "decode and show 160 values: median %.3f ms = %.2f%% of the reply's %.0f ms on the line "
        "(target under 0.5%%)\n",
        d, 100 * d / lineMs, lineMs);
    std::printf(
        "  with the group repainted at once by the offscreen software renderer: %.3f ms = %.2f%%\n",
        p, 100 * p / lineMs);
    return 0;
}
