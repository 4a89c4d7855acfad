/*
 * Gathers the start-up settings from comm.set and ModSet.set. Complaints about both files and the
 * panel's saved server collect in one list and appear in a single warning, after which the serial
 * values go into the panel and the module values are returned. A complaint does not stop start-up.
 */
#include "app/StartupSettings.h"

#include "app/SerialPanel.h"
#include "ui/Dialogs.h"

settings::ModuleSettings StartupSettings::read(QWidget* window, SerialPanel& panel) {
    settings::ModuleSettings module;
    QStringList problems;
    const settings::Record comm = settings::readRecord(
        settings::commPath(), QStringLiteral("comm.set"), settings::commFields);
    problems += comm.problems;
    problems += panel.readSavedServer();

    const settings::Record mod = settings::readRecord(
        settings::modulePath(), QStringLiteral("ModSet.set"), settings::moduleFields);
    // An empty entry leaves the member as ModuleSettings initialised it.
    if (mod.values[0]) module.DeviceAddress = *mod.values[0];
    if (mod.values[1]) module.ChannelCount = *mod.values[1];
    if (mod.values[2]) module.SensorsPerChannel = *mod.values[2];
    if (mod.values[3]) module.ModuleCount = *mod.values[3];
    if (mod.values[4]) module.LineSpeed = *mod.values[4];
    if (mod.values[5]) module.LogInterval = *mod.values[5];
    problems += mod.problems;

    if (!problems.isEmpty())
        Dialogs::message(window,
                         tr("设置文件有误，以下各项未能使用，程序沿用原有值：\n%1")
                             .arg(problems.join(QLatin1Char('\n'))),
                         tr("系统提示"), QMessageBox::Ok, QMessageBox::Warning);

    // With "70000,9600" the port number is refused and the panel keeps the one it had, while the
    // rate still becomes 9600.
    panel.CommPortNumber = comm.values[0].value_or(panel.CommPortNumber);
    panel.BaudRate = comm.values[1].value_or(panel.BaudRate);
    panel.ResponseTimeMs = comm.values[2].value_or(panel.ResponseTimeMs);
    panel.Echo = comm.values[3].value_or(panel.Echo) != 0;
    return module;
}
