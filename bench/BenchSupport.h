// What the benchmarks share: medians, run lengths, memory and processor
// readings, and the rows of the table bench/run.sh prints at the end.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QString>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A positive whole number from the environment variable, else the default.
inline int benchSetting(const char* name, int byDefault) {
    const int set = qEnvironmentVariableIntValue(name);
    return set > 0 ? set : byDefault;
}

// BENCH_SECONDS when set to a positive number, else the default.
inline int benchSeconds(int byDefault) {
    return benchSetting("BENCH_SECONDS", byDefault);
}

// One line of the closing table: what was measured, against what, their
// ratio, the goal and whether it was met (nothing: no goal, or no figure).
// Fields are tab-separated behind "@row"; run.sh lays them out.
inline void benchRow(const std::string& name, const std::string& measured,
                     const std::string& reference, std::optional<double> ratio,
                     const std::string& goal = "-", std::optional<bool> met = std::nullopt) {
    char r[32] = "-";
    if (ratio) std::snprintf(r, sizeof r, "%.3f", *ratio);
    std::printf("@row\t%s\t%s\t%s\t%s\t%s\t%s\n", name.c_str(), measured.c_str(), reference.c_str(),
                r, goal.c_str(), met ? (*met ? "met" : "NOT MET") : "-");
    std::fflush(stdout);
}

inline std::string fmt(const char* format, double v) {
    char b[64];
    std::snprintf(b, sizeof b, format, v);
    return b;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when unknown.
inline long statusKiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Processor time of every thread of this process, user and system.
inline double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Of that, the time in user space.
inline double processUserSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6;
}

// Processor time of the calling thread alone.
inline double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Until the window is on the (offscreen) screen and may paint.
inline bool waitExposed(QWidget& w, int limitMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && t.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    return w.windowHandle() && w.windowHandle()->isExposed();
}

// Counts the paints a widget gets (installed on the application: every
// widget's), proof that what is timed was drawn; `byWidget` also tells
// which widgets were painted, by object name or else class.
struct PaintCounter : QObject {
    int paints = 0;
    bool byWidget = false;
    std::map<QString, int> widgets;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        ++paints;
        if (byWidget)
            ++widgets[o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                : o->objectName()];
        return false;
    }
    // The most painted, "name xN" each, per `per` runs.
    std::string top(int n, double per) const {
        std::vector<std::pair<int, QString>> v;
        for (const auto& [name, count] : widgets) v.push_back({count, name});
        std::sort(v.rbegin(), v.rend());
        std::string out;
        for (int i = 0; i < n && i < int(v.size()); ++i)
            out += (i ? ", " : "") + v[size_t(i)].second.toStdString() +
                   fmt(" x%.2f", v[size_t(i)].first / per);
        return out;
    }
};
