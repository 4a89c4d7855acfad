// Start-up as a user waits for it: from the exec of a fresh process until
// the first frame of the window with the largest grid (10 channels of 160
// sensors) has been painted, its port opened on a pseudo-terminal with the
// simulator behind it, as the tool's main() does it. Against the same
// widgets with no logic: a fresh process of the same program that makes a
// bare window with as many widgets of the same kinds, sizes, texts and
// places (line edits for the value cells, labels, group boxes, buttons...),
// on the same page, shown and painted. Median of BENCH_STARTUP_RUNS runs
// each (default 9). Inside one process, as before, the making and the
// showing apart.
#include "BenchSupport.h"
#include "ProgramFolder.h"
#include "SimProcess.h"

#include "app/SerialPanel.h"
#include "app/frmMain.h"
#include "core/Language.h"
#include "link/PortNames.h"
#include "ui/Dialogs.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// A widget of the window as the bare copy makes it again.
struct Shape {
    enum Kind { Plain, Frame, Group, Line, Label, Button, Check, Combo, Text, Plain_Text, Tabs };
    Kind kind = Plain;
    QRect geometry;
    QString text;
    QPixmap pixmap;
    bool hidden = false;
    int current = 0;         // of tabs
    QStringList tabTexts;    // of tabs; their pages are the first children
    std::vector<Shape> kids; // in creation order
};

QDataStream& operator<<(QDataStream& out, const Shape& s) {
    out << int(s.kind) << s.geometry << s.text << s.pixmap << s.hidden << s.current << s.tabTexts
        << qint32(s.kids.size());
    for (const Shape& k : s.kids) out << k;
    return out;
}

QDataStream& operator>>(QDataStream& in, Shape& s) {
    int kind = 0;
    qint32 kids = 0;
    in >> kind >> s.geometry >> s.text >> s.pixmap >> s.hidden >> s.current >> s.tabTexts >> kids;
    s.kind = Shape::Kind(kind);
    s.kids.resize(size_t(qMax(0, kids)));
    for (Shape& k : s.kids) in >> k;
    return in;
}

// CLOCK_MONOTONIC, the clock both sides of an exec share, in ns.
qint64 monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

Shape describe(QWidget* w);

void describeChildren(QWidget* w, Shape& s, const QList<QWidget*>& skip = {}) {
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() && !skip.contains(c))
            s.kids.push_back(describe(c));
}

Shape describe(QWidget* w) {
    Shape s;
    s.geometry = w->geometry();
    s.hidden = w->isHidden();
    if (auto* t = qobject_cast<QTabWidget*>(w)) {
        s.kind = Shape::Tabs;
        s.current = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            s.tabTexts << t->tabText(i);
            Shape page = describe(t->widget(i));
            page.hidden = false;
            s.kids.push_back(page);
        }
        // What else was put on the tab widget itself (the status panel).
        describeChildren(w, s, {t->findChild<QStackedWidget*>(), t->findChild<QTabBar*>()});
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        s.kind = Shape::Group;
        s.text = g->title();
        describeChildren(w, s);
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        s.kind = Shape::Line;
        s.text = e->text();
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        s.kind = Shape::Label;
        s.text = l->text();
        s.pixmap = l->pixmap();
    } else if (auto* c = qobject_cast<QCheckBox*>(w)) {
        s.kind = Shape::Check;
        s.text = c->text();
    } else if (auto* b = qobject_cast<QPushButton*>(w)) {
        s.kind = Shape::Button;
        s.text = b->text();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        s.kind = Shape::Combo;
        for (int i = 0; i < c->count(); ++i) s.tabTexts << c->itemText(i);
        s.current = c->currentIndex();
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        s.kind = Shape::Text;
        s.text = t->toPlainText();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        s.kind = Shape::Plain_Text;
        s.text = p->toPlainText();
    } else {
        s.kind = qobject_cast<QFrame*>(w) ? Shape::Frame : Shape::Plain;
        describeChildren(w, s);
    }
    return s;
}

