// The status panel as a view of the line's status: the request box, the
// state box, the three stacked lamps and the port's state follow what the
// engine, the senders and the serial panel set.
#pragma once

#include "ui/LineStatus.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

struct StatusPanel {
    QLineEdit* txtCommand{};
    QPlainTextEdit* txtState{};
    QLabel *imgConnected{}, *ImgYellow{}, *imgNotConnected{};
    // The port's name, device and rate, or "端口未打开".
    QLabel* lblPortState{};
    QPushButton* cmdTraffic{}; // the traffic monitor, where there is one
};

class StatusPanelView : public QObject {
    Q_OBJECT
  public:
    // At the line's pace a request and its reply change the request box,
    // the state box and the lamps several times in a few milliseconds, far
    // faster than anyone can read them, and painting each change cost most
    // of a request's processor time. So the boxes and lamps take every
    // change at once, but are painted at most once a frame: a change after
    // a quiet frame at once, the rest together at the frame's end, and of
    // those only the widgets that then show something else than they did.
    static constexpr int kFrameMs = 40;

    StatusPanelView(const LineStatus& status, const StatusPanel& panel, QObject* parent = nullptr);
    // Builds the panel below the pages, on `tabs`, and the lamps in
    // `lampPanel`.
    StatusPanelView(const LineStatus& status, QWidget* tabs, QWidget* lampPanel,
                    QObject* parent = nullptr);

    // The panel itself, "命令执行状态".
    QWidget* panel() const;

  signals:
    // "通信监视": the operator asks for the traffic monitor.
    void trafficAsked();

  private:
    // What the widgets of the panel were last painted with, as far as a
    // frame may change it; nothing before their first paint.
    struct OnScreen {
        std::optional<QString> command, state;
        std::optional<std::pair<int, int>> scroll; // value, maximum
        QLabel* front = nullptr;
    };

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static StatusPanel build(QWidget* tabs, QWidget* lampPanel);
    void aboutToChange();
    void paintHeld();
    void showCommand(const QString& text);
    void showState(const QString& text);
    void showLamp(Lamp lamp);
    void showPortState(const QString& text);
    QLabel* frontLamp() const;
    std::pair<int, int> scroll() const;

    StatusPanel m_panel;
    QList<QWidget*> m_painted; // the widgets whose painting a frame holds
    QString m_stateText;
    int m_stateRevision = -1;

    QElapsedTimer m_sincePainted;
    QTimer m_frameEnd;
    bool m_held = false;
    OnScreen m_onScreen;
    std::pair<bool, bool> m_wasEnabled{true, true}; // the two boxes, when held
};
