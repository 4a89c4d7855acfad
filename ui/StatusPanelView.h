// The status panel as a view of the line's status: the request box, the
// state box, the three stacked lamps and the port's state follow what the
// engine, the senders and the serial panel set.
#pragma once

#include "link/LineStatus.h"

#include <QObject>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

struct StatusPanel {
    QLineEdit* txtCommand{};
    QPlainTextEdit* txtState{};
    QLabel *imgConnected{}, *ImgYellow{}, *imgNotConnected{};
    // The port's name, device and rate, or "端口未打开".
    QLabel* lblPortState{};
};

class StatusPanelView : public QObject {
    Q_OBJECT
  public:
    StatusPanelView(LineStatus& status, const StatusPanel& panel, QObject* parent = nullptr);

  private:
    void showState(const QString& text);
    void showLamp(Lamp lamp);
    void showPortState(const QString& text);

    StatusPanel m_panel;
    QString m_stateText;
    int m_stateRevision = -1;
};
