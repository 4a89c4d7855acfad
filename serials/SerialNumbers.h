// Page "传感器操作": sensor serial numbers in and out of a module.
#pragma once

#include <QObject>

class Link;
class QLineEdit;

struct SerialNumberControls {
    QLineEdit* txtObjChnid = nullptr; // channel of the write panel
};

class SerialNumbers : public QObject {
    Q_OBJECT
  public:
    SerialNumbers(const SerialNumberControls& controls, Link& link, QObject* parent = nullptr);

    // The guard of every standard request: the channel box of the write
    // panel must name a channel. Tells the operator when it does not.
    bool channelGuardPasses();

  private:
    SerialNumberControls m_c;
    Link& m_link;
};
