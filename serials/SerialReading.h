// Serial numbers out of a module and in from a file: the search, the read
// (`ReadSensorID`), the observation window's clear, the save of the read
// serial numbers and the import of a serial-number file.
#pragma once

#include "core/ImportFile.h"
#include "core/SaveFile.h"
#include "core/SerialReplies.h"

#include <QByteArray>
#include <QObject>
#include <array>
#include <cstdint>
#include <optional>

class RequestEngine;
class ObservationWindow;
class QLineEdit;
class QTextEdit;
class StatusPresenter;
class SubsystemRules;

struct SerialReadingControls {
    // Search: address, first channel, number of channels.
    QLineEdit *txtSearchAdd{}, *txtSearchChannel{}, *txtSearchNum{};
    // Read: address, channel, number of serial numbers.
    QLineEdit *txtSta{}, *txtChnId{}, *TXTsensorID{};
    std::array<QLineEdit*, 8> txtSenseSn{}; // the byte boxes the import fills
};

class SerialReading : public QObject {
    Q_OBJECT
  public:
    // Every sender, save and import here stops both measuring cycles first,
    // through `rules`.
    SerialReading(const SerialReadingControls& controls, ObservationWindow& window,
                  RequestEngine& engine, StatusPresenter& status, SubsystemRules& rules,
                  QObject* parent = nullptr);

    void cmdAutoSearch_Click();
    void cmdReadSensorID_Click();
    void ReadSensorID();
    void cmdClearSn_Click();
    void cmdSaveSn_Click();
    void cmdOpenFile_Click();

    // What the last reads and the last import left; the save takes the
    // last whole read.
    const serials::SnReadList& SnReadList() const { return m_snReadList; }
    const std::optional<serials::WholeRead>& lastWholeRead() const { return m_lastWholeRead; }
    const serials::ImportState& importState() const { return m_import; }

  private:
    void searchReply(const QByteArray& reply);
    // Whether the green lamp is to come: not for a reply with fewer serial
    // numbers than asked for.
    void readReply(const QByteArray& reply);
    // A box that must hold a number when a reply comes: tells the operator
    // when it does not.
    bool holdsNumber(QLineEdit* box);
    // Why the save writes nothing, naming the count box.
    QString saveProblemText(serials::SaveProblem problem) const;
    QWidget* window() const;

    SerialReadingControls m_c;
    ObservationWindow& m_window;
    RequestEngine& m_engine;
    StatusPresenter& m_status;
    SubsystemRules& m_rules;
    serials::SnReadList m_snReadList;
    // What the last read request asked, for its reply: the boxes may have
    // changed by the time it comes. Unset after a read that sent nothing.
    struct ReadAsked {
        std::uint8_t address = 0, channel = 0, count = 0;
    };
    std::optional<ReadAsked> m_readAsked;
    std::optional<serials::WholeRead> m_lastWholeRead;
    serials::ImportState m_import;
};