QWidget* make(const Shape& s, QWidget* parent) {
    QWidget* w = nullptr;
    switch (s.kind) {
    case Shape::Tabs: {
        auto* t = new QTabWidget(parent);
        for (int i = 0; i < s.tabTexts.size(); ++i) {
            auto* page = new QWidget;
            for (const Shape& k : s.kids[size_t(i)].kids) make(k, page);
            t->addTab(page, s.tabTexts[i]);
        }
        for (size_t i = size_t(s.tabTexts.size()); i < s.kids.size(); ++i) make(s.kids[i], t);
        t->setCurrentIndex(s.current);
        w = t;
        break;
    }
    case Shape::Group:
        w = new QGroupBox(s.text, parent);
        for (const Shape& k : s.kids) make(k, w);
        break;
    case Shape::Line:
        w = new QLineEdit(s.text, parent);
        break;
    case Shape::Label: {
        auto* l = new QLabel(s.text, parent);
        if (!s.pixmap.isNull()) l->setPixmap(s.pixmap);
        w = l;
        break;
    }
    case Shape::Check:
        w = new QCheckBox(s.text, parent);
        break;
    case Shape::Button:
        w = new QPushButton(s.text, parent);
        break;
    case Shape::Combo: {
        auto* c = new QComboBox(parent);
        c->addItems(s.tabTexts);
        c->setCurrentIndex(s.current);
        w = c;
        break;
    }
    case Shape::Text:
        w = new QTextEdit(s.text, parent);
        break;
    case Shape::Plain_Text:
        w = new QPlainTextEdit(s.text, parent);
        break;
    case Shape::Frame:
    case Shape::Plain:
        w = s.kind == Shape::Frame ? new QFrame(parent) : new QWidget(parent);
        for (const Shape& k : s.kids) make(k, w);
        break;
    }
    w->setGeometry(s.geometry);
    if (s.hidden) w->hide();
    return w;
}

int count(const Shape& s) {
    int n = 1;
    for (const Shape& k : s.kids) n += count(k);
    return n;
}

// Sees the window's first paint and posts a marker then: the marker comes
// once the whole frame (the window and all it holds, painted in the same
// pass) is done.
struct FirstFrame : QObject {
    bool painted = false, done = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !painted) {
            painted = true;
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        }
        return false;
    }
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        done = true;
        return true;
    }
};

