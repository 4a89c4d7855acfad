// The service functions of page "仪器设置": the switch that shows the
// address change and the baud panel, the question before either change
// goes out, and the offer to follow a change the module confirmed. The real
// window offscreen on the in-process line, on a clock the test moves on.
#include "FakeWindow.h"
#include "WindowTest.h"

#include "link/TrafficLog.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>

using namespace WindowTest;

namespace {

using Pieces = QList<FakePort::Piece>;

// Object names of what the switch shows or hides. Frame7 is a container: the widgets inside it are
// not listed, as they appear and vanish with it.
const char* const kServiceControls[] = {"Label2(7)", "txtSetID(0)", "txtSetID(1)", "cmdChangeID",
                                        "Frame7"};

// The boxes start-up fills from ModSet.set: where a followed address goes.
const char* const kAddressBoxes[] = {"txtStationID", "txtObjStationID", "txtSetID(0)", "txtSta",
                                     "txtDoADDress", "txtInputAddid",   "txtSearchAdd"};

// Collects the descendants of w that are not hidden, at any depth. A widget inside a hidden parent
// counts as hidden too.
QSet<QWidget*> shownWidgets(const QWidget& w) {
    QSet<QWidget*> shown;
    // isVisibleTo asks whether a widget would be seen if w were, so the answer does not depend on
    // w itself being on the screen.
    for (QWidget* c : w.findChildren<QWidget*>())
        if (c->isVisibleTo(&w)) shown.insert(c);
    return shown;
}

// Gives a widget's rectangle in the page's coordinates. Widgets with different parents can be
// compared only after this mapping; c must lie somewhere inside page, as mapTo requires.
QRect onPage(const QWidget* c, const QWidget* page) {
    return {c->mapTo(page, QPoint(0, 0)), c->size()};
}

// The texts come in the order of kAddressBoxes, seven of them, so a test can compare the whole
// list with one value repeated seven times.
QStringList addressBoxTexts(const frmMain& w) {
    QStringList texts;
    for (const char* b : kAddressBoxes) texts << text(w, QString::fromLatin1(b));
    return texts;
}

// Travels through the test tables as a plain int, which QTest can store without a metatype
// declaration, and is cast back where it is used.
enum Change { Address, Baud };

// As the operator makes a change: the switch ticked, the two boxes filled,
// the button pressed.
void make(frmMain& w, Change change, const QString& from, const QString& to) {
    // Set and not clicked, so a switch that is already ticked stays ticked.
    WindowTest::find<QCheckBox>(w, QStringLiteral("chkService"))->setChecked(true);
    if (change == Address) {
        // This box is also one of kAddressBoxes. A test that compares those boxes before and after
        // must pass a from that equals the address the window started with, or this line alone
        // makes the lists differ.
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSetID(%1)").arg(0))->setText(from);
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtSetID(%1)").arg(1))->setText(to);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdChangeID"))->click();
    } else {
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentBuad"))->setText(from);
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtObjectBuad"))->setText(to);
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdBuadRate"))->click();
    }
}

// The other end answers every request with `reply` (nothing: silence).
void answerWith(FakeWindow& f, const QByteArray& reply) {
    // The reply is captured by value because the script runs later, when the caller's argument may
    // be gone. An empty reply yields no pieces at all; any other comes as one piece without delay.
    f.playModule([reply](const QByteArray&, int) {
        return reply.isEmpty() ? Pieces{} : Pieces{{reply, 0}};
    });
}

// The reply length is that of the module's answer to a changed setting. The tests use 6, 7 and 8
// bytes, since a confirmation of any of these lengths has to be understood.
sim::ModuleConfig at(std::uint8_t address, int settingReplyLength = 8) {
    sim::ModuleConfig c;
    c.address = address;
    c.settingReplyLength = settingReplyLength;
    return c;
}

} // namespace

// Most tests here follow one pattern: queue the answers, let make() press the button, move the
// clock, then count the dialogs. Answers must be queued before make(), because the first question
// is asked inside the click.
class TestServiceChanges : public QObject {
    Q_OBJECT

