#include "serials/SerialNumbers.h"

#include "app/BoxRules.h"
#include "app/Dialogs.h"
#include "link/Link.h"

#include <QLineEdit>

SerialNumbers::SerialNumbers(const SerialNumberControls& controls, Link& link, QObject* parent)
    : QObject(parent), m_c(controls), m_link(link) {}

bool SerialNumbers::channelGuardPasses() {
    const numtext::ByteResult r =
        numtext::readByte(m_c.txtObjChnid->text().toStdString(), numtext::Rounding::Down);
    if (!r) {
        // Not a channel number at all: the shared rule for bad boxes.
        boxes::readByte(m_c.txtObjChnid, numtext::Rounding::Down);
        return false;
    }
    if (r.value == 0) {
        Dialogs::message(m_c.txtObjChnid->window(), QStringLiteral("请指定正确的模块及通道编号"));
        return false;
    }
    return true;
}
