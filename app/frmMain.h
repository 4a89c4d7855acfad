// The main window: it builds the four pages and the status panel from the
// subsystems, each of which builds its own controls, hands each the engine
// and the rules between them, and wires them together.
#pragma once

#include "app/WindowRules.h"
#include "core/SettingsFiles.h"

#include <QPointer>
#include <QWidget>

class AboutPage;
class BusScanner;
class Clock;
class DataPage;
class DevicePanels;
class Measurement;
class ModuleSettingsSave;
class ObservationWindow;
class Port;
class QTabWidget;
class ReadingsLog;
class RequestEngine;
class SensorPage;
class SerialPanel;
class SerialReading;
class SerialWriting;
class StatusPanelView;
class StatusPresenter;
class TrafficWindow;
class TrendSeries;

class frmMain : public QWidget {
    Q_OBJECT
  public:
    // On the serial port COMn stands for, or a serial device server, on the
    // system's clock.
    explicit frmMain(QWidget* parent = nullptr);
    // On another line and clock (tests: an in-process fake line on a clock
    // they move on themselves); both outlive the window.
    frmMain(Port& line, Clock& clock, QWidget* parent = nullptr);
    ~frmMain() override;

    // The parts, for tests and tools that drive the window from outside;
    // the controls are found by objectName.
    Port* line() const { return m_line; }
    RequestEngine* engine() const { return m_engine; }
    // The one writer of the status panel.
    StatusPresenter* statusPresenter() const { return m_presenter; }
    BusScanner* busScanner() const { return m_scanner; }
    SerialPanel* serialPanel() const { return m_serialPanel; }
    Measurement* measurement() const;
    SerialReading* serialReading() const;
    SerialWriting* serialWriting() const;
    ObservationWindow* observation() const;
    // Every reading shown, kept for the trend chart and, while "记录数据"
    // is ticked, the readings log.
    const TrendSeries* trendStore() const;
    const ReadingsLog* readingsLog() const;
    // The module settings read at start-up; they take effect once per start.
    const settings::ModuleSettings& moduleSettings() const { return m_settings; }

  private:
    void build();
    void buildPages();
    // Once every page is built: each page's view begins below the tab bar,
    // and the status panel stands below the pages.
    void finishPages(QWidget* statusPanel);
    void openTraffic();

    Port* m_line = nullptr;
    Clock* m_clock = nullptr;
    WindowRules m_rules;
    settings::ModuleSettings m_settings;
    QTabWidget* SSTab1 = nullptr;
    QWidget* m_pages[4]{};
    RequestEngine* m_engine = nullptr;
    StatusPresenter* m_presenter = nullptr;
    BusScanner* m_scanner = nullptr;
    SerialPanel* m_serialPanel = nullptr;
    DataPage* m_data = nullptr;
    SensorPage* m_sensors = nullptr;
    DevicePanels* m_device = nullptr;
    ModuleSettingsSave* m_moduleSettings = nullptr;
    AboutPage* m_about = nullptr;
    StatusPanelView* m_status = nullptr;
    QPointer<TrafficWindow> m_traffic; // made when first opened
};
