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
class QLineEdit;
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
    // The boxes of the first address and the module count the walk takes
    // when "巡检全部模块" is ticked (what is saved serves the next start).
    void setWalkBoxes(const QLineEdit* first, const QLineEdit* count);

  private:
    void allModulesTicked(bool on);
    void listModules();
    void openOverview();

    ModuleListControls m_c;
    Measurement& m_measurement;
    const Port& m_line;
    // The walk's first address and module count: the module settings' at
    // start, the boxes' from the moment "巡检全部模块" is ticked.
    int m_first, m_count;
    const QLineEdit *m_firstBox = nullptr, *m_countBox = nullptr;
    QList<int> m_scanned;
    QPointer<ModulesWindow> m_overview; // made when first opened
};
