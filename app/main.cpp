#include "app/frmMain.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Fusion draws text boxes with their palette's text colour on every
    // platform, which the grid's red and black readings rely on.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    frmMain window;
    window.show();
    return app.exec();
}
