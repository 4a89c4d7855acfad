// "保存设置" on page "仪器设置": the module defaults into ModSet.set, used
// from the next start on.
#pragma once

#include <QObject>

class QCheckBox;
class QLineEdit;
class QPushButton;

struct ModuleSettingsControls {
    // Address, module count, channels, sensors per channel.
    QLineEdit *txtDoADDress{}, *txtModuleNum{}, *txtChnnelNum{}, *txtMaxofSensor{};
    QPushButton* cmdSaveSet{};
    QCheckBox* chkLineSpeed{}; // saved after the four fields, when ticked
};

class ModuleSettingsSave : public QObject {
    Q_OBJECT
  public:
    explicit ModuleSettingsSave(const ModuleSettingsControls& controls, QObject* parent = nullptr);

    void cmdSaveSet_Click();

  private:
    ModuleSettingsControls m_c;
};
