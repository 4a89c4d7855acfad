// The status panel as a view of the line's status: the request box, the
// state box and the three stacked lamps follow what the engine and the
// senders set.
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
};

class StatusPanelView : public QObject {
    Q_OBJECT
  public:
    StatusPanelView(LineStatus& status, const StatusPanel& panel, QObject* parent = nullptr);

  private:
    void showState(const QString& text);
    void showLamp(Lamp lamp);

    StatusPanel m_panel;
    QString m_stateText;
    int m_stateRevision = -1;
};
