// The interface's language: Qt's own texts in Chinese, the tool's messages
// in English, the system's locale followed, an unknown language refused.
#include "EnglishWalk.h"
#include "Pty.h"

#include "app/Language.h"
#include "core/SettingsFiles.h"
#include "core/ReplyCheck.h"
#include "link/SerialPort.h"
#include "link/TcpAddress.h"
#include "core/ImportFile.h"
#include "core/SerialLog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using englishwalk::hasChinese;

namespace {

// Used on both sides: the test passes it to the child process and main() looks for it.
const char* const kReportOption = "--report-system-language";

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Takes the contents of an import file, not its path, and returns only the text that explains the
// failure. It is meant for input that the reader refuses, such as "abc\r\n".
QString importDetail(std::string_view file) {
    return fromUtf8(serials::importFailureDetail(serials::readImportFile(file, {})));
}

// A probe of both kinds of text, to see whether a language was kept.
QStringList probe() {
    // translate() gives back the source text when no translation is found. The first text
    // therefore shows whether Qt's own translations are in place, the second whether the tool's
    // are.
    return {QCoreApplication::translate("QFileDialog", "Save As"),
            QCoreApplication::translate("SerialLog", "%1#设备下：")};
}

} // namespace

// The installed language belongs to the whole process and is not put back after a test. So each
// test that looks at texts installs the language it needs first, and none relies on the one before
// it.
class TestLanguage : public QObject {
    Q_OBJECT

  private slots:
    void chineseGivesQtsOwnTextsInChinese() {
        QVERIFY(installLanguage(QStringLiteral("zh")));
        QCOMPARE(installedLanguage(), QStringLiteral("zh"));
        // Made after the language is installed, so that the buttons take their texts from the
        // translation already in place.
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Save As"), QStringLiteral("另存为"));
        // The tool's own texts are their Chinese source.
        QCOMPARE(settings::parseRecord("4,x\r\n", QStringLiteral("comm.set"), settings::commFields)
                     .problems,
                 QStringList{QStringLiteral("comm.set 第2项（波特率） 的内容“x”不是整数")});
    }

    // One English title for the message boxes titled 系统提示, whichever
    // part of the tool shows them.
    void oneTitleForSystemMessages() {
        QVERIFY(installLanguage(QStringLiteral("en")));
        // A translation is looked up by context as well as by source text, so the same title can
        // have a different entry in each context. A context without one would give the Chinese
        // back and fail here.
        for (const char* context :
             {"DeviceSettings", "ModulesWindow", "ScanWindow", "ModuleSettingsSave", "SerialPanel",
              "TrafficWindow", "AboutPage", "ModuleList", "ReadingsKeeping", "StartupSettings"})
            QCOMPARE(QCoreApplication::translate(context, "系统提示"),
                     QStringLiteral("System message"));
    }

