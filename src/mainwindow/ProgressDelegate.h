#pragma once

#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ProgressRecord.h"

class QAbstractItemView;
class QSystemTrayIcon;

namespace zantrel::mainwindow {

class TaskProgressWatch;

// What the Status cell of a running task shows.
struct ProgressCell {
    int percent = 0;
    QString text;            // "42%, 3:10 left"; "~42%, 3:10 left (scanning)" while the
                             // totals still grow
    QStringList shortTexts;  // `text` first, then shorter forms down to "42%"
    QString toolTip;         // the details, one per line, with the current file
};
ProgressCell progressCell(const progress::ProgressRecord& record);

// Paints the Status cell of a task under way as a progress bar with the share done and the
// time left, and gives every cell of its row the details as tooltip; the rest paints as usual.
class ProgressDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    // `namesOf` answers the task names a row may be known by in progress files.
    using NamesOf = std::function<std::vector<std::string>(const QModelIndex&)>;
    ProgressDelegate(const TaskProgressWatch& watch, NamesOf namesOf, int statusColumn,
                     QObject* parent = nullptr);

    // The cell of `index`'s row, when its task runs.
    std::optional<ProgressCell> cellOf(const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  private:
    const TaskProgressWatch& watch_;
    NamesOf namesOf_;
    int statusColumn_;
};

// Wires the progress of runs into a task list: the delegate of `view`, repaints on every change,
// the tray tooltip, and `runEnded(row)` for the rows of a task whose run ended. Answers the watch
// (owned by `view`).
TaskProgressWatch* installTaskProgress(QAbstractItemView* view, int statusColumn,
                                       const ProgressDelegate::NamesOf& namesOf,
                                       QSystemTrayIcon* tray,
                                       std::function<void(int row)> runEnded);

}  // namespace zantrel::mainwindow
