// The traffic monitor: a non-modal window over a TrafficLog, with its counts,
// "保存" (CSV) and "清空". The log lives with the link and records whether
// or not this window exists; the window only shows it.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;
class TrafficLog;

class TrafficWindow : public QWidget {
    Q_OBJECT
  public:
    // A window of its own even with a parent; show() opens it.
    explicit TrafficWindow(TrafficLog* log, QWidget* parent = nullptr);

    // Whether new rows scroll into view: true until the operator scrolls
    // away from the bottom, and again once they scroll back to it.
    bool isFollowing() const { return following_; }

    QTableView* lstTraffic = nullptr;
    QLabel* lblTrafficRequests = nullptr;
    QLabel* lblTrafficReplies = nullptr;
    QLabel* lblTrafficCrcErrors = nullptr;
    QLabel* lblTrafficExceptions = nullptr;
    QLabel* lblTrafficTimeouts = nullptr;
    QLabel* lblTrafficOtherEnds = nullptr;
    QLabel* lblTrafficLate = nullptr;
    QLabel* lblTrafficProbes = nullptr;
    QLabel* lblTrafficStray = nullptr;
    QPushButton* cmdTrafficSave = nullptr;
    QPushButton* cmdTrafficClear = nullptr;

    // What the counters count and how they add up: the counter labels'
    // tool tip.
    static QString countsExplained();

  private:
    void showCounts();
    void save();

    TrafficLog* log_;
    bool following_ = true;
    QString m_saveFolder; // of the last save; the program folder until then
};
