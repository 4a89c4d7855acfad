/*
 * Chooses which module addresses are walked, either those of the last scan or a range of first
 * address and count, and gives the same list to the measurement and to the module box. A tick of
 * the check box validates the range, then lists the modules, then switches the measurement over.
 * The module box and the overview window both ask the measurement to show a module, and its
 * shownModuleChanged brings the box's selection back in line.
 */
#include "measure/ModuleList.h"

#include "core/NumberText.h"
#include "core/ShownField.h"
#include "link/Port.h"
#include "measure/Measurement.h"
#include "measure/ModulesWindow.h"
#include "ui/BoxRules.h"
#include "ui/Dialogs.h"
#include "ui/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

ModuleList::ModuleList(const ModuleListControls& controls, Measurement& measurement,
                       const Port& line, int firstAddress, int count, QObject* parent)
    : QObject(parent), m_c(controls), m_measurement(measurement), m_line(line),
      m_first(firstAddress), m_count(count) {
    connect(m_c.chkAllModules, &QCheckBox::toggled, this, &ModuleList::allModulesTicked);
    // activated fires for the operator's own choice only, so the setCurrentIndex calls in this
    // class do not come back here as another showModule.
    connect(m_c.cboModule, &QComboBox::activated, this, [this](int index) {
        m_measurement.showModule(m_c.cboModule->itemData(index).toInt());
    });
    connect(&m_measurement, &Measurement::shownModuleChanged, this, [this](int address) {
        const int index = m_c.cboModule->findData(address);
        if (index >= 0) m_c.cboModule->setCurrentIndex(index);
    });
    connect(m_c.cmdModules, &QPushButton::clicked, this, &ModuleList::openOverview);
    listModules();
}

// A scan that found modules takes precedence from then on: m_scanned is not emptied again, so a
// later tick no longer reads the boxes.
void ModuleList::useScanned(const QList<int>& addresses) {
    if (addresses.isEmpty()) return;
    m_scanned = addresses;
    listModules();
}

void ModuleList::setWalkBoxes(const QLineEdit* first, const QLineEdit* count) {
    m_firstBox = first;
    m_countBox = count;
}

void ModuleList::allModulesTicked(bool on) {
    if (on && m_scanned.isEmpty()) {
        // The addresses the module settings' boxes give as the walk starts,
        // the first and the count.
        QString problem;
        // Without a box the value already held serves. Only the first unreadable box is named, and
        // the 0 returned for it goes unused because the problem is tested before the ranges.
        const auto whole = [&problem](const QLineEdit* box, int otherwise) -> long long {
            if (!box) return otherwise;
            const std::optional<double> v = numtext::parseDecimal(box->text().toStdString());
            if (v && std::abs(*v) < 1e9) return numtext::floorWhole(*v);
            if (problem.isEmpty())
                problem = tr("%1的内容“%2”不是数字，巡检全部模块未开始。")
                              .arg(boxes::describe(box), shown::field(box->text()));
            return 0;
        };
        // The last address is first + count - 1: 240 with 8 modules ends at 247 and passes, 240
        // with 9 ends at 248 and is refused.
        const long long first = whole(m_firstBox, m_first), count = whole(m_countBox, m_count);
        if (!problem.isEmpty()) {
            // named above
        } else if (count < 1) {
            problem = tr("“模块总数”为 %1：巡检全部模块至少要有 1 个模块。"
                         "请在“仪器设置”页修改“模块总数”，或先搜索模块。")
                          .arg(count);
        } else if (first < 1 || first + count - 1 > 247) {
            problem = tr("“设备地址”%1 起的 %2 个模块超出地址 1 到 247。"
                         "请在“仪器设置”页修改“设备地址”或“模块总数”，或先搜索模块。")
                          .arg(first)
                          .arg(count);
        }
        if (problem.isEmpty()) {
            m_first = int(first);
            m_count = int(count);
        } else {
            // Unticking emits toggled(false), so this method runs again with on false and turns
            // the mode off before the message box opens. m_first and m_count keep their earlier
            // values.
            m_c.chkAllModules->setChecked(false);
            Dialogs::message(m_c.chkAllModules->window(), problem, tr("系统提示"), QMessageBox::Ok,
                             QMessageBox::Warning);
            return;
        }
    }
    listModules();
    m_measurement.setAllModules(on);
    m_c.cboModule->setEnabled(on);
}

void ModuleList::listModules() {
    QList<int> modules = m_scanned;
    QString source =
        tr("模块列表：搜索所得，%1 个（%2 bps）").arg(m_scanned.size()).arg(m_line.baudRate());
    if (modules.isEmpty()) {
        // The constructor's values reach this loop without the check made on a tick, so addresses
        // outside the range are dropped here: 245 with 5 modules lists 245, 246 and 247.
        for (int a = m_first; a < m_first + m_count; ++a)
            if (a >= 1 && a <= 247) modules << a;
        source = tr("模块列表：模块设置所给，地址 %1 起 %2 个").arg(m_first).arg(m_count);
    }
    m_measurement.setModuleList(modules, source);
    m_c.cboModule->clear();
    for (int a : modules) m_c.cboModule->addItem(QString::number(a), a);
    // clear() has lost the selection, so the module shown is looked up again; if it is not in the
    // list, the box stays on its first item.
    const int shown = m_c.cboModule->findData(m_measurement.shownModule());
    if (shown >= 0) m_c.cboModule->setCurrentIndex(shown);
}

void ModuleList::openOverview() {
    QWidget* main = m_c.cmdModules->window();
    // The QPointer turns null if the window is destroyed, and the next click then builds and
    // connects a new one.
    if (!m_overview) {
        m_overview = new ModulesWindow(m_measurement.moduleReadings(), main);
        connect(m_overview, &ModulesWindow::showModule, this, [this](int address) {
            m_measurement.showModule(address);
            if (!m_c.chkAllModules->isChecked()) m_c.chkAllModules->setChecked(true);
        });
        connect(&m_measurement, &Measurement::modulesChanged, m_overview, &ModulesWindow::refresh);
    }
    placement::bringUp(m_overview, main);
}
