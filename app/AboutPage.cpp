#include "app/AboutPage.h"

#include "app/BuildInfo.h"
#include "app/Language.h"
#include "core/SettingsFiles.h"
#include "ui/DesignLayout.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPainter>

using namespace design;

namespace {

QPixmap logo(int w, int h) {
    QPixmap pm(w, h);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 90, 170));
    p.drawRoundedRect(QRectF(4, 4, h - 8, h - 8), 10, 10);
    p.setPen(QPen(Qt::white, 4));
    p.drawLine(QPointF(h * 0.5, h * 0.2), QPointF(h * 0.5, h * 0.62));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(h * 0.5, h * 0.7), h * 0.1, h * 0.1);
    QFont f = p.font();
    f.setPixelSize(int(h * 0.55));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 90, 170));
    p.drawText(QRect(h, 0, w - h, h), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral(" KT9100"));
    return pm;
}

} // namespace

AboutPage::AboutPage(QWidget* page, QObject* parent) : QObject(parent) {
    QFont song(QStringLiteral("SimSun"));
    song.setPointSizeF(14.25);
    auto* picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("picLogo"));
    picture->setGeometry(twipRect(3120, 3840, 6375, 1215));
    // Drawing the logo's text costs a tenth of start-up and the page is not
    // the first in view: drawn once the window is first painted.
    afterFirstPaint(page->window(), picture,
                    [picture] { picture->setPixmap(logo(picture->width(), picture->height())); });
    auto* about = label(page, QStringLiteral("lblAbout"),
                        tr("本软件配合KT9100B多通道温度采集模块使用。软件基于标准MODBUS-RTU协议，"
                           "也可用于其他采用该协议的模块和仪表。"),
                        3240, 2040, 9975, 1335);
    about->setWordWrap(true);
    about->setFont(song);
    // The maker's lines: the homepage and the service number as the build
    // gives them.
    const QString homepage = QString::fromUtf8(buildinfo::kHomepage);
    const QString phone = QString::fromUtf8(buildinfo::kServicePhone);
    const QString link = QStringLiteral("<a href=\"%1\">%1</a>").arg(homepage.toHtmlEscaped());
    const QString lines[] = {tr("网址：%1").arg(link),
                             phone.isEmpty() ? tr("电话：请经项目主页联系")
                                             : tr("电话：%1").arg(phone),
                             tr("KT9100工具项目组 版权所有"), QStringLiteral("2026-2027")};
    const double tops[] = {5760, 6180, 6660, 7140};
    for (int i = 0; i < 4; ++i) {
        QLabel* l = label(page, QStringLiteral("lblMaker%1").arg(i), lines[i], 3120, tops[i]);
        l->setFont(song);
        l->adjustSize();
    }
    auto* web = page->findChild<QLabel*>(QStringLiteral("lblMaker0"));
    web->setTextFormat(Qt::RichText);
    web->setOpenExternalLinks(true);
    web->setTextInteractionFlags(Qt::TextBrowserInteraction);
    web->adjustSize();
    // The version beside the logo.
    QLabel* version = label(page, QStringLiteral("lblVersion"),
                            tr("版本 %1").arg(QString::fromUtf8(buildinfo::kVersion)), 9720, 4200);
    version->setFont(song);
    version->adjustSize();
    // Where the settings files, txt/ and logs/ of this start live.
    QLabel* folder =
        label(page, QStringLiteral("lblProgramFolder"),
              tr("程序文件夹：%1").arg(QDir::toNativeSeparators(settings::programFolder())), 3120,
              7620, 9975, 255);
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Free space below the maker's lines: the interface's language. The
    // entries are the languages' own names, the same in either language.
    QLabel* lblLanguage = label(page, QStringLiteral("lblLanguage"), tr("语言："), 3120, 8235);
    lblLanguage->setFont(song);
    lblLanguage->adjustSize();
    cboLanguage = new QComboBox(page);
    cboLanguage->setObjectName(QStringLiteral("cboLanguage"));
    cboLanguage->setFont(song);
    cboLanguage->setGeometry(twipRect(4920, 8160, 1800, 450));
    cboLanguage->addItem(QStringLiteral("中文"), QStringLiteral("zh"));
    cboLanguage->addItem(QStringLiteral("English"), QStringLiteral("en"));
    cboLanguage->setToolTip(tr("界面语言，下次启动时生效"));
    m_language = installedLanguage();
    cboLanguage->setCurrentIndex(cboLanguage->findData(m_language));
    connect(cboLanguage, &QComboBox::activated, this, &AboutPage::languageChosen);
}

void AboutPage::languageChosen(int index) {
    const QString lang = cboLanguage->itemData(index).toString();
    if (lang == m_language) return;
    QString error;
    if (!rememberLanguage(lang, &error)) {
        // Not kept: the list shows what the next start takes.
        cboLanguage->setCurrentIndex(cboLanguage->findData(m_language));
        Dialogs::message(cboLanguage->window(),
                         tr("界面语言的选择无法保存到 %1：%2")
                             .arg(QDir::toNativeSeparators(languageFile()), error),
                         tr("系统提示"), QMessageBox::Ok, QMessageBox::Warning);
        return;
    }
    m_language = lang;
    // Said in the language the window is in now.
    Dialogs::message(cboLanguage->window(),
                     tr("下次启动时，界面语言为“%1”。").arg(cboLanguage->itemText(index)),
                     tr("系统提示"));
}
