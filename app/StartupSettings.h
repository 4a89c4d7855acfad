// The settings files read at start-up: comm.set into the serial panel,
// ModSet.set for the pages; what cannot be used is told in one message and
// the earlier value kept.
#pragma once

#include "core/SettingsFiles.h"

#include <QCoreApplication>

class SerialPanel;
class QWidget;

class StartupSettings {
    Q_DECLARE_TR_FUNCTIONS(StartupSettings)
  public:
    // The module settings; the port, rate, time-out and echo go into `panel`.
    static settings::ModuleSettings read(QWidget* window, SerialPanel& panel);
};
