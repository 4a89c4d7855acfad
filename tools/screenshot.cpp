// Saves a picture of the window, for the README: run it offscreen from a
// program folder holding the settings files, optionally pressing buttons
// first; +NAME pictures the window of that name (a dialog) instead.
// Usage: kt9100-screenshot OUT.png [PAGE] [BUTTON[@MS]]... [+NAME]
// A button may be a check box, which is then ticked; NAME=INDEX picks an
// entry of a list.
#include "app/frmMain.h"
#include "core/Language.h"

#include "Wait.h"
#include "ui/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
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
    // The system's language, as the tool takes it: LANG=en_US.UTF-8 for
    // the English pictures.
    installLanguage(QString());
    // Nobody is there to close a message box.
    Dialogs::interceptForTests();
    frmMain window;
    window.show();
    if (args.size() > 2)
        window.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(args[2].toInt());
    QWidget* shot = &window;
    for (int i = 3; i < args.size(); ++i) {
        if (args[i].startsWith(QLatin1Char('+'))) {
            shot = window.findChild<QWidget*>(args[i].mid(1));
            if (!shot) return 1;
            continue;
        }
        const QStringList parts = args[i].split(QLatin1Char('@'));
        // NAME=INDEX picks an entry of a list in any window.
        if (const QStringList pick = parts[0].split(QLatin1Char('=')); pick.size() == 2) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* combo = top->findChild<QComboBox*>(pick[0]))
                    combo->setCurrentIndex(pick[1].toInt());
            waitMs(parts.size() > 1 ? parts[1].toInt() : 500);
            continue;
        }
        if (auto* b = window.findChild<QAbstractButton*>(parts[0])) b->click();
        waitMs(parts.size() > 1 ? parts[1].toInt() : 500);
    }
    waitMs(100);
    return shot->grab().save(args[1]) ? 0 : 1;
}
