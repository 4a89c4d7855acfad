// The main window in English: no Chinese left on any page or in the traffic
// monitor, and no text cut off by its control; in Chinese the source texts.
// The language choice on the about page, kept for the next start.
#include "EnglishWalk.h"
#include "FakeWindow.h"
#include "ProgramFolder.h"
#include "WindowTest.h"

#include "app/TrafficWindow.h"
#include "app/Language.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <functional>

using namespace WindowTest;

namespace {

// Drives a main window on a fake line and inspects its texts in both languages. walkEverything()
// brings each state worth seeing to the screen and collects what a walk function reports, and one
// test feeds that walk controls with known faults. The tests share the installed language, the
// language file and the list of intercepted dialogs. init() resets the last two, and a test that
// builds a main window installs its language first. Dialogs are taken from the list as they are
// read, so a test empties it before the action whose message it wants.
const QString kLanguageFile = QStringLiteral("language.set");

// Every page in turn, the service panels shown, and the traffic monitor
// after a reading, so that the state box, the port's state and the monitor's
// rows hold what a working window shows.
QStringList walkEverything(FakeWindow& f,
                           QStringList (*walk)(const QWidget*) = untranslatedOrClipped) {
    frmMain& w = *f.window;
    w.show();
    // Returned as a finding, so the calling test fails with a reason instead of passing on a
    // window that was never laid out.
    if (!QTest::qWaitForWindowExposed(&w)) return {QStringLiteral("window not shown")};
    // Ticked before the walk, as the service panels would otherwise stay out of sight and go
    // unchecked.
    WindowTest::find<QCheckBox>(w, QStringLiteral("chkService"))->setChecked(true);
    WindowTest::find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(0);
    WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
    f.settle();
    QStringList findings;
    // The count is asked of the tab widget, so a page added later is walked too.
    for (int page = 0; page < WindowTest::find<QTabWidget>(w, QStringLiteral("SSTab1"))->count();
         ++page) {
        WindowTest::find<QTabWidget>(w, QStringLiteral("SSTab1"))->setCurrentIndex(page);
        findings += walk(&w);
    }
    WindowTest::find<QPushButton>(w, QStringLiteral("cmdTraffic"))->click();
    // The monitor is looked up after the click that shows it, and must be on screen before its
    // texts are measured.
    if (!WindowTest::find<TrafficWindow>(w, QStringLiteral("frmTraffic")) ||
        !QTest::qWaitForWindowExposed(
            WindowTest::find<TrafficWindow>(w, QStringLiteral("frmTraffic"))))
        return findings << QStringLiteral("traffic monitor not shown");
    findings += walk(WindowTest::find<TrafficWindow>(w, QStringLiteral("frmTraffic")));
    // The port's state while a pulled adapter is awaited: the longest.
    f.line.hangUp(QStringLiteral("gone"));
    findings += walk(&w);
    // The main window is walked once for each page and once more after the hang-up, so a fault
    // outside the pages would be listed several times.
    findings.removeDuplicates();
    return findings;
}

// Picks an entry as a user would. setCurrentIndex() alone does not emit activated(), which Qt
// keeps for choices made by the user, so it is emitted by hand. A missing entry is recorded as a
// failure, but QVERIFY2 leaves only this helper, not the test that called it.
void choose(QComboBox* combo, const QString& entry) {
    const int index = combo->findText(entry);
    QVERIFY2(index >= 0, qPrintable(entry));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

} // namespace

class TestEnglish : public QObject {
    Q_OBJECT

  private slots:
    // Messages are collected for takeShown() to read, as a real dialog would wait for a click that
    // no one makes.
    void initTestCase() { Dialogs::interceptForTests(); }
    void init() {
        // Removes the directory that aChoiceThatCannotBeKeptIsReported() puts in the file's place,
        // should that test have failed before its own clean-up. It must go before put(), which
        // could not write a file there. An ordinary file is not touched by rmdir().
        QDir().rmdir(ProgramFolder::path(kLanguageFile));
        ProgramFolder::put(kLanguageFile, QByteArray());
        // Throws away messages left by the test before, which would otherwise be counted in this
        // one.
        Dialogs::takeShown();
    }
    // The installed language belongs to the whole process, so it is set back at the end.
    void cleanupTestCase() { installLanguage(QStringLiteral("zh")); }

