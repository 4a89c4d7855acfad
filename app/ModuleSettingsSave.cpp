/*
 * Builds the module-settings panel, fills its boxes from the settings read at start-up, and writes
 * them back as one record when the save button is clicked. A save first runs over every box and
 * shows a message for each bad one, and it writes only if none failed. The log interval goes a
 * second way as well: leaving its box passes a valid value on by signal without a save, and the
 * last value taken is kept in m_logInterval to put back when the box holds something unusable.
 */
#include "app/ModuleSettingsSave.h"

#include "core/NumberText.h"
#include "core/SettingsFiles.h"
#include "core/ShownField.h"
#include "ui/BoxRules.h"
#include "ui/DesignLayout.h"
#include "ui/Dialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace design;

// The boxes are created with placeholder texts and then overwritten from `settings`, so the panel
// must be built before showStartAddress() and the setText() calls run. Setting text from code does
// not emit editingFinished, so filling the boxes sends no logIntervalTaken.
ModuleSettingsSave::ModuleSettingsSave(QWidget* page, const settings::ModuleSettings& settings,
                                       std::function<bool()> lineSpeed, QObject* parent)
    : QObject(parent), m_lineSpeed(std::move(lineSpeed)) {
    QGroupBox* f17 = panel(page, QStringLiteral("Frame17"), tr("模块设置"), 360, 5160, 14655, 3135);
    label(f17, QStringLiteral("lblDoADDress"), tr("默认操作设备地址"), 240, 600);
    txtDoADDress = box(f17, QStringLiteral("txtDoADDress"), QStringLiteral("1"), 1920, 600, 555);
    label(f17, QStringLiteral("lblModuleNum"), tr("模块总数"), 240, 1200);
    txtModuleNum = box(f17, QStringLiteral("txtModuleNum"), QStringLiteral("1"), 1920, 1200);
    label(f17, QStringLiteral("lblModuleNumHint"),
          tr("检测系统中存储的模块总数，本设置表示检测循环中，被检测到的模块总数"), 2640, 1200);
    label(f17, QStringLiteral("lblChnnelNum"), tr("通道数"), 240, 1800);
    txtChnnelNum = box(f17, QStringLiteral("txtChnnelNum"), QStringLiteral("1"), 1920, 1800);
    label(f17, QStringLiteral("lblChnnelNumHint"),
          tr("每个模块包含通道数，KT9100B共10通道，使用几通道，此处可输入几"), 2640, 1800);
    label(f17, QStringLiteral("lblMaxofSensor"), tr("每个通道支持传感器数"), 240, 2400);
    txtMaxofSensor =
        box(f17, QStringLiteral("txtMaxofSensor"), QStringLiteral("40"), 2520, 2400, 675);
    // Free space of the panel: how often the readings log takes a pass.
    label(f17, QStringLiteral("lblLogInterval"), tr("记录间隔"), 3600, 2400);
    txtLogInterval =
        box(f17, QStringLiteral("txtLogInterval"), QStringLiteral("0"), 4680, 2400, 675);
    label(f17, QStringLiteral("lblLogIntervalHint"), tr("秒，读数记录每隔多久记一遍；0 为每遍都记"),
          5460, 2400);
    cmdSaveSet = button(f17, QStringLiteral("cmdSaveSet"), tr("保存设置"), 11640, 2160, 1455, 675);

    showStartAddress(QString::number(settings.DeviceAddress));
    txtChnnelNum->setText(QString::number(settings.ChannelCount));
    txtMaxofSensor->setText(QString::number(settings.SensorsPerChannel));
    txtModuleNum->setText(QString::number(settings.ModuleCount));
    // Kept as the value to fall back on; without it a first bad entry would put 0 in the box
    // instead of the interval in use.
    m_logInterval = settings.LogInterval;
    txtLogInterval->setText(QString::number(m_logInterval));
    // The log interval too takes effect at once, once the box holds one.
    connect(txtLogInterval, &QLineEdit::editingFinished, this, [this] {
        // logInterval() has already told the operator what is wrong when it returns empty, so the
        // other branch only restores the last good number.
        if (const std::optional<int> s = logInterval(txtLogInterval)) {
            m_logInterval = *s;
            emit logIntervalTaken(*s);
        } else {
            txtLogInterval->setText(QString::number(m_logInterval));
        }
    });
    connect(cmdSaveSet, &QPushButton::clicked, this, &ModuleSettingsSave::cmdSaveSet_Click);
}

