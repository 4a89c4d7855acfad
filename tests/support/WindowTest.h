// Small helpers for tests that drive the real window offscreen.
#pragma once

#include "app/SerialPanel.h"
#include "app/frmMain.h"
#include "link/RequestEngine.h"
#include "measure/Measurement.h"
#include "ui/CycleTimer.h"
#include "ui/ValueCell.h"

#include <QComboBox>
#include <QLabel>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

namespace WindowTest {

template <class T> T* find(const QWidget& window, const QString& name) {
    T* w = window.findChild<T*>(name);
    if (!w) qWarning("no control named %s", qPrintable(name));
    return w;
}

inline QString text(const QWidget& window, const QString& boxName) {
    const auto* b = find<QLineEdit>(window, boxName);
    return b ? b->text() : QStringLiteral("<missing %1>").arg(boxName);
}

// What the state box shows.
inline QString state(const frmMain& w) {
    return w.txtState->toPlainText();
}

// The texts of the first `n` cells of value group `group` (1 to 10).
inline QStringList cells(const frmMain& w, int group, int n) {
    QStringList t;
    for (int k = 0; k < n; ++k) t << w.txtValue[group - 1][k]->text();
    return t;
}

// The lamp in front is the one of the three raised last.
inline QString frontLamp(const QWidget& window) {
    const QWidget* picture = find<QWidget>(window, QStringLiteral("Picture2"));
    QString front;
    if (picture)
        for (const QObject* c : picture->children())
            if (c->isWidgetType()) front = c->objectName();
    return front;
}

inline QColor textColour(const QLineEdit* box) {
    if (const auto* cell = qobject_cast<const ValueCell*>(box)) return cell->textColour();
    return box->palette().color(QPalette::Text);
}

} // namespace WindowTest