    void everyControlIsEnglishAndFits() {
        QVERIFY(installLanguage(QStringLiteral("en")));
        // Ten channels: the narrowest value groups (in one column of cells).
        FakeWindow f("1,10,20,1\r\n");
        // Building the window must raise no message; one about the settings would mean that the
        // walk sees another setup than intended.
        QVERIFY(Dialogs::takeShown().isEmpty());
        const QStringList findings = walkEverything(f);
        // Each finding gets a line of its own in the log, and the failure message gives just their
        // number.
        for (const QString& finding : findings) qInfo("%s", qPrintable(finding));
        QVERIFY2(findings.isEmpty(),
                 qPrintable(QStringLiteral("%1 findings, listed above").arg(findings.size())));
    }

    // Every caption whole in both languages, at the design size and at the
    // smallest the window allows.
    void everyCaptionIsWholeInBothLanguages_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size"); // empty: the design size
        // A default QSize is invalid, which the test takes as leave not to resize. English at the
        // design size has no row, since everyControlIsEnglishAndFits() covers it.
        QTest::newRow("Chinese, design size") << "zh" << QSize();
        QTest::newRow("Chinese, 1024 x 700") << "zh" << QSize(1024, 700);
        QTest::newRow("English, 1024 x 700") << "en" << QSize(1024, 700);
    }
    void everyCaptionIsWholeInBothLanguages() {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QVERIFY(installLanguage(language));
        FakeWindow f("1,10,20,1\r\n");
        QVERIFY(Dialogs::takeShown().isEmpty());
        if (size.isValid()) f.window->resize(size);
        // In Chinese only clipping is looked for: the other walk would report the source texts
        // themselves as untranslated.
        const QStringList findings = walkEverything(
            f, language == QLatin1String("en") ? untranslatedOrClipped : clippedTexts);
        for (const QString& finding : findings) qInfo("%s", qPrintable(finding));
        QVERIFY2(findings.isEmpty(),
                 qPrintable(QStringLiteral("%1 findings, listed above").arg(findings.size())));
    }

