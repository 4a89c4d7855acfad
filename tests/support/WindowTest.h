// Small helpers for tests that drive the real window offscreen.
#pragma once

#include "app/SerialPanel.h"
#include "app/frmMain.h"
#include "link/RequestEngine.h"
#include "measure/Measurement.h"
#include "ui/CycleTimer.h"
#include "ui/ValueCell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QWidget>
#include <array>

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

// Cell `k` of value group `group0` (0 to 9), and its label.
inline ValueCell* valueCell(const QWidget& window, int group0, int k) {
    return find<ValueCell>(window, QStringLiteral("txtValue%1(%2)").arg(group0 + 1).arg(k));
}
inline QLabel* valueLabel(const QWidget& window, int group0, int k) {
    return find<QLabel>(window, QStringLiteral("lblValue%1(%2)").arg(group0 + 1).arg(k));
}

// Every cell of value group `group0`, and every label, in order.
inline QList<ValueCell*> groupCells(const QWidget& window, int group0) {
    QList<ValueCell*> cells;
    while (auto* c = window.findChild<ValueCell*>(
               QStringLiteral("txtValue%1(%2)").arg(group0 + 1).arg(cells.size())))
        cells << c;
    return cells;
}
inline QList<QLabel*> groupLabels(const QWidget& window, int group0) {
    QList<QLabel*> labels;
    while (auto* l = window.findChild<QLabel*>(
               QStringLiteral("lblValue%1(%2)").arg(group0 + 1).arg(labels.size())))
        labels << l;
    return labels;
}

// The eight byte boxes of the serial number to write.
inline std::array<QLineEdit*, 8> senseBoxes(const QWidget& window) {
    std::array<QLineEdit*, 8> b{};
    for (int i = 0; i < 8; ++i)
        b[i] = find<QLineEdit>(window, QStringLiteral("txtSenseSn(%1)").arg(i));
    return b;
}

// What the state box shows.
inline QString state(const QWidget& w) {
    return find<QPlainTextEdit>(w, QStringLiteral("txtState"))->toPlainText();
}

// The texts of the first `n` cells of value group `group` (1 to 10).
inline QStringList cells(const QWidget& w, int group, int n) {
    QStringList t;
    for (int k = 0; k < n; ++k) t << valueCell(w, group - 1, k)->text();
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
