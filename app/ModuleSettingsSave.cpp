#include "app/ModuleSettingsSave.h"

#include "core/NumberText.h"
#include "core/SettingsFiles.h"
#include "core/ShownField.h"
#include "ui/BoxRules.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

ModuleSettingsSave::ModuleSettingsSave(const ModuleSettingsControls& controls, QObject* parent)
    : QObject(parent), m_c(controls) {
    connect(m_c.cmdSaveSet, &QPushButton::clicked, this, &ModuleSettingsSave::cmdSaveSet_Click);
}

std::optional<int> ModuleSettingsSave::logInterval(QLineEdit* box) {
    const std::optional<double> v = numtext::parseDecimal(box->text().toStdString());
    if (v && *v >= 0 && *v <= 32767 && *v == double(numtext::floorWhole(*v))) return int(*v);
    Dialogs::message(box->window(),
                     tr("%1的内容“%2”不是 0 到 32767 之间的整数（秒），请检查。")
                         .arg(boxes::describe(box), shown::field(box->text())),
                     QString(), QMessageBox::Ok, QMessageBox::Warning);
    return std::nullopt;
}

void ModuleSettingsSave::cmdSaveSet_Click() {
    QWidget* window = m_c.cmdSaveSet->window();
    struct Check {
        QLineEdit* box;
        double min;
        double max;
        const char* rangeMessage;
    };
    const Check checks[] = {
        {m_c.txtChnnelNum, 1, 10,
         QT_TRANSLATE_NOOP("ModuleSettingsSave", "模块通道数最大为1，最大为10，请检查后再保存")},
        {m_c.txtDoADDress, 1, 250,
         QT_TRANSLATE_NOOP("ModuleSettingsSave", "设备地址最小值为1，最大为250，请检查后再保存")},
        {m_c.txtMaxofSensor, 1, 160,
         QT_TRANSLATE_NOOP("ModuleSettingsSave",
                           "一个通道最多接传感器数为160，最少为1，请检查后再保存")},
    };
    bool failed = false;
    for (const Check& c : checks) {
        const std::optional<double> v = numtext::parseDecimal(c.box->text().toStdString());
        if (!v) {
            Dialogs::message(window, tr("%1的内容“%2”不是数字，请检查后再保存")
                                         .arg(boxes::describe(c.box), shown::field(c.box->text())));
            failed = true;
        } else if (*v < c.min || *v > c.max) {
            Dialogs::message(window, tr(c.rangeMessage));
            failed = true;
        }
    }
    // The module count has no range of its own, but the next start reads it
    // as a signed 16-bit number: a value it could not read is refused here.
    QLineEdit* modulesBox = m_c.txtModuleNum;
    const std::optional<double> modules = numtext::parseDecimal(modulesBox->text().toStdString());
    if (!modules) {
        Dialogs::message(window,
                         tr("%1的内容“%2”不是数字，请检查后再保存")
                             .arg(boxes::describe(modulesBox), shown::field(modulesBox->text())));
        failed = true;
    } else if (!numtext::fitsInt16(numtext::floorWhole(std::max(-1e9, std::min(1e9, *modules))))) {
        Dialogs::message(window,
                         tr("%1的值 %2 超出 -32768 到 32767，请检查后再保存")
                             .arg(boxes::describe(modulesBox), shown::field(modulesBox->text())));
        failed = true;
    }
    std::optional<int> interval = 0;
    if (m_c.txtLogInterval) {
        interval = logInterval(m_c.txtLogInterval);
        failed = failed || !interval;
    }
    if (failed) return;

    auto whole = [](const QLineEdit* b) {
        return numtext::floorWhole(*numtext::parseDecimal(b->text().toStdString()));
    };
    // Earlier versions read the first four fields; a fifth is written only
    // when the line-speed setting is on, so the file stays as it was without.
    QList<long long> record{whole(m_c.txtDoADDress), whole(m_c.txtChnnelNum),
                            whole(m_c.txtMaxofSensor), whole(modulesBox)};
    const bool lineSpeed = m_c.chkLineSpeed && m_c.chkLineSpeed->isChecked();
    // The log interval after it, only when not 0.
    if (lineSpeed || *interval != 0) record << (lineSpeed ? 1 : 0);
    if (*interval != 0) record << *interval;
    QString error;
    if (!settings::writeRecord(settings::modulePath(), record, &error)) {
        Dialogs::message(window, tr("模块设置无法保存到 ModSet.set：%1").arg(error), tr("系统提示"),
                         QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    // The running tool keeps what it read at start; the walk over the
    // modules takes the boxes as it starts.
    Dialogs::message(window,
                     tr("设备初始设置保存成功") + QLatin1Char('\n') +
                         tr("保存的设置在下次启动时生效；“巡检全部模块”勾选时即取用“设备地址”"
                            "和“模块总数”框中的值。"),
                     tr("系统提示"));
}