// Shows the window and runs the event loop until its first frame has been
// painted.
bool showAndPaint(QWidget& w) {
    FirstFrame frame;
    w.installEventFilter(&frame);
    w.show();
    QElapsedTimer t;
    t.start();
    while (!frame.done && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    w.removeEventFilter(&frame);
    return frame.done;
}

// The tool's and the bare copy's showing apart, for a profiler; the counts
// keep the linker from folding the two into one.
volatile int g_toolShows = 0, g_bareShows = 0;
__attribute__((noinline)) bool toolShown(QWidget& w) {
    g_toolShows = g_toolShows + 1;
    return showAndPaint(w);
}
__attribute__((noinline)) bool bareShown(QWidget& w) {
    g_bareShows = g_bareShows + 2;
    return showAndPaint(w);
}

// How long the making took, of the whole start-up; the rest is showing
// and painting.
double g_madeMs = 0;

__attribute__((noinline)) double toolMs(int page, bool* portOpen) {
    QElapsedTimer t;
    t.start();
    auto w = std::make_unique<frmMain>();
    if (page >= 0) w->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(page);
    g_madeMs = double(t.nsecsElapsed()) / 1e6;
    const bool painted = toolShown(*w);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    *portOpen = w->serialPanel()->PortIsOpen && painted;
    w.reset();
    QCoreApplication::processEvents(); // what the window left to delete later
    return ms;
}

__attribute__((noinline)) double bareMs(const Shape& shape, const QSize& size, int page) {
    QElapsedTimer t;
    t.start();
    QWidget w;
    w.setFixedSize(size);
    for (const Shape& k : shape.kids) {
        QWidget* c = make(k, &w);
        if (page >= 0)
            if (auto* tabs = qobject_cast<QTabWidget*>(c)) tabs->setCurrentIndex(page);
    }
    g_madeMs = double(t.nsecsElapsed()) / 1e6;
    bareShown(w);
    return double(t.nsecsElapsed()) / 1e6;
}

// The child: `--first-frame tool|bare SHAPEFILE PAGE`. Builds the window
// as the tool's main() does (or the bare copy from the shape file), shows
// it and prints "frame NS" once its first frame is painted.
int firstFrameChild(int argc, char* argv[]) {
    const bool tool = std::strcmp(argv[2], "tool") == 0;
    const int page = std::atoi(argv[4]);
    QCoreApplication::setApplicationName(QStringLiteral("kt9100"));
    QApplication app(argc, argv);
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    std::unique_ptr<QWidget> window;
    if (tool) {
        Dialogs::interceptForTests();
        installLanguage(rememberedLanguage());
        auto w = std::make_unique<frmMain>();
        if (page >= 0) w->findChild<QTabWidget*>(QStringLiteral("SSTab1"))->setCurrentIndex(page);
        window = std::move(w);
    } else {
        QFile file(QString::fromLocal8Bit(argv[3]));
        if (!file.open(QIODevice::ReadOnly)) return 1;
        QDataStream in(&file);
        Shape shape;
        QSize size;
        in >> size >> shape;
        window = std::make_unique<QWidget>();
        window->setFixedSize(size);
        for (const Shape& k : shape.kids) {
            QWidget* c = make(k, window.get());
            if (page >= 0)
                if (auto* tabs = qobject_cast<QTabWidget*>(c)) tabs->setCurrentIndex(page);
        }
    }
    if (!showAndPaint(*window)) return 1;
    const qint64 frame = monotonicNs();
    if (tool && !static_cast<frmMain*>(window.get())->serialPanel()->PortIsOpen) {
        std::fprintf(stderr, "the port did not open\n");
        return 1;
    }
    std::printf("frame %lld\n", static_cast<long long>(frame));
    std::fflush(stdout);
    return 0;
}

// From the exec of a child to its first frame, in ms; -1 when it failed.
double execToFrameMs(const char* self, const char* what, const QString& shapeFile, int page) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 start = monotonicNs();
    child.start(QString::fromLocal8Bit(self),
                {QStringLiteral("--first-frame"), QString::fromLatin1(what), shapeFile,
                 QString::number(page)});
    if (!child.waitForFinished(30000) || child.exitCode() != 0) return -1;
    long long frame = 0;
    if (std::sscanf(child.readAllStandardOutput().constData(), "frame %lld", &frame) != 1)
        return -1;
    return double(frame - start) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 5 && std::strcmp(argv[1], "--first-frame") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return firstFrameChild(argc, argv);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Dialogs::interceptForTests();
    const int runs = benchSetting("BENCH_STARTUP_RUNS", 9);

    SimProcess sim({QStringLiteral("--channels"), QStringLiteral("10"), QStringLiteral("--sensors"),
                    QStringLiteral("160")});
    if (!sim.ok()) return 1;
    qputenv("KT9100_COM4", sim.link().toLocal8Bit());
    ProgramFolder::put(QStringLiteral("comm.set"), "4,9600\r\n");
    ProgramFolder::put(QStringLiteral("ModSet.set"), "1,10,160,1\r\n");

    // The bare copy's plan, taken from a window before anything is timed;
    // that window warms the fonts, styles and caches up for both.
    Shape shape;
    QSize size;
    int startPage = 0;
    {
        frmMain w;
        shape = describe(&w);
        size = w.size();
        startPage = w.findChild<QTabWidget*>(QStringLiteral("SSTab1"))->currentIndex();
        showAndPaint(w);
    }
    QCoreApplication::processEvents();
    bareMs(shape, size, -1);
    QTemporaryDir scratch;
    const QString shapeFile = scratch.filePath(QStringLiteral("shape"));
    {
        QFile file(shapeFile);
        if (!file.open(QIODevice::WriteOnly)) return 1;
        QDataStream out(&file);
        out << size << shape;
    }

    // From exec to the first frame, as a person starting it waits, taking
    // turns so that both see the same machine; one of each first to warm
    // the system's caches up.
    for (const int page : {-1, 0}) {
        std::vector<double> tool, bare;
        execToFrameMs(argv[0], "tool", shapeFile, page);
        execToFrameMs(argv[0], "bare", shapeFile, page);
        for (int i = 0; i < runs; ++i) {
            tool.push_back(execToFrameMs(argv[0], "tool", shapeFile, page));
            bare.push_back(execToFrameMs(argv[0], "bare", shapeFile, page));
        }
        const bool failed = std::count(tool.begin(), tool.end(), -1.0) > 0 ||
                            std::count(bare.begin(), bare.end(), -1.0) > 0;
        const double r = median(tool) / median(bare);
        const bool gridPage = page == 0;
        std::printf("start-up from exec to the first painted frame, 10 x 160 grid, %s: tool %.1f "
                    "ms, bare copy of its %d widgets %.1f ms, medians of %d fresh processes%s\n",
                    gridPage ? "grid page in view" : "its own start page", median(tool),
                    count(shape), median(bare), runs, failed ? " (A RUN FAILED)" : "");
        benchRow(gridPage
                     ? "5b start-up, exec to first frame, 10 x 160, grid page in view"
                     : fmt("5 start-up, exec to first frame, 10 x 160, port opened (page %.0f)",
                           startPage),
                 fmt("%.1f ms", median(tool)), fmt("%.1f ms same widgets, no logic", median(bare)),
                 r, gridPage ? "-" : "<= 1.10",
                 gridPage ? std::nullopt : std::optional(r <= 1.10 && !failed));
    }

    // What start-up asks the system of its serial ports, alone.
    std::vector<double> ports;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        describePorts(kComPorts);
        ports.push_back(double(t.nsecsElapsed()) / 1e6);
    }

    // At start-up the window shows the page it chooses; the grid's own
    // page is timed too, with the bare copy on the same page.
    for (const int page : {-1, 0}) {
        std::vector<double> tool, bare, toolMade, bareMade;
        bool allOpen = true;
        for (int i = 0; i < runs; ++i) {
            bool open = false;
            tool.push_back(toolMs(page, &open));
            toolMade.push_back(g_madeMs);
            allOpen = allOpen && open;
            bare.push_back(bareMs(shape, size, page));
            bareMade.push_back(g_madeMs);
        }
        const double r = median(tool) / median(bare);
        const bool gridPage = page == 0;
        std::printf("start-up to the first painted frame, 10 x 160 grid, %s: window %.1f ms%s, "
                    "bare copy (%d widgets) %.1f ms, medians of %d\n",
                    gridPage ? "grid page in view" : "its own start page", median(tool),
                    allOpen ? " (port opened)" : " (PORT NOT OPENED)", count(shape), median(bare),
                    runs);
        std::printf("  made in %.1f ms against %.1f ms; shown and painted in %.1f ms against "
                    "%.1f ms\n",
                    median(toolMade), median(bareMade), median(tool) - median(toolMade),
                    median(bare) - median(bareMade));
        std::printf("  of the tool's, describing the 25 ports for the port list (describePorts, "
                    "QSerialPortInfo::availablePorts) takes %.1f ms alone\n",
                    median(ports));
        benchRow(gridPage
                     ? "5d inside the process: made, shown, painted, grid page in view"
                     : fmt("5c inside the process: made, shown, painted (page %.0f)", startPage),
                 fmt("%.1f ms", median(tool)), fmt("%.1f ms bare widgets", median(bare)), r);
    }
    return 0;
}
