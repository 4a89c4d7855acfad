// Start-up with the largest grid (10 channels of 160 sensors: 1,590 new
// cells and as many labels) against creating as many bare QLineEdit and
// QLabel widgets on a tab page. Prints the ratio of the medians.
#include "BenchSupport.h"
#include "ProgramFolder.h"

#include "app/frmMain.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double bareCreation() {
    QElapsedTimer t;
    t.start();
    QTabWidget tabs;
    auto* page = new QWidget;
    tabs.addTab(page, QStringLiteral("page"));
    for (int i = 0; i < 1590; ++i) {
        auto* e = new QLineEdit(QStringLiteral("0"), page);
        e->setGeometry(i % 50, i / 50, 49, 18);
        auto* l = new QLabel(QStringLiteral("%1#").arg(i), page);
        l->setGeometry(i % 50, i / 50, 17, 17);
    }
    return double(t.nsecsElapsed()) / 1e6;
}

double windowStartup() {
    QElapsedTimer t;
    t.start();
    frmMain w;
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Dialogs::interceptForTests();
    ProgramFolder::put(QStringLiteral("comm.set"), "30,9600\r\n");
    ProgramFolder::put(QStringLiteral("ModSet.set"), "1,10,160,1\r\n");
    const int rounds = 9;
    std::vector<double> bare, window;
    bareCreation(); // warm-up: fonts, styles, caches
    windowStartup();
    for (int i = 0; i < rounds; ++i) {
        bare.push_back(bareCreation());
        window.push_back(windowStartup());
    }
    const double ratio = median(window) / median(bare);
    std::printf(
        "bare widgets: %.1f ms, window start-up: %.1f ms, ratio %.2f (target at most 1.30)\n",
        median(bare), median(window), ratio);
    return 0;
}