  private slots:
    // Done once before any window exists, so that no test can stop at a real modal box.
    void initTestCase() { Dialogs::interceptForTests(); }
    // Dialogs a test left unread must not be counted by the next one.
    void cleanup() { Dialogs::takeShown(); }

    // --- the switch ------------------------------------------------------------

    void switchShowsAndHidesExactlyTheChangeControls() {
        FakeWindow f;
        frmMain& w = *f.window;
        w.show();
        auto* chk = find<QCheckBox>(w, QStringLiteral("chkService"));
        QVERIFY(chk);
        QCOMPARE(chk->text(), QStringLiteral("显示地址/波特率修改"));
        QVERIFY(!chk->isChecked());
        // The switch itself sits on the settings page and is visible from the start; otherwise
        // nobody could reach the controls it brings up.
        QVERIFY(find<QWidget>(w, QStringLiteral("SSTab1Page2"))->isAncestorOf(chk));

        const QSet<QWidget*> before = shownWidgets(w);
        QSet<QWidget*> service;
        for (const char* n : kServiceControls) {
            QWidget* c = find<QWidget>(w, QString::fromLatin1(n));
            // The null check comes first: a misspelt name fails here with that name in the
            // message. Being absent from before proves the control was hidden at the start.
            QVERIFY2(c && !before.contains(c), n);
            service.insert(c);
            // The contents of a container become visible together with it, so they belong to the
            // expected difference as well.
            for (QWidget* inside : c->findChildren<QWidget*>()) service.insert(inside);
        }
        chk->click();
        // Equality with the union checks two things at once: everything listed has appeared, and
        // nothing else has changed.
        QVERIFY(shownWidgets(w) == (before | service));
        chk->click();
        // The second click has to restore the first state exactly, not merely hide something.
        QVERIFY(shownWidgets(w) == before);
    }

    void switchAndScanButtonCoverNothing() {
        // Once the baud panel is shown, it takes the page's space right of
        // the address panel.
        FakeWindow f;
        frmMain& w = *f.window;
        w.show();
        // Ticked before measuring, because hidden widgets are skipped below and the baud panel
        // would otherwise not be compared.
        WindowTest::find<QCheckBox>(w, QStringLiteral("chkService"))->setChecked(true);
        const QWidget* page = find<QWidget>(w, QStringLiteral("SSTab1Page2"));
        for (QWidget* mine :
             {static_cast<QWidget*>(WindowTest::find<QCheckBox>(w, QStringLiteral("chkService"))),
              w.findChild<QWidget*>(QStringLiteral("cmdScan"))}) {
            QVERIFY(mine && mine->isVisibleTo(page));
            for (const QWidget* other : page->findChildren<QWidget*>()) {
                // A widget overlaps itself, its containers and its contents by nature, so these
                // are left out along with whatever is hidden.
                if (other == mine || !other->isVisibleTo(page) || other->isAncestorOf(mine) ||
                    mine->isAncestorOf(other))
                    continue;
                // Rectangles that merely lie side by side do not intersect; one shared pixel is
                // enough to fail. The message names both widgets.
                QVERIFY2(
                    !onPage(mine, page).intersects(onPage(other, page)),
                    qPrintable(mine->objectName() + QStringLiteral(" / ") + other->objectName()));
            }
        }
    }

    // The first window ticks the switch and saves both kinds of settings, so a stored tick would
    // have had its chance to reach the files. The inner block destroys that window before the
    // second one starts.
    void switchIsOffAtEveryStart() {
        {
            FakeWindow f;
            WindowTest::find<QCheckBox>(*f.window, QStringLiteral("chkService"))->setChecked(true);
            WindowTest::find<QPushButton>(*f.window, QStringLiteral("cmdCom"))
                ->click(); // the port settings saved
            WindowTest::find<QPushButton>(*f.window, QStringLiteral("cmdSaveSet"))
                ->click(); // the module settings saved
        }
        // The second window starts from the very text the first one saved, not from a default.
        FakeWindow f(ProgramFolder::get(QStringLiteral("ModSet.set")));
        frmMain& w = *f.window;
        QVERIFY(!WindowTest::find<QCheckBox>(w, QStringLiteral("chkService"))->isChecked());
        for (const char* n : kServiceControls)
            QVERIFY2(!find<QWidget>(w, QString::fromLatin1(n))->isVisibleTo(&w), n);
    }

