/*
 * Assembles the main window in one pass: both constructors only choose the line and clock, then
 * build() creates engine, presenter, pages and panels in dependency order. Requests from the pages
 * go through the one engine, and m_rules links the subsystems once they exist. The accessors at
 * the end reach through the data and sensor pages, so they need a completed build().
 */
#include "app/frmMain.h"

#include "app/AboutPage.h"
#include "app/ModuleSettingsSave.h"
#include "app/SerialPanel.h"
#include "app/StartupSettings.h"
#include "app/TrafficWindow.h"
#include "device/DevicePanels.h"
#include "link/BusScan.h"
#include "link/LinePort.h"
#include "link/RequestEngine.h"
#include "measure/DataPage.h"
#include "measure/Measurement.h"
#include "measure/ReadingsKeeping.h"
#include "serials/SensorPage.h"
#include "ui/StatusPanelView.h"
#include "ui/StatusPresenter.h"
#include "ui/WindowPlacement.h"

#include <QScreen>
#include <QTabWidget>

frmMain::frmMain(QWidget* parent) : QWidget(parent) {
    m_line = new LinePort(this);
    m_clock = &Clock::system();
    build();
}

frmMain::frmMain(Port& line, Clock& clock, QWidget* parent) : QWidget(parent) {
    m_line = &line;
    m_clock = &clock;
    build();
}

// Members such as m_rules and m_settings are destroyed before QWidget deletes the children, so a
// child's destructor must not use them.
frmMain::~frmMain() = default;

void frmMain::build() {
    m_line->setObjectName(QStringLiteral("MSComm1"));
    m_engine = new RequestEngine(*m_line, *m_clock, this);
    m_presenter = new StatusPresenter(*m_engine, this);
    // Qt calls slots in connection order, so this must precede the SerialPanel below.
    m_rules.watchLine(*m_line, *m_engine, *m_presenter);
    buildPages();

    // The serial panel holds the port settings read next.
    m_serialPanel = new SerialPanel(m_pages[2], *m_line, *m_engine, *m_presenter, this);
    m_settings = StartupSettings::read(this, *m_serialPanel);
    m_data = new DataPage(m_pages[0], m_settings, *m_engine, *m_presenter, *m_line, m_rules, this);
    m_sensors = new SensorPage(m_pages[1], m_settings, *m_engine, *m_presenter, m_rules, this);
    m_scanner = new BusScanner(*m_engine, this);
    m_device = new DevicePanels(m_pages[2], m_settings.DeviceAddress, *m_engine, *m_presenter,
                                m_rules, *m_scanner, this);
    // The line speed is fetched through m_data at each call, not copied here.
    m_moduleSettings = new ModuleSettingsSave(
        m_pages[2], m_settings, [this] { return m_data->measurement().lineSpeed(); }, this);
    m_about = new AboutPage(m_pages[3], this);
    // Last, so that it follows each page's controls in the focus chain.
    m_status = new StatusPanelView(m_presenter->status(), SSTab1, m_data->lampPanel(), this);
    // Needs the pages' controls in place: the topmost one limits how far a page's view is moved
    // up.
    finishPages(m_status->panel());

    // setParts() dereferences the parts unchecked, and their order must match Parts.
    m_rules.setParts({m_serialPanel, m_data, m_sensors, m_device, m_moduleSettings, m_scanner});
    connect(m_status, &StatusPanelView::trafficAsked, this, &frmMain::openTraffic);

    m_serialPanel->openAtStart(m_serialPanel->CommPortNumber, m_serialPanel->BaudRate);
    SSTab1->setCurrentIndex(2);
    // On a 1920x1040 area at the origin, an 1100x740 window goes to (959,519) - (549,369) =
    // (410,150).
    move(screen()->availableGeometry().center() - rect().center());
}

void frmMain::openTraffic() {
    // QPointer turns null if the window is destroyed, so the next request makes a new one.
    if (!m_traffic) m_traffic = new TrafficWindow(m_engine->traffic(), this);
    placement::bringUp(m_traffic, this);
}

Measurement* frmMain::measurement() const {
    return &m_data->measurement();
}

SerialReading* frmMain::serialReading() const {
    return &m_sensors->reading();
}

SerialWriting* frmMain::serialWriting() const {
    return &m_sensors->writing();
}

ObservationWindow* frmMain::observation() const {
    return &m_sensors->observation();
}

const TrendSeries* frmMain::trendStore() const {
    return &m_data->readings().store();
}

const ReadingsLog* frmMain::readingsLog() const {
    return &m_data->readings().log();
}