    // The walk itself: each fault it looks for, on a control made to have
    // it, and the same control without it.
    void theWalkFindsEachFault() {
        // make puts one control on the widget it is given, and found says whether the walk must
        // report it. The rows marked false guard against a walk that reports everything.
        const struct {
            const char* what;
            std::function<void(QWidget*)> make;
            bool found;
        } cases[] = {
            {"Chinese label", [](QWidget* p) { new QLabel(QStringLiteral("通道号"), p); }, true},
            {"English label", [](QWidget* p) { new QLabel(QStringLiteral("Channel"), p); }, false},
            {"Chinese tool tip",
             [](QWidget* p) { (new QLabel(QStringLiteral("Ch."), p))->setToolTip("通道"); }, true},
            {"Chinese punctuation", [](QWidget* p) { new QLabel(QStringLiteral("Address："), p); },
             true},
            {"narrow button",
             [](QWidget* p) {
                 (new QPushButton(QStringLiteral("Open the port"), p))->setGeometry(0, 0, 40, 30);
             },
             true},
            {"button that fits",
             [](QWidget* p) {
                 (new QPushButton(QStringLiteral("Open"), p))->setGeometry(0, 0, 60, 30);
             },
             false},
            {"narrow check box",
             [](QWidget* p) {
                 (new QCheckBox(QStringLiteral("All modules"), p))->setGeometry(0, 0, 50, 20);
             },
             true},
            {"narrow label",
             [](QWidget* p) {
                 (new QLabel(QStringLiteral("Sensors per channel"), p))->setGeometry(0, 0, 40, 17);
             },
             true},
            {"label under a box",
             [](QWidget* p) {
                 // The box covers x from 40 to 69 and hides part of the words, which begin at the
                 // left edge.
                 new QLabel(QStringLiteral("Default address"), p);
                 (new QLineEdit(p))->setGeometry(40, 0, 30, 18);
             },
             true},
            {"boxes in a label's gaps",
             [](QWidget* p) {
                 // Four em spaces and an en space leave a gap of four and a half ems, which grows
                 // with the font. The box, 33 pixels wide from x = 40, lies within it and hides no
                 // word.
                 new QLabel(QStringLiteral("From\u2003\u2003\u2003\u2003\u2002to"), p);
                 (new QLineEdit(p))->setGeometry(40, 0, 33, 18);
             },
             false},
            {"box over a label's second word",
             [](QWidget* p) {
                 // The same box as in the row before, but two ordinary spaces are far narrower
                 // than 33 pixels, so it covers the "to".
                 new QLabel(QStringLiteral("From  to"), p);
                 (new QLineEdit(p))->setGeometry(40, 0, 33, 18);
             },
             true},
            {"label out of its parent",
             [](QWidget* p) {
                 (new QLabel(QStringLiteral("A long text"), p))->move(p->width() - 10, 0);
             },
             true},
            {"wrapped label too short",
             [](QWidget* p) {
                 // At 80 pixels wide this sentence wraps to several lines, of which a height of 20
                 // shows about one. The width alone would not tell, because each line fits it.
                 auto* l = new QLabel(QStringLiteral("This software works with the module and "
                                                     "with other instruments too."),
                                      p);
                 l->setWordWrap(true);
                 l->setGeometry(0, 0, 80, 20);
             },
             true},
            {"group title too long",
             [](QWidget* p) {
                 (new QGroupBox(QStringLiteral("Batch import of serial numbers"), p))
                     ->setGeometry(0, 0, 60, 40);
             },
             true},
            {"Chinese in a box: data", [](QWidget* p) { new QLineEdit(QStringLiteral("数据"), p); },
             false},
            {"Chinese list entry",
             [](QWidget* p) { (new QComboBox(p))->addItem(QStringLiteral("最近10分钟")); }, true},
            {"list entry too wide",
             [](QWidget* p) {
                 // The first entry added to an empty list becomes the current one, so its text
                 // also has to fit the closed box, 60 pixels wide.
                 auto* c = new QComboBox(p);
                 c->addItem(QStringLiteral("The last ten minutes"));
                 c->setGeometry(0, 0, 60, 22);
             },
             true},
            {"language names",
             [](QWidget* p) {
                 // A Chinese entry is a fault in the row "Chinese list entry" but not here. This
                 // list bears the object name of the window's own language list, where each
                 // language is written in its own script.
                 auto* c = new QComboBox(p);
                 c->setObjectName(QStringLiteral("cboLanguage"));
                 c->addItems({QStringLiteral("中文"), QStringLiteral("English")});
                 c->setGeometry(0, 0, 120, 22);
             },
             false},
            {"Chinese tab",
             [](QWidget* p) {
                 auto* t = new QTabWidget(p);
                 t->addTab(new QWidget, QStringLiteral("关于软件"));
                 t->resize(200, 100);
             },
             true},
            {"Chinese header and cell",
             [](QWidget* p) {
                 // The header is English, so the Chinese cell is all the walk can report: the row
                 // shows that cells are read and not just headers.
                 auto* m = new QStandardItemModel(1, 1, p);
                 m->setHorizontalHeaderLabels({QStringLiteral("Time")});
                 m->setItem(0, 0, new QStandardItem(QStringLiteral("发")));
                 auto* v = new QTableView(p);
                 v->setModel(m);
                 v->resize(200, 100);
             },
             true},
            {"header too wide",
             [](QWidget* p) {
                 // The model has no cell text, so the header is the only thing that can be
                 // reported.
                 auto* m = new QStandardItemModel(1, 1, p);
                 m->setHorizontalHeaderLabels({QStringLiteral("Reply time (ms)")});
                 auto* v = new QTableView(p);
                 v->setModel(m);
                 // Set after setModel(), as the view has no columns before it has a model. 30
                 // pixels are too few for "Reply time (ms)".
                 v->setColumnWidth(0, 30);
                 v->resize(200, 100);
             },
             true},
        };
        for (const auto& c : cases) {
            // A fresh widget for each case: it owns the controls made on it and takes them along
            // at the end of the round.
            QWidget top;
            // Sized before make() runs, since one case places its label by the parent's width: 300
            // - 10 puts it at x = 290, with 10 pixels left to show.
            top.resize(300, 200);
            c.make(&top);
            top.show();
            // Measuring waits until the window is on screen, when sizes and positions have been
            // settled.
            QVERIFY(QTest::qWaitForWindowExposed(&top));
            const QStringList findings = untranslatedOrClipped(&top);
            // Passes when exactly one side holds: findings where a fault is expected, none where
            // it is not. On failure the message lists what was found.
            QVERIFY2(findings.isEmpty() != c.found,
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.what),
                                                             findings.join(QStringLiteral("; ")))));
        }
    }

    void chineseShowsTheSourceTexts() {
        QVERIFY(installLanguage(QStringLiteral("zh")));
        FakeWindow f;
        const frmMain& w = *f.window;
        const QStringList captions{QStringLiteral("数据查询"), QStringLiteral("传感器操作"),
                                   QStringLiteral("仪器设置"), QStringLiteral("关于软件")};
        // The order of the captions is part of the check, as each is compared with the tab at its
        // own index.
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(WindowTest::find<QTabWidget>(w, QStringLiteral("SSTab1"))->tabText(i),
                     captions[i]);
        // Only the beginning is compared, since the title goes on after the hyphen.
        QVERIFY(w.windowTitle().startsWith(QStringLiteral("KT9100多通道温度采集模块工具软件-")));
        QCOMPARE(find<QPushButton>(w, QStringLiteral("CmdReadDataCircle"))->text(),
                 QStringLiteral("循 坏"));
        // The design's words; the gaps hold the boxes in whatever font.
        QCOMPARE(find<QLabel>(w, QStringLiteral("Label2(7)"))->text().simplified(),
                 QStringLiteral("将地址 改为"));
        QCOMPARE(find<QLabel>(w, QStringLiteral("lblStartID"))->text(), QStringLiteral("超始地址"));
        QCOMPARE(find<QLabel>(w, QStringLiteral("lblLanguage"))->text(), QStringLiteral("语言："));
        // The list must show the installed language, not just offer it.
        QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("cboLanguage"))->currentText(),
                 QStringLiteral("中文"));
    }

    void englishShowsItsOwnTexts() {
        // The walk finds no Chinese; these say the translation is the one
        // meant, not merely some English.
        QVERIFY(installLanguage(QStringLiteral("en")));
        FakeWindow f;
        const frmMain& w = *f.window;
        QCOMPARE(WindowTest::find<QTabWidget>(w, QStringLiteral("SSTab1"))->tabText(0),
                 QStringLiteral("Data query"));
        QCOMPARE(WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->text(),
                 QStringLiteral("Once"));
        QCOMPARE(WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->text(),
                 QStringLiteral("Open port"));
        QCOMPARE(WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->text(),
                 QStringLiteral("Read addr."));
        QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("cboLanguage"))->currentText(),
                 QStringLiteral("English"));
    }

    // Messages and state texts of the window's own, whole English sentences.
    void theWindowSpeaksEnglish() {
        // Each case starts a window with its own settings, acts on it and returns the one text to
        // compare. The expected texts are whole sentences, so a changed word or a field name left
        // in Chinese fails.
        const struct {
            const char* what;
            QByteArray modset;
            std::function<QString(frmMain&)> act; // what it shows
            QString expected;
        } cases[] = {
            {"a baud rate that is no number", "1,1,40,1\r\n",
             [](frmMain& w) {
                 // Typed into the box as free text, since no list entry would be "abc".
                 WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))
                     ->setEditText(QStringLiteral("abc"));
                 WindowTest::find<QPushButton>(w, QStringLiteral("cmdOpenComm"))->click();
                 // value(0) gives an empty entry when no message came, so the comparison fails
                 // instead of reading past the end of the list.
                 return Dialogs::takeShown().value(0).text;
             },
             QStringLiteral("\"Baud rate\" holds \"abc\", which is not a whole number from 1 to "
                            "32767. The port was not changed and the settings were not saved.")},
            {"a channel count out of range", "1,1,40,1\r\n",
             [](frmMain& w) {
                 // 20 lies outside the 1 to 10 that the message names.
                 WindowTest::find<QLineEdit>(w, QStringLiteral("txtChnnelNum"))
                     ->setText(QStringLiteral("20"));
                 WindowTest::find<QPushButton>(w, QStringLiteral("cmdSaveSet"))->click();
                 return Dialogs::takeShown().value(0).text;
             },
             QStringLiteral(
                 "The channel count of a module must be from 1 to 10. Please check it before "
                 "saving.")},
            {"polling all modules without any", "1,1,40,0\r\n",
             [](frmMain& w) {
                 // Ticking the box is enough to bring the message. The last number of this case's
                 // settings is the module count, here 0.
                 WindowTest::find<QCheckBox>(w, QStringLiteral("chkAllModules"))->setChecked(true);
                 return Dialogs::takeShown().value(0).text;
             },
             QStringLiteral("\"Module count\" is 0: polling all modules needs at least 1 module. "
                            "Change \"Module count\" on page \"Instrument settings\", or scan "
                            "for modules first.")},
            {"the port closed", "1,1,40,1\r\n",
             [](frmMain& w) {
                 // The only case that reads a label and not a message.
                 WindowTest::find<QPushButton>(w, QStringLiteral("cmdCloseComm"))->click();
                 return WindowTest::find<QLabel>(w, QStringLiteral("lblPortState"))->text();
             },
             QStringLiteral("Port not open")},
        };
        QVERIFY(installLanguage(QStringLiteral("en")));
        for (const auto& c : cases) {
            // A new window for each case, so that its state box holds no lines from the case
            // before.
            FakeWindow f(c.modset);
            // Empties the list after the window is built and before the act, so that value(0) is
            // the message of the act.
            Dialogs::takeShown();
            QCOMPARE(c.act(*f.window), c.expected);
            // The state box is searched too, as its lines are written by the running window and
            // could keep Chinese where the captions do not.
            QVERIFY2(
                !englishwalk::hasChinese(
                    WindowTest::find<QPlainTextEdit>(*f.window, QStringLiteral("txtState"))
                        ->toPlainText()),
                qPrintable(WindowTest::find<QPlainTextEdit>(*f.window, QStringLiteral("txtState"))
                               ->toPlainText()));
        }
    }

    // The message is in the language in use, not the chosen one: picking English in a Chinese
    // window is confirmed in Chinese. Each row also names the entry by the text shown in the list.
    void choosingALanguageKeepsItForTheNextStart_data() {
        QTest::addColumn<QString>("installed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        QTest::newRow("English from Chinese")
            << "zh"
            << "en"
            << "English" << QStringLiteral("下次启动时，界面语言为“English”。");
        QTest::newRow("Chinese from English")
            << "en"
            << "zh" << QStringLiteral("中文")
            << QStringLiteral("The interface will be in 中文 from the next start.");
    }
    void choosingALanguageKeepsItForTheNextStart() {
        QFETCH(QString, installed);
        QFETCH(QString, chosen);
        QFETCH(QString, entry);
        QFETCH(QString, message);
        QVERIFY(installLanguage(installed));
        FakeWindow f;
        QComboBox* combo = WindowTest::find<QComboBox>(*f.window, QStringLiteral("cboLanguage"));
        // The entries carry the language code as data, so the check does not depend on how the
        // language is written.
        QCOMPARE(combo->currentData().toString(), installed);
        QVERIFY(Dialogs::takeShown().isEmpty());

        choose(combo, entry);
        // The file holds the bare code and a line end, for example "en\r\n". The next line reads
        // it back through the function that interprets it.
        QCOMPARE(ProgramFolder::get(kLanguageFile), chosen.toLatin1() + "\r\n");
        QCOMPARE(rememberedLanguage(), chosen);
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        // Checked before shown[0] is used, which needs at least one entry; it also rules out a
        // second message.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, message);
        // Nothing changes before the next start.
        QCOMPARE(installedLanguage(), installed);

        // Choosing the same again says nothing more.
        choose(combo, entry);
        // This holds because the choice is compared with what was kept and not with the language
        // in use, which still differs from it.
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void aChoiceThatCannotBeKeptIsReported() {
        QVERIFY(installLanguage(QStringLiteral("en")));
        // A directory at the file's path makes the write fail even for root, whom file permissions
        // would not stop. mkdir() itself succeeds only if nothing is there, so init() must leave
        // no language file behind.
        QVERIFY(QDir().mkdir(ProgramFolder::path(kLanguageFile)));
        FakeWindow f;
        QComboBox* combo = WindowTest::find<QComboBox>(*f.window, QStringLiteral("cboLanguage"));
        choose(combo, QStringLiteral("中文"));
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        // Only the part up to the cause is compared, since its wording depends on the system. The
        // path has native separators, as in the message.
        QVERIFY2(shown[0].text.startsWith(
                     QStringLiteral("The language choice could not be saved to %1: ")
                         .arg(QDir::toNativeSeparators(ProgramFolder::path(kLanguageFile)))),
                 qPrintable(shown[0].text));
        // The cause follows the file's name.
        QVERIFY2(shown[0].text.size() > shown[0].text.indexOf(QLatin1String(": ")) + 2,
                 qPrintable(shown[0].text));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        // The list shows what the next start takes.
        QCOMPARE(combo->currentData().toString(), QStringLiteral("en"));
        // Cleared away for the tests that follow; init() does it again in case a check above ended
        // this one early.
        QVERIFY(QDir().rmdir(ProgramFolder::path(kLanguageFile)));
    }

    // Only one known code counts as a choice: the list's own name "English" is refused as much as
    // an unknown code or two codes at once.
    void aRememberedLanguageThatIsNoneIsIgnored_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("unknown language") << QByteArray("fr\r\n");
        QTest::newRow("a name") << QByteArray("English\r\n");
        QTest::newRow("two") << QByteArray("en,zh\r\n");
        // The length is given because the first byte is zero: taken as a C string, the content
        // would be empty and repeat another row.
        QTest::newRow("binary") << QByteArray("\x00\xff\x01\xfe", 4);
        QTest::newRow("empty") << QByteArray("");
        // Far longer than any code, for the case of a wrong file in this place.
        QTest::newRow("long") << QByteArray(100'000, 'e');
    }
    void aRememberedLanguageThatIsNoneIsIgnored() {
        QFETCH(QByteArray, content);
        ProgramFolder::put(kLanguageFile, content);
        // An empty result means that no language is remembered. The window below must then come up
        // without a message about the file.
        QCOMPARE(rememberedLanguage(), QString());
        // The list shows the language in use all the same.
        QVERIFY(installLanguage(QStringLiteral("en")));
        FakeWindow f;
        QCOMPARE(WindowTest::find<QComboBox>(*f.window, QStringLiteral("cboLanguage"))
                     ->currentData()
                     .toString(),
                 QStringLiteral("en"));
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    // The line end that the tool writes is not required, so a file made by hand without one is
    // read as well.
    void aRememberedLanguageIsRead_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QByteArray("en\r\n") << QStringLiteral("en");
        QTest::newRow("zh, no line end") << QByteArray("zh") << QStringLiteral("zh");
    }
    void aRememberedLanguageIsRead() {
        QFETCH(QByteArray, content);
        QFETCH(QString, language);
        ProgramFolder::put(kLanguageFile, content);
        QCOMPARE(rememberedLanguage(), language);
    }
};

// Unlike the command-line test, this one needs a full GUI application, because it creates widgets.
QTEST_MAIN(TestEnglish)
#include "tst_english.moc"
