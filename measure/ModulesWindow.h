// "模块总览": a row per module of the bus with how it has answered, faults
// standing out; a double-click shows that module in the grid. A window of
// its own, never modal.
#pragma once

#include "measure/ModuleReadings.h"

#include <QAbstractTableModel>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;

class ModulesTable : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column {
        ColAddress,
        ColLastReply,
        ColReplyMs,
        ColChannels,
        ColSensors,
        ColUnread, // not wired or not identified
        ColLowest,
        ColHighest,
        ColTimeouts,
        ColCrcErrors,
        ColExceptions,
        ColCount
    };
    explicit ModulesTable(const ModuleReadings& readings, QObject* parent = nullptr);

    // The list or a module's figures have changed.
    void refresh();
    int addressAt(int row) const;
    // Header row, then a row per module; CR LF line ends, UTF-8.
    QByteArray csv() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

  private:
    // `shown`: for the window, in the interface's language; else as the CSV
    // keeps it.
    QString cell(const ModuleStatus& s, int column, bool shown) const;

    const ModuleReadings& m_readings;
    QList<int> m_rows;
};

class ModulesWindow : public QWidget {
    Q_OBJECT
  public:
    ModulesWindow(const ModuleReadings& readings, QWidget* parent = nullptr);

    ModulesTable* table() const { return m_table; }
    void refresh();

  signals:
    // The operator asks to see this module in the grid.
    void showModule(int address);

  private:
    void save();

    const ModuleReadings& m_readings;
    ModulesTable* m_table;
    QLabel* lblModulesSource;
    QTableView* lstModules;
    QPushButton* cmdModulesSave;
    QString m_saveFolder;
};
