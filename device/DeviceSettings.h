// Reading and changing a module's device address, and its baud code.
#pragma once

#include "link/RequestEngine.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <array>
#include <cstdint>
#include <functional>

class QLineEdit;
class StatusPresenter;
class SubsystemRules;

struct DeviceControls {
    std::array<QLineEdit*, 2> txtSetID{};          // current and new address
    QLineEdit *txtCurrentBuad{}, *txtObjectBuad{}; // current and new baud code
    // The address the module says it has, or a change has given it.
    QLineEdit* txtCurrentAdd{};
};

class DeviceSettings : public QObject {
    Q_OBJECT
  public:
    DeviceSettings(const DeviceControls& controls, RequestEngine& engine, StatusPresenter& status,
                   SubsystemRules& rules, QObject* parent = nullptr);

    void cmdReadAdd_Click();
    // Both changes ask first; a change the module confirms is then offered
    // to the tool as well.
    void cmdChangeID_Click();
    void cmdBuadRate_Click();

  signals:
    // The address read's reply named the module's address: shown here and
    // in the other pages' address boxes.
    void addressRead(int address);
    // The operator chose to follow a change the module confirmed: requests
    // go to `address` from now on / the port talks at `baud`.
    void followAddress(int address);
    void followBaud(int baud);

  private:
    // A change sent, until the module's reply confirms it.
    struct Change {
        Request request;
        std::uint8_t setting = 0;           // the sub-function
        std::uint8_t value = 0;             // the address or code asked for
        std::function<void()> taken, offer; // once confirmed; then, to follow
        bool confirmed = false;
    };
    // Offers the follow-up once the module confirmed, or says in the state
    // box why nothing is offered.
    void judge(Change& change, const RequestEngine::Outcome& outcome);
    // The state box's line for a change not confirmed, because `why`;
    // `noReply`: no whole reply came, so the module may have taken it.
    static QString notConfirmedText(const Change& change, const QString& why, bool noReply);
    void offerAddress(int oldAddress, int newAddress);
    void offerBaud(int code);
    bool confirm(const QString& question) const;
    void addStateLine(const QString& line);
    QWidget* window() const;

    // Shows the address the address read's reply carries. An address
    // change's reply is judged instead: only a confirmed change shows its
    // address, and the boxes follow only when the operator says.
    void takeAddress(const QByteArray& reply);

    DeviceControls m_c;
    RequestEngine& m_engine;
    StatusPresenter& m_status;
    SubsystemRules& m_rules;
};
