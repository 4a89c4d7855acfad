// "保存设置" on page "仪器设置": the module defaults into ModSet.set, used
// from the next start on.
#pragma once

#include <QObject>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

struct ModuleSettingsControls {
    // Address, module count, channels, sensors per channel.
    QLineEdit *txtDoADDress{}, *txtModuleNum{}, *txtChnnelNum{}, *txtMaxofSensor{};
    QPushButton* cmdSaveSet{};
    QCheckBox* chkLineSpeed{}; // saved after the four fields, when ticked
    QLineEdit* txtLogInterval{}; // seconds, saved after the line speed when not 0
};

class ModuleSettingsSave : public QObject {
    Q_OBJECT
  public:
    explicit ModuleSettingsSave(const ModuleSettingsControls& controls, QObject* parent = nullptr);

    void cmdSaveSet_Click();

    // The log interval box's seconds, 0 to 32767; empty, after a message
    // naming the box and what it holds, when it holds anything else.
    static std::optional<int> logInterval(QLineEdit* box);

  private:
    ModuleSettingsControls m_c;
};
