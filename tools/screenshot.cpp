// Saves a picture of the window, for the README: run it offscreen from a
// program folder holding the settings files, optionally pressing buttons
// first; +NAME pictures the window of that name (a dialog) instead.
// Usage: kt9100-screenshot OUT.png [PAGE] [BUTTON[@MS]]... [+NAME]
#include "app/frmMain.h"

#include "app/Dialogs.h"
#include "link/WaitMs.h"

#include <QApplication>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        qWarning("usage: kt9100-screenshot OUT.png [PAGE] [BUTTON[@MS]]...");
        return 2;
    }
    // Nobody is there to close a message box.
    Dialogs::interceptForTests();
    frmMain window;
    window.show();
    if (args.size() > 2) window.SSTab1->setCurrentIndex(args[2].toInt());
    QWidget* shot = &window;
    for (int i = 3; i < args.size(); ++i) {
        if (args[i].startsWith(QLatin1Char('+'))) {
            shot = window.findChild<QWidget*>(args[i].mid(1));
            if (!shot) return 1;
            continue;
        }
        const QStringList parts = args[i].split(QLatin1Char('@'));
        if (auto* b = window.findChild<QPushButton*>(parts[0])) b->click();
        WaitMs(parts.size() > 1 ? parts[1].toInt() : 500);
    }
    WaitMs(100);
    return shot->grab().save(args[1]) ? 0 : 1;
}
