// The port list of the serial panel: a combo box that says when it is
// about to open, so that the devices it offers are those present then.
#pragma once

#include <QComboBox>

class PortList : public QComboBox {
    Q_OBJECT
  public:
    using QComboBox::QComboBox;
    void showPopup() override {
        emit aboutToShowPopup();
        QComboBox::showPopup();
    }

  signals:
    void aboutToShowPopup();
};
