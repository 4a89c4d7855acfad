// The serial panel's controls at their design places on page "仪器设置".
#include "app/SerialPanel.h"

#include "app/PortList.h"
#include "ui/DesignLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace design;

SerialPanelControls SerialPanel::buildPanel(QWidget* page) {
    SerialPanelControls c;
    QGroupBox* f5 = panel(page, QStringLiteral("Frame5"), tr("串口设置"), 360, 600, 14655, 1215);
    label(f5, QStringLiteral("lblCombo1"), tr("串口号"), 240, 360);
    c.Combo1 = new PortList(f5);
    c.Combo1->setObjectName(QStringLiteral("Combo1"));
    c.Combo1->setEditable(true);
    c.Combo1->setInsertPolicy(QComboBox::NoInsert);
    // Wide enough for a typed server: tcp://192.168.1.20:4001.
    c.Combo1->setGeometry(twipRect(1080, 360, 2535, 315));
    for (int n = 1; n <= kComPorts; ++n) {
        c.Combo1->addItem(QStringLiteral("COM%1").arg(n));
        c.Combo1->setItemData(n - 1, deviceForPort(n), Qt::ToolTipRole);
    }
    // Each entry names the device it stands for, those that exist in bold.
    // Asking the system of its ports takes a while: once the window has
    // been painted for the first time, or after a second when it is not
    // shown at all.
    afterFirstPaint(page->window(), c.Combo1, [combo = c.Combo1] {
        QFont existing = combo->font();
        existing.setBold(true);
        for (const PortDescription& port : describePorts(kComPorts)) {
            combo->setItemData(port.number - 1, portToolTip(port), Qt::ToolTipRole);
            if (port.exists) combo->setItemData(port.number - 1, existing, Qt::FontRole);
        }
    });
    label(f5, QStringLiteral("lblCombo2"), tr("波特率"), 6120, 360);
    c.Combo2 = new QComboBox(f5);
    c.Combo2->setObjectName(QStringLiteral("Combo2"));
    c.Combo2->setEditable(true);
    c.Combo2->setInsertPolicy(QComboBox::NoInsert);
    c.Combo2->setGeometry(twipRect(7080, 360, 1095, 315));
    c.Combo2->addItems({QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("14400"),
                        QStringLiteral("19200")});
    // A list's selection follows the operator's picks and, for typed text,
    // the entry that text names exactly (none when it names none).
    for (QComboBox* combo : {c.Combo1, c.Combo2}) {
        combo->setProperty("listIndex", -1);
        connect(combo, &QComboBox::currentIndexChanged, combo,
                [combo](int i) { combo->setProperty("listIndex", i); });
        connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [combo](const QString& text) {
            combo->setProperty("listIndex",
                               combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        });
    }
    // Free space between the two lists: how long a module has to answer,
    // and the echo of half-duplex RS-485 adapters.
    label(f5, QStringLiteral("lblTimeout"), tr("应答超时"), 3960, 360);
    c.txtTimeout = box(f5, QStringLiteral("txtTimeout"), QStringLiteral("3000"), 4800, 345, 615,
                       Qt::AlignHCenter, 300);
    label(f5, QStringLiteral("lblTimeoutUnit"), tr("毫秒"), 5460, 360);
    c.chkEcho = new QCheckBox(tr("RS-485 回显"), f5);
    c.chkEcho->setObjectName(QStringLiteral("chkEcho"));
    c.chkEcho->setGeometry(twipRect(3960, 750, 1800, 315));
    c.Combo1->setCurrentIndex(-1);
    c.Combo1->setEditText(QStringLiteral("COM4"));
    c.Combo2->setCurrentIndex(-1);
    c.Combo2->setEditText(QStringLiteral("9600"));
    c.cmdOpenComm = button(f5, QStringLiteral("cmdOpenComm"), tr("打开端口"), 9120, 480, 1095, 375);
    c.cmdCloseComm =
        button(f5, QStringLiteral("cmdCloseComm"), tr("关闭端口"), 10560, 480, 1095, 375);
    c.cmdCom = button(f5, QStringLiteral("cmdCom"), tr("保存设置"), 12120, 360, 1335, 375);
    return c;
}

QList<QWidget*> SerialPanel::senders() const {
    return {m_c.Combo1, m_c.Combo2, m_c.cmdOpenComm, m_c.cmdCloseComm, m_c.cmdCom};
}
