// "保存设置" on page "仪器设置": the module defaults into ModSet.set, used
// from the next start on.
#pragma once

#include "core/SettingsFiles.h"

#include <QObject>
#include <functional>
#include <optional>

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
    // The default address and module count boxes, which the pass over
    // every module starts from.
    const QLineEdit* addressBox() const { return txtDoADDress; }
    const QLineEdit* moduleCountBox() const { return txtModuleNum; }

    void cmdSaveSet_Click();

    // The log interval box's seconds, 0 to 32767; empty, after a message
    // naming the box and what it holds, when it holds anything else.
    static std::optional<int> logInterval(QLineEdit* box);

  signals:
    // The log interval box holds new seconds: they take effect at once.
    void logIntervalTaken(int seconds);

  private:
    // Address, module count, channels, sensors per channel.
    QLineEdit *txtDoADDress{}, *txtModuleNum{}, *txtChnnelNum{}, *txtMaxofSensor{};
    QLineEdit* txtLogInterval{}; // seconds, saved after the line speed when not 0
    QPushButton* cmdSaveSet{};
    std::function<bool()> m_lineSpeed;
    int m_logInterval = 0; // the seconds last taken
};
