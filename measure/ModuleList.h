// The modules the pass over every module walks: those the last bus scan
// found at the port's rate, else those the module settings give; "巡检全部
// 模块" checks them when ticked, the module list picks the one the grid
// shows, and "模块总览" opens the overview of them.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class Measurement;
class ModulesWindow;
class Port;
class QCheckBox;
class QComboBox;
class QPushButton;
class QWidget;

struct ModuleListControls {
    QCheckBox* chkAllModules{};
    QComboBox* cboModule{};
    QPushButton* cmdModules{};
};

class ModuleList : public QObject {
    Q_OBJECT
  public:
    // `firstAddress` and `count` are the module settings'; `line`'s rate is
    // the one a scan's modules are listed at.
    ModuleList(const ModuleListControls& controls, Measurement& measurement, const Port& line,
               int firstAddress, int count, QObject* parent = nullptr);

    // The modules a scan found at the port's rate, in order; none leaves the
    // list as it is.
    void useScanned(const QList<int>& addresses);

  private:
    void allModulesTicked(bool on);
    void listModules();
    void openOverview();

    ModuleListControls m_c;
    Measurement& m_measurement;
    const Port& m_line;
    const int m_first, m_count;
    QList<int> m_scanned;
    QPointer<ModulesWindow> m_overview; // made when first opened
};
