// "保存设置" on page "仪器设置": the module defaults into ModSet.set, used
// from the next start on.
#pragma once

#include "core/SettingsFiles.h"

#include <QObject>
#include <functional>

class QLineEdit;
class QPushButton;
class QWidget;

class ModuleSettingsSave : public QObject {
    Q_OBJECT
  public:
    // Builds its panel on `page`, showing the settings read at start-up;
    // `lineSpeed` says whether the cycles go at the line's pace, saved
    // after the four fields when on.
    ModuleSettingsSave(QWidget* page, const settings::ModuleSettings& settings,
                       std::function<bool()> lineSpeed, QObject* parent = nullptr);

    // The module settings' address, in the default address box.
    void showStartAddress(const QString& address);

    void cmdSaveSet_Click();

  private:
    // Address, module count, channels, sensors per channel.
    QLineEdit *txtDoADDress{}, *txtModuleNum{}, *txtChnnelNum{}, *txtMaxofSensor{};
    QPushButton* cmdSaveSet{};
    std::function<bool()> m_lineSpeed;
};