void ModuleSettingsSave::showStartAddress(const QString& address) {
    txtDoADDress->setText(address);
}

std::optional<int> ModuleSettingsSave::logInterval(QLineEdit* box) {
    const std::optional<double> v = numtext::parseDecimal(box->text().toStdString());
    // The range is tested before floorWhole(), so a huge number never reaches the conversion to an
    // integer. Comparing with the floor then refuses fractions: "5.0" gives 5, while "2.5" floors
    // to 2, differs and is refused. An empty box has no digits and is refused as well.
    if (v && *v >= 0 && *v <= 32767 && *v == double(numtext::floorWhole(*v))) return int(*v);
    Dialogs::message(box->window(),
                     tr("%1的内容“%2”不是 0 到 32767 之间的整数（秒），请检查。")
                         .arg(boxes::describe(box), shown::field(box->text())),
                     QString(), QMessageBox::Ok, QMessageBox::Warning);
    return std::nullopt;
}

void ModuleSettingsSave::cmdSaveSet_Click() {
    QWidget* window = cmdSaveSet->window();
    struct Check {
        QLineEdit* box;
        double min;
        double max;
        const char* rangeMessage;
    };
    // Both limits are inclusive and are compared with the number as typed, before it is floored:
    // 10.5 channels is refused, though its floor would fit, and 2.7 passes and is saved as 2. The
    // messages are only marked for translation here; tr() looks them up when one is shown.
    const Check checks[] = {
        {txtChnnelNum, 1, 10,
         QT_TRANSLATE_NOOP("ModuleSettingsSave", "模块通道数最大为1，最大为10，请检查后再保存")},
        {txtDoADDress, 1, 250,
         QT_TRANSLATE_NOOP("ModuleSettingsSave", "设备地址最小值为1，最大为250，请检查后再保存")},
        {txtMaxofSensor, 1, 160,
         QT_TRANSLATE_NOOP("ModuleSettingsSave",
                           "一个通道最多接传感器数为160，最少为1，请检查后再保存")},
    };
    // Set instead of returning at once, so one click reports every box that needs correcting.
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
    QLineEdit* modulesBox = txtModuleNum;
    // The number is clamped to plus or minus 1e9 before it is floored, which keeps the integer
    // conversion defined for any input. The clamp cannot let a bad value through, since 1e9 is
    // itself far outside 16 bits: 40000 is refused, 12.9 counts as 12.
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
    // Checked along with the others, with its own message. After the return below, `interval` is
    // known to hold a value and is dereferenced freely.
    const std::optional<int> interval = logInterval(txtLogInterval);
    failed = failed || !interval;
    if (failed) return;

    // Dereferences the parse result without a test, which holds only because every box it is used
    // on has passed the checks above.
    auto whole = [](const QLineEdit* b) {
        return numtext::floorWhole(*numtext::parseDecimal(b->text().toStdString()));
    };
    // Earlier versions read the first four fields; a fifth is written only
    // when the line-speed setting is on, so the file stays as it was without.
    QList<long long> record{whole(txtDoADDress), whole(txtChnnelNum), whole(txtMaxofSensor),
                            whole(modulesBox)};
    // An empty std::function counts as off; calling it untested would throw.
    const bool lineSpeed = m_lineSpeed && m_lineSpeed();
    // The log interval after it, only when not 0.
    if (lineSpeed || *interval != 0) record << (lineSpeed ? 1 : 0);
    // Fields are known by position, so a log interval needs the line-speed field before it even
    // when that is off. An interval of 30 with line speed off gives 1, 10, 40, 1, 0, 30; with
    // interval 0 and line speed off the record stops after four fields.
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