    // --- asked before anything goes out ------------------------------------------

    void refusedChangeSendsNothing_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("warning");
        // Each row gives the start of the question and a warning found somewhere in it. For an
        // address, the warning says that the module will stop answering at the old one.
        QTest::newRow("address 1 to 5")
            << int(Address) << "1"
            << "5" << QStringLiteral("将模块地址 1 改为 5？")
            << QStringLiteral("修改后该模块只在新地址 5 上应答，不再回应地址 1");
        QTest::newRow("baud code 2 to 3")
            << int(Baud) << "2"
            << "3" << QStringLiteral("将模块的波特率代码由 2（9600 bps）改为 3（19200 bps）？")
            << QStringLiteral("此后本工具也必须改用 19200 bps 才能与它们通信");
        // Code 0 stands for no known rate, so the warning cannot name a figure and speaks of the
        // rate the module uses.
        QTest::newRow("baud code 2 to 0, no rate of its own")
            << int(Baud) << "2"
            << "0"
            << QStringLiteral("将模块的波特率代码由 2（9600 bps）改为 0（不对应已知的波特率）？")
            << QStringLiteral("此后本工具也必须改用模块所用的速率");
    }
    void refusedChangeSendsNothing() {
        QFETCH(int, change);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, question);
        QFETCH(QString, warning);
        FakeWindow f;
        frmMain& w = *f.window;
        // Taken before make() writes into the boxes. The address row changes from 1, which the
        // window already shows, so the two lists can still be equal at the end.
        const QStringList boxesBefore = addressBoxTexts(w);
        Dialogs::setNextAnswer(QMessageBox::No);
        make(w, Change(change), from, to);
        // The question was put up during the click, so it is on record without the clock having
        // moved.
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.startsWith(question), qPrintable(shown[0].text));
        QVERIFY2(shown[0].text.contains(warning), qPrintable(shown[0].text));
        QCOMPARE(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        // Longer than the 3 s reply time-out, so a request sent late or a second dialog would have
        // shown up by now.
        f.run(5000);
        QVERIFY(f.line.written().isEmpty());
        // The command box and the state text are empty too: a refused change is not even displayed
        // as a request.
        QCOMPARE(text(w, QStringLiteral("txtCommand")), QString());
        QCOMPARE(state(w), QString());
        QCOMPARE(addressBoxTexts(w), boxesBefore);
        QVERIFY(Dialogs::takeShown().isEmpty());
    }

    void confirmedChangeSendsItsFrame_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QByteArray>("frame");
        // An address change goes to the old address, 03 here, with the new one, 0007, as the
        // value. The baud rows below go to FA instead.
        QTest::newRow("address 3 to 7") << int(Address) << "3"
                                        << "7" << QStringLiteral("将模块地址 3 改为 7？")
                                        << QByteArray::fromHex("03060B000007CBCE");
        // Address 0 is outside the range, yet it is warned about and not blocked: after a Yes the
        // frame goes out with 0000.
        QTest::newRow("address 3 to 0, warned")
            << int(Address) << "3"
            << "0" << QStringLiteral("注意：地址 0 不在 1-249 之内。")
            << QByteArray::fromHex("03060B0000008A0C");
        QTest::newRow("baud code 2 to 1") << int(Baud) << "2"
                                          << "1" << QStringLiteral("改为 1（4800 bps）？")
                                          << QByteArray::fromHex("FA060A020001FF99");
        // Codes 3 and 4 both mean 19200 bps. The frame must carry the code as typed, 0004, which
        // could not be worked back from the rate.
        QTest::newRow("baud code 2 to 4") << int(Baud) << "2"
                                          << "4" << QStringLiteral("改为 4（19200 bps）？")
                                          << QByteArray::fromHex("FA060A0200043F9A");
    }
    void confirmedChangeSendsItsFrame() {
        QFETCH(int, change);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, question);
        QFETCH(QByteArray, frame);
        FakeWindow f;
        frmMain& w = *f.window;
        // Silence on the line means no confirmation, so one queued answer is enough.
        answerWith(f, QByteArray()); // no follow-up to answer
        Dialogs::setNextAnswer(QMessageBox::Yes);
        make(w, Change(change), from, to);
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(question), qPrintable(shown[0].text));
        // The whole list is compared: the frame went out once, within the click, and nothing else
        // with it.
        QCOMPARE(f.line.written(), QList<QByteArray>{frame});
    }

    // --- following a confirmed change ---------------------------------------------

    void followUpOfAnAddressChange_data() {
        QTest::addColumn<int>("replyLength");
        QTest::addColumn<bool>("follow");
        // The three lengths must lead to the same result, so they share one set of checks. The
        // declined row needs just one length, since the answer to the offer is what differs there.
        for (int length : {6, 7, 8})
            QTest::addRow("%d-byte reply, followed", length) << length << true;
        QTest::newRow("declined") << 8 << false;
    }
    void followUpOfAnAddressChange() {
        QFETCH(int, replyLength);
        QFETCH(bool, follow);
        FakeWindow f("3,1,40,1\r\n", at(3, replyLength));
        frmMain& w = *f.window;
        const QStringList before = addressBoxTexts(w);
        // Checks the starting point: if a box did not hold 3 already, the comparison after a
        // declined offer would prove nothing.
        QCOMPARE(before, QStringList(7, QStringLiteral("3")));
        Dialogs::setNextAnswer(QMessageBox::Yes);
        // Second in the queue, so it answers the offer; the Yes before it answers the question
        // asked ahead of sending.
        Dialogs::setNextAnswer(follow ? QMessageBox::Yes : QMessageBox::No);
        make(w, Address, QStringLiteral("3"), QStringLiteral("7"));
        QVERIFY(f.runUntil([&] { return !w.engine()->busy(); }, 5000));
        // The engine is free once the reply is in; this last millisecond gives the offer time to
        // be shown and answered.
        f.run(1);
        // The module has moved to 7 in both rows. Declining changes what the tool does next, not
        // what the module has done.
        QCOMPARE(f.module.bus.at(0).address(), std::uint8_t(7));
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[1].text.startsWith(QStringLiteral("模块已确认：地址 3 已改为 7。")),
                 qPrintable(shown[1].text));
        QCOMPARE(shown[1].buttons, QMessageBox::Yes | QMessageBox::No);
        // The module's address, as it confirmed it.
        QCOMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("7"));
        // If followed, the seven boxes show 7; if declined, they keep 3, though the box above
        // shows the confirmed 7 either way.
        QCOMPARE(addressBoxTexts(w), follow ? QStringList(7, QStringLiteral("7")) : before);

        // The next request goes where the boxes say.
        WindowTest::find<QPushButton>(w, QStringLiteral("comDoOnce"))->click();
        QVERIFY(f.settle());
        // The first byte of a request is the address it goes to.
        QCOMPARE(std::uint8_t(f.requests().last()[0]), std::uint8_t(follow ? 7 : 3));
        // A declined offer leaves the tool calling 3 while the module listens at 7, so a reply
        // starting with 07 03 comes only when the change was followed.
        QCOMPARE(state(w).startsWith(QStringLiteral(" 07 03")), follow);

        // Saved as the module settings are saved: not before.
        QCOMPARE(ProgramFolder::get(QStringLiteral("ModSet.set")), QByteArray("3,1,40,1\r\n"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdSaveSet"))->click();
        // Saving writes the address from the boxes as the first field: 7 after following, still 3
        // after declining. The other fields stay as they were.
        QCOMPARE(ProgramFolder::get(QStringLiteral("ModSet.set")),
                 follow ? QByteArray("7,1,40,1\r\n") : QByteArray("3,1,40,1\r\n"));
    }

    void followUpOfABaudChange_data() {
        QTest::addColumn<bool>("follow");
        QTest::newRow("followed") << true;
        QTest::newRow("declined") << false;
    }
    void followUpOfABaudChange() {
        QFETCH(bool, follow);
        FakeWindow f("1,1,16,1\r\n");
        frmMain& w = *f.window;
        // Ties the module to one line rate, so that a tool talking at another rate gets no answer.
        f.module.baud = 9600;
        Dialogs::setNextAnswer(QMessageBox::Yes);
        Dialogs::setNextAnswer(follow ? QMessageBox::Yes : QMessageBox::No);
        make(w, Baud, QStringLiteral("2"), QStringLiteral("3"));
        QVERIFY(f.runUntil([&] { return !w.engine()->busy(); }, 5000));
        QCOMPARE(f.module.bus.at(0).baudCode(), std::uint8_t(3));
        // Set by hand once the exchange is over: the confirmation itself still had to travel at
        // 9600. It comes before the offer is answered, so the tool switches to a module already at
        // the new rate.
        f.module.baud = 19200; // from now on the module hears only its new rate
        f.run(1);
        const auto shown = Dialogs::takeShown();
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[1].text.startsWith(
                     QStringLiteral("模块已确认：波特率代码已改为 3（19200 bps），模块此后只以 "
                                    "19200 bps 通信。")),
                 qPrintable(shown[1].text));
        // The port and the rate box below have to agree, whichever way the offer was answered.
        QCOMPARE(w.line()->baudRate(), follow ? 19200 : 9600);
        QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))->currentText(),
                 follow ? QStringLiteral("19200") : QStringLiteral("9600"));
        // "当前波特率" shows the module's code, followed or not.
        QCOMPARE(text(w, QStringLiteral("txtCurrentBuad")), QStringLiteral("3"));
        // Changing the rate must not leave the port closed.
        QVERIFY(w.line()->isOpen());

        // The module answers a read at the rate the tool now talks at.
        WindowTest::find<QLineEdit>(w, QStringLiteral("txtCurrentAdd"))
            ->setText(QStringLiteral("0"));
        WindowTest::find<QPushButton>(w, QStringLiteral("cmdReadAdd"))->click();
        // If declined, the read runs into its 3 s time-out, which fits within the 5 s allowed.
        QVERIFY(f.runUntil([&] { return !w.engine()->busy(); }, 5000));
        // The box was set to 0 before the read. It turns to 1 only if the module heard the
        // request; at 9600 against 19200 it does not, and 0 stays.
        QCOMPARE(text(w, QStringLiteral("txtCurrentAdd")),
                 follow ? QStringLiteral("1") : QStringLiteral("0"));
        // Nothing is saved until the port settings are.
        QCOMPARE(ProgramFolder::get(QStringLiteral("comm.set")), QByteArray("4,9600\r\n"));
    }

    void confirmedBaudCodeWithNothingToFollow_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("note");
        // A six-byte reply: address 01, function 06, 0A, the code 05, then the CRC. The code is
        // confirmed but has no rate to switch to.
        QTest::newRow("no rate of its own")
            << "5" << QByteArray::fromHex("01060A05277A")
            << QStringLiteral("模块已确认波特率代码 5，但它不对应已知的波特率，本工具无法跟随。");
        // Code 2 is 9600, which the port uses already, so an offer would change nothing.
        QTest::newRow("the rate in use")
            << "2" << QByteArray::fromHex("01060A0266B8")
            << QStringLiteral("模块已确认波特率代码 2（9600 bps），本工具已按此速率通信。");
    }
    void confirmedBaudCodeWithNothingToFollow() {
        QFETCH(QString, code);
        QFETCH(QByteArray, reply);
        QFETCH(QString, note);
        FakeWindow f;
        frmMain& w = *f.window;
        answerWith(f, reply);
        Dialogs::setNextAnswer(QMessageBox::Yes);
        make(w, Baud, QStringLiteral("2"), code);
        // In place of a dialog the operator gets a note in the state text, so that is what the
        // test waits for.
        QVERIFY(f.runUntil([&] { return state(w).contains(note); }, 5000));
        f.run(5000);
        QCOMPARE(Dialogs::takeShown().size(), 1); // the question before it went
        QCOMPARE(w.line()->baudRate(), 9600);
    }

    void unconfirmedChangeOffersNothing_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<QByteArray>("reply"); // empty: none
        QTest::addColumn<QString>("note");
        // Silence does not prove that the module kept its address, since the reply alone may have
        // been lost. The note therefore tells the operator how to look.
        QTest::newRow("address, no reply")
            << int(Address) << QByteArray()
            << QStringLiteral("地址修改未得到模块确认：模块没有应答。本工具未作改动。模块若已改用"
                              "地址 7，可用“读取地址”查看。");
        // The fourth byte of this six-byte reply is 09. It is a valid reply, but to something
        // other than the 7 asked for.
        QTest::newRow("address, another address")
            << int(Address) << QByteArray::fromHex("03060B092757")
            << QStringLiteral("地址修改未得到模块确认：应答所示为 9，不是所要的 7。");
        // Function 06 comes back as 86, its top bit set, which marks a refusal.
        QTest::newRow("address, exception")
            << int(Address) << QByteArray::fromHex("0386026261")
            << QStringLiteral("地址修改未得到模块确认：模块以异常应答拒绝了它。");
        // The value 7 is in the reply, but the last two bytes do not match the rest, so the
        // content does not count.
        QTest::newRow("address, CRC wrong")
            << int(Address) << QByteArray::fromHex("03060B0700077A0E")
            << QStringLiteral("地址修改未得到模块确认：应答有误。");
        // The 07 has arrived but the CRC has not, so the value cannot be checked. As with silence,
        // the module may have changed, and the note says how to find out.
        QTest::newRow("address, cut short")
            << int(Address) << QByteArray::fromHex("03060B07")
            << QStringLiteral("地址修改未得到模块确认：没有收到完整的应答。本工具未作改动。模块"
                              "若已改用地址 7，可用“读取地址”查看。");
        // Byte for byte the request. A line that hands back what was sent looks the same, so this
        // cannot count as the module's word.
        QTest::newRow("address, the request's own bytes")
            << int(Address) << QByteArray::fromHex("03060B000007CBCE")
            << QStringLiteral("地址修改未得到模块确认：收到的只是所发请求本身，可能是线路回显。"
                              "本工具未作改动。");

        // After a lost baud confirmation the module may be out of hearing at the current rate, so
        // the note points to the search at 19200 bps and not to an address read.
        QTest::newRow("baud, no reply")
            << int(Baud) << QByteArray()
            << QStringLiteral("波特率修改未得到模块确认：模块没有应答。本工具未作改动。模块若已"
                              "改用 19200 bps，可用“搜索模块”在该速率下找到它。");
        // The reply comes from 01 although the window is set up for 3. It is still read, because
        // baud requests go to FA and not to a particular address.
        QTest::newRow("baud, another code")
            << int(Baud) << QByteArray::fromHex("01060A0126B9")
            << QStringLiteral("波特率修改未得到模块确认：应答所示为 1，不是所要的 3。");
        QTest::newRow("baud, exception")
            << int(Baud) << QByteArray::fromHex("0186030261")
            << QStringLiteral("波特率修改未得到模块确认：模块以异常应答拒绝了它。");
    }
    void unconfirmedChangeOffersNothing() {
        QFETCH(int, change);
        QFETCH(QByteArray, reply);
        QFETCH(QString, note);
        FakeWindow f("3,1,40,1\r\n", at(3));
        frmMain& w = *f.window;
        answerWith(f, reply);
        // One answer, for the question before sending. An offer after that would show up in the
        // dialog count below.
        Dialogs::setNextAnswer(QMessageBox::Yes);
        if (change == Address)
            make(w, Address, QStringLiteral("3"), QStringLiteral("7"));
        else
            make(w, Baud, QStringLiteral("2"), QStringLiteral("3"));
        // Ten seconds cover the rows that must first run into the time-out. On failure the message
        // shows the state text that was there instead.
        QVERIFY2(f.runUntil([&] { return state(w).contains(note); }, 10000), qPrintable(state(w)));
        // Goes on well after the note has appeared, so an offer made late would be counted too.
        f.run(5000);
        QCOMPARE(Dialogs::takeShown().size(), 1); // the question before it went
        // Not even a valid reply showing 9 may reach this box: it takes a confirmed address, and
        // nothing was confirmed.
        QCOMPARE(text(w, QStringLiteral("txtCurrentAdd")), QStringLiteral("0"));
        QCOMPARE(addressBoxTexts(w), QStringList(7, QStringLiteral("3")));
        QCOMPARE(w.line()->baudRate(), 9600);
        QCOMPARE(WindowTest::find<QComboBox>(w, QStringLiteral("Combo2"))->currentText(),
                 QStringLiteral("9600"));
    }

    void confirmationAfterTheTimeOutConfirmsNothing() {
        // A reply after the time-out could as well answer another request:
        // it is recorded as late, and nothing is offered.
        FakeWindow f("3,1,40,1\r\n", at(3));
        frmMain& w = *f.window;
        // The wait ends after 3 s plus roughly 17 ms for the bytes, so a delay of 3200 ms brings
        // the reply in clearly after it.
        f.module.answerDelay = std::chrono::milliseconds(3200);
        Dialogs::setNextAnswer(QMessageBox::Yes);
        make(w, Address, QStringLiteral("3"), QStringLiteral("7"));
        // Waits for the late reply to be counted, not for the time-out, so the checks below run
        // after the confirmation has really come in.
        QVERIFY(
            f.runUntil([&] { return w.engine()->traffic()->counts().lateReplies == 1; }, 10000));
        f.run(5000);
        QCOMPARE(Dialogs::takeShown().size(), 1); // the question before it went
        QCOMPARE(addressBoxTexts(w), QStringList(7, QStringLiteral("3")));
        // The operator is told why a reply that looks like a confirmation had no effect.
        QVERIFY2(state(w).contains(QStringLiteral("超时之后才到的应答")), qPrintable(state(w)));
    }

    void confirmationBehindAnEchoIsOfferedOnce_data() {
        QTest::addColumn<bool>("echo");       // the line hands each request back
        QTest::addColumn<int>("answerDelay"); // ms
        QTest::newRow("behind an echo, setting off") << true << 5;
    }
    // The echo alone is the same case as the request's own bytes in the table above, which
    // confirms nothing. The reply 5 ms later must still be accepted, so the echo may not end the
    // matter.
    void confirmationBehindAnEchoIsOfferedOnce() {
        // What came first confirmed nothing and said so; the module's own
        // reply, coming after it, does.
        QFETCH(bool, echo);
        QFETCH(int, answerDelay);
        FakeWindow f("3,1,40,1\r\n", at(3));
        frmMain& w = *f.window;
        f.module.faults.echo = echo;
        f.module.answerDelay = std::chrono::milliseconds(answerDelay);
        Dialogs::setNextAnswer(QMessageBox::Yes);
        Dialogs::setNextAnswer(QMessageBox::Yes);
        make(w, Address, QStringLiteral("3"), QStringLiteral("7"));
        // make() does not write this box, so 7 can appear in it only by following the change.
        QVERIFY(f.runUntil(
            [&] { return text(w, QStringLiteral("txtDoADDress")) == QStringLiteral("7"); }, 10000));
        f.run(5000);
        const auto shown = Dialogs::takeShown();
        // Two dialogs: the question before sending and a single offer. An offer made for the echo
        // as well would give three.
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown[1].text.startsWith(QStringLiteral("模块已确认：地址 3 已改为 7。")));
        QCOMPARE(addressBoxTexts(w), QStringList(7, QStringLiteral("7")));
    }
};

// Defines main(), as the other test source does, so the two have to be built as separate programs.
QTEST_MAIN(TestServiceChanges)
#include "tst_servicechanges.moc"
