// Boxes and settings fields as messages quote them: the beginning only,
// control characters visible, whatever the field holds.
#include "core/ShownField.h"
#include "ui/BoxRules.h"
#include "ui/Dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace {

// Checks how the start of a field is quoted in a message: at most 100 characters with an ellipsis
// after a cut, and a visible sign in place of each control character. The first test gives byte
// strings, and the same text as QString, straight to shown::field(). The second puts long text in
// a real box, lets boxes::readByte() refuse it and reads the message back through
// Dialogs::takeShown(), which depends on the interception set up in initTestCase().
const QString kCut = QStringLiteral("…");

} // namespace

class TestShownFields : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { Dialogs::interceptForTests(); }

    void field_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("quoted");
        const QByteArray hundred(100, 'x');
        QTest::newRow("short") << QByteArray("abc") << "abc";
        QTest::newRow("100 characters whole") << hundred << QString(hundred);
        QTest::newRow("101 cut after 100") << hundred + "y" << QString(hundred) + kCut;
        QTest::newRow("4 KiB cut after 100") << QByteArray(4096, 'z') << QString(100, 'z') + kCut;
        // Three bytes each, counted as one character each.
        QTest::newRow("Chinese characters count as one")
            << QString(101, QChar(0x4E2D)).toUtf8() << QString(100, QChar(0x4E2D)) + kCut;
        // The length 9 is given because the text holds a NUL, where a plain literal would end
        // after "a". Codes below 0x20 become U+2400 plus the code, so tab 0x09 is U+2409; DEL has
        // its own sign, U+2421.
        QTest::newRow("NUL, tab, CR LF, DEL")
            << QByteArray("a\0b\tc\r\nd\x7F", 9)
            << QString::fromUtf8("a\u2400b\u2409c\u240D\u240Ad\u2421");
        QTest::newRow("4 KiB of NULs")
            << QByteArray(4096, '\0') << QString(100, QChar(0x2400)) + kCut;
        QTest::newRow("invalid UTF-8 byte") << QByteArray("1\xFF") << QString::fromUtf8("1\uFFFD");
    }
    void field() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, quoted);
        QCOMPARE(shown::field(bytes), quoted);
        // A box's text quotes the same, where its text is these bytes.
        if (!bytes.contains('\xFF')) QCOMPARE(shown::field(QString::fromUtf8(bytes)), quoted);
    }

    void badBoxMessageQuotesItsBeginning_data() {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("no number") << QString(30000, 'x') + "1" << QString(100, 'x') + kCut;
        // All digits, so it is refused for its size. The quote keeps "256" and 97 zeros, 100
        // characters in all.
        QTest::newRow("above a byte")
            << "256" + QString(5000, '0') << "256" + QString(97, '0') + kCut;
        QTest::newRow("NULs") << QString(3, QChar(0)) << QString(3, QChar(0x2400));
    }
    void badBoxMessageQuotesItsBeginning() {
        QFETCH(QString, held);
        QFETCH(QString, quoted);
        QWidget panel;
        // No buddy is set: the label shares the box's parent and row and ends 4 pixels to its
        // left.
        auto* label = new QLabel(QStringLiteral("通道号"), &panel);
        label->setGeometry(0, 0, 40, 18);
        auto* box = new QLineEdit(&panel);
        box->setObjectName(QStringLiteral("txtChannel"));
        box->setGeometry(44, 0, 40, 18);
        box->setMaxLength(32767);
        box->setText(held);
        // Makes sure the box kept the whole text, NULs included, before its quote is judged.
        QCOMPARE(box->text(), held);
        QVERIFY(!boxes::readByte(box, numtext::Rounding::Down));
        const QList<Dialogs::Shown> shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        // Named by its label, never by its objectName.
        QVERIFY2(shown[0].text.startsWith(QStringLiteral("“通道号”的")) &&
                     !shown[0].text.contains(QStringLiteral("txtChannel")),
                 qPrintable(shown[0].text));
        // The closing quotation mark right after the expected text shows that nothing follows the
        // ellipsis.
        QVERIFY2(shown[0].text.contains(QStringLiteral("“%1”").arg(quoted)),
                 qPrintable(shown[0].text));
        QVERIFY(shown[0].text.size() < 200);
        QVERIFY(!shown[0].text.contains(QChar(0)));
    }
};

QTEST_MAIN(TestShownFields)
#include "tst_shownfields.moc"
