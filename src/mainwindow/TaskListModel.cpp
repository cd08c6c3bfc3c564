/*
 * Presents the listed tasks as a six-column table. Each entry pairs the text cells of a TaskRow
 * with a task item pointer that the model does not own. data reads a cell through a table of
 * member pointers. Every change to the rows is bracketed by the model's begin/end calls or
 * followed by rowChanged, so that views stay in step.
 */
#include "TaskListModel.h"

#include "MainIcons.h"

namespace zantrel::mainwindow {

TaskListModel::TaskListModel(QObject* parent)
    : QAbstractTableModel(parent), taskIcon_(MainIcon("task")) {}

int TaskListModel::columnWidth(int column) {
    // Schedule and any unknown column answer 0.
    switch (column) {
        case Name:
            return 148;
        case NextRunTime:
        case LastRunTime:
            return 115;
        case Status:
            return 60;
        case Creator:
            return 80;
        default:
            return 0;
    }
}

int TaskListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TaskListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TaskListModel::data(const QModelIndex& index, int role) const {
    // Rows past the end answer an empty value.
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const TaskRow& row = rows_[static_cast<std::size_t>(index.row())].cells;
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        // The member pointers follow the Column order, so column 4 (Status) reads row.status.
        // Reordering either one shifts every cell.
        static constexpr std::string TaskRow::*cells[ColumnCount] = {
            &TaskRow::caption,     &TaskRow::schedule, &TaskRow::nextRunTime,
            &TaskRow::lastRunTime, &TaskRow::status,   &TaskRow::creator};
        return QString::fromStdString(row.*cells[index.column()]);
    }
    // Only the Name column carries the icon.
    if (role == Qt::DecorationRole && index.column() == Name) {
        return taskIcon_;
    }
    return {};
}

QVariant TaskListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const captions[ColumnCount] = {"Name",          "Schedule", "Next Run Time",
                                                      "Last Run Time", "Status",   "Creator"};
    // Vertical headers and other roles answer an empty value.
    if (orientation == Qt::Horizontal && section >= 0 && section < ColumnCount &&
        (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)) {
        return QString(captions[section]);
    }
    return {};
}

void TaskListModel::clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
}

int TaskListModel::appendRow(const std::string& caption, scheduler::TTaskItem* task) {
    // The new row's index is the old count: with three rows it is 3.
    int row = rowCount();
    beginInsertRows({}, row, row);
    Entry entry;
    entry.cells.caption = caption;
    entry.task = task;
    rows_.push_back(std::move(entry));
    endInsertRows();
    return row;
}

void TaskListModel::rowChanged(int row) {
    // One signal spans columns 0 to 5, the whole row.
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void TaskListModel::setTask(int row, scheduler::TTaskItem* task) {
    // No signal follows, since data never shows the task pointer.
    rows_[static_cast<std::size_t>(row)].task = task;
}

void TaskListModel::removeTaskRow(int row) {
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

scheduler::TTaskItem* TaskListModel::task(int row) const {
    // Rows out of range answer nullptr here, and an empty string in caption.
    return row >= 0 && row < rowCount() ? rows_[static_cast<std::size_t>(row)].task : nullptr;
}

std::string TaskListModel::caption(int row) const {
    return row >= 0 && row < rowCount() ? rows_[static_cast<std::size_t>(row)].cells.caption
                                        : std::string();
}

}  // namespace zantrel::mainwindow
