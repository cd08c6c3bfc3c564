#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <vector>

#include "TaskListRules.h"

namespace zantrel::scheduler {
class TTaskItem;
}

namespace zantrel::mainwindow {

// The task list: one row per listed task, each linked to its task item (owned by the
// scheduler component, so every refresh of the component clears the model first).
class TaskListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Name, Schedule, NextRunTime, LastRunTime, Status, Creator, ColumnCount };

    explicit TaskListModel(QObject* parent = nullptr);

    // The report view's width of a column; Schedule fills the rest.
    static int columnWidth(int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void clear();
    // Appends a row linked to `task`; answers its index.
    int appendRow(const std::string& caption, scheduler::TTaskItem* task);
    // The row's cells as they stand, to rebuild in place.
    TaskRow& cells(int row) { return rows_[static_cast<std::size_t>(row)].cells; }
    // Tells the views that the row's cells changed.
    void rowChanged(int row);
    void setTask(int row, scheduler::TTaskItem* task);
    void removeTaskRow(int row);

    scheduler::TTaskItem* task(int row) const;
    std::string caption(int row) const;

  private:
    struct Entry {
        TaskRow cells;
        scheduler::TTaskItem* task = nullptr;
    };
    std::vector<Entry> rows_;
    QIcon taskIcon_;
};

}  // namespace zantrel::mainwindow