    // Provokes one failure of each kind, collects the resulting texts, then compares them all in
    // one table. The language has to be installed first because the texts are translated while
    // they are being made.
    void englishMessagesOfFilesLineAndSerialNumbers() {
        QVERIFY(installLanguage(QStringLiteral("en")));
        QCOMPARE(installedLanguage(), QStringLiteral("en"));

        QTemporaryDir dir;
        // The 4 is accepted as the first field, so the first problem is about field 2, whose
        // content "abc" is no number.
        const settings::Record comm =
            settings::parseRecord("4,abc\r\n", QStringLiteral("comm.set"), settings::commFields);
        // Three fields where a fourth is expected. 20 is above the limit of 10 for field 2, and
        // field 4 is missing; 1 and 40 pass. The problems come in field order, which the table
        // below relies on.
        const settings::Record module = settings::parseRecord(
            "1,20,40\r\n", QStringLiteral("ModSet.set"), settings::moduleFields);
        // The path given is the temporary directory itself, so the reader meets a folder where it
        // expects a file.
        const settings::Record folder =
            settings::readRecord(dir.path(), QStringLiteral("comm.set"), settings::commFields);
        // value(1) on a shorter list would give an empty string without complaint, so the number
        // of problems is checked here.
        QCOMPARE(module.problems.size(), 2);

        Pty pty;
        SerialPort port;
        QVERIFY2(port.open(pty.device(), 9600) == Port::Opening::Open,
                 qPrintable(port.lastError()));
        // The spy has to listen before the hang-up, or a signal sent at once would be missed.
        QSignalSpy lost(&port, &Port::lost);
        pty.hangUp();
        // Runs the event loop until the signal arrives or the wait times out. The table reads
        // lost[0][0], which exists only once this has passed.
        QTRY_COMPARE(lost.size(), 1);

        QString tcpProblem;
        QVERIFY(!parseTcpAddress(QStringLiteral("tcp://server"), &tcpProblem));
        const CheckedReply exception{ReplyVerdict::Exception, {}, 0x02};

        // A count of 2, then two entries. The first ends in 5F where the CRC-8 of its first seven
        // bytes is 8F, so the log names it but still counts it as imported. The second is counted
        // too and marked [invalid].
        serials::ImportResult imported = serials::readImportFile(
            "2\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n\"00 00 00 00 00 00 00 00\"\r\n", {});
        const QString importedLog = fromUtf8(serials::importLog(imported).serials.text);

        // The first member names the row in a failure, the second is the text the tool gave, the
        // third the exact text wanted.
        const struct {
            const char* what;
            QString shown;
            QString expected;
        } messages[] = {
            {"settings field not a number", comm.problems.value(0),
             QStringLiteral(
                 "comm.set field 2 (Baud rate) holds \"abc\", which is not a whole number")},
            {"settings field out of range", module.problems.value(0),
             QStringLiteral("ModSet.set field 2 (Channel count): the value 20 is outside the range "
                            "-32768 to 10")},
            {"settings field missing", module.problems.value(1),
             QStringLiteral("ModSet.set field 4 (Module count) is missing")},
            {"settings file a folder", folder.problems.value(0),
             QStringLiteral("Cannot read comm.set: a folder, not a regular file")},
            {"import count", importDetail("abc\r\n"),
             QStringLiteral("The first item of the file (the number of serial numbers) \"abc\" is "
                            "not a whole number from -32768 to 32767.")},
            {"import entry", importDetail("3\r\n\"28 A1\"\r\n"),
             QStringLiteral("Serial number 1 \"28 A1\" has fewer than 7 parts.")},
            {"import failure",
             QCoreApplication::translate("ImportFile", serials::importFailureMessage),
             QStringLiteral("The data format of the file is wrong! Please check it.")},
            {"import log", importedLog,
             QStringLiteral("2 serial numbers imported\r\n\"28 A1 B2 C3 D4 00 00 5F\"\r\n"
                            "\"00 00 00 00 00 00 00 00\" [invalid]\r\n"
                            "Wrong check byte (the CRC-8 of the first seven bytes): entry 1 "
                            "(should be 8F)\r\n")},
            {"port lost", lost[0][0].toString(),
             QStringLiteral("the device was removed from the system")},
            {"server address", tcpProblem,
             QStringLiteral("the port number is missing (tcp://host:port)")},
            {"exception reply", faultNote(exception, 7),
             QStringLiteral("Exception reply 02: Illegal data address, not used")},
        };
        for (const auto& m : messages) {
            // A text without a translation would come back in Chinese. This check comes first
            // because it prints the name of the row, which the comparison below does not.
            QVERIFY2(!hasChinese(m.shown),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(m.what), m.shown)));
            QCOMPARE(m.shown, m.expected);
        }

        // What the traffic record writes to its CSV stays as it was.
        QCOMPARE(exceptionMeaning(0x02), QStringLiteral("非法数据地址"));
        QCOMPARE(foreignNoteSource(),
                 QStringLiteral("不是本请求的应答（站号或功能码不符），未采用"));
    }

    void noLanguageFollowsTheSystemLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language");
        QTest::newRow("zh_CN") << QStringLiteral("zh_CN.UTF-8") << QStringLiteral("zh");
        QTest::newRow("zh_TW") << QStringLiteral("zh_TW.UTF-8") << QStringLiteral("zh");
        // The plain C locale names no language and counts as Chinese. A named language other than
        // Chinese, such as German below, gives English.
        QTest::newRow("C") << QStringLiteral("C") << QStringLiteral("zh");
        QTest::newRow("en_US") << QStringLiteral("en_US.UTF-8") << QStringLiteral("en");
        QTest::newRow("de_DE") << QStringLiteral("de_DE.UTF-8") << QStringLiteral("en");
    }
    // Starts this same program again with the report option and the row's locale in its
    // environment. main() then prints the language chosen, and the output is compared here.
    void noLanguageFollowsTheSystemLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, language);
        // The system locale is read once per process: a process of its own.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // These could be inherited from the environment the test runs in and mix another locale
        // into the row's.
        for (const char* name : {"LANGUAGE", "LC_MESSAGES", "LC_NUMERIC", "LC_CTYPE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LC_ALL"), locale);
        env.insert(QStringLiteral("LANG"), locale);
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kReportOption)});
        // Also false when the child could not be started, so the exit code and output below come
        // from a finished run.
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromLatin1(child.readAllStandardOutput()).trimmed(), language);
    }

    void noLanguageTakesTheSystemLocaleNotTheDefault() {
        const QString system = languageForLocale(QLocale::system());
        // A locale that leads to the other language. On a Chinese system it is English, and the
        // result must still be "zh".
        const QLocale other(system == QLatin1String("zh") ? QLocale::English : QLocale::Chinese);
        // If both locales gave the same language, the last comparison would pass whichever of them
        // was followed.
        QVERIFY(languageForLocale(other) != system);
        // Without an argument this is the current default locale, so it has to be taken before
        // setDefault() changes it.
        const QLocale before;
        QLocale::setDefault(other);
        QVERIFY(installLanguage(QString()));
        QLocale::setDefault(before);
        QCOMPARE(installedLanguage(), system);
    }

    void unknownLanguageChangesNothing_data() {
        QTest::addColumn<QString>("before");
        QTest::newRow("zh") << QStringLiteral("zh");
        QTest::newRow("en") << QStringLiteral("en");
    }
    void unknownLanguageChangesNothing() {
        QFETCH(QString, before);
        QVERIFY(installLanguage(before));
        const QStringList texts = probe();
        // Being refused is not enough: the name and the texts are both compared afterwards, since
        // a call could keep the name and still have dropped the translations.
        QVERIFY(!installLanguage(QStringLiteral("fr")));
        QCOMPARE(installedLanguage(), before);
        QCOMPARE(probe(), texts);
    }
};

// Plays two parts: with the report option alone it is the child that prints one language code,
// otherwise it runs the tests. Any other arguments go on to Qt Test.
int main(int argc, char** argv) {
    // The child of noLanguageFollowsTheSystemLocale: says what the system
    // locale it was started under chooses.
    if (argc == 2 && qstrcmp(argv[1], kReportOption) == 0) {
        // The child shows no widgets, so it does without a QApplication.
        QCoreApplication app(argc, argv);
        installLanguage(QString());
        std::printf("%s\n", qPrintable(installedLanguage()));
        return 0;
    }
    // The button box in the first test is a widget and needs a full QApplication.
    QApplication app(argc, argv);
    TestLanguage test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_language.moc"
