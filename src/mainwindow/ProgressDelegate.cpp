/*
 * Draws a task's run progress as a bar in the status column of a task view and shows the run's
 * details as a tooltip. progressCell turns a progress record into a percent, a list of texts from
 * longest to shortest, and the tooltip. The delegate asks the TaskProgressWatch for each row's
 * record by the names namesOf gives. installTaskProgress wires this up: it creates a watch owned
 * by the view and installs the delegate. On each change it repaints the viewport and refreshes the
 * tray tooltip, and it reports ended runs by row.
 */
#include "ProgressDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionProgressBar>
#include <QSystemTrayIcon>
#include <QToolTip>

#include "TaskProgressWatch.h"

namespace zantrel::mainwindow {

ProgressCell progressCell(const progress::ProgressRecord& record) {
    const auto estimate = progress::estimateProgress(record);
    ProgressCell cell;
    // The cast truncates toward zero, so a share of 0.996 shows as 99, not 100.
    cell.percent = static_cast<int>(estimate.shareDone * 100);
    const QString share = (estimate.provisional ? "~" : "") + QString::number(cell.percent) + "%";
    QString left;
    if (record.phase != progress::ProgressPhase::Done) {
        left = QString::fromStdString(progress::formatTimeLeft(estimate.secondsLeft));
    }
    const QString scanning = estimate.provisional ? " (scanning)" : "";
    // When time is left, three forms are listed from longest to shortest; only the first carries
    // the scanning note. With no time left but a provisional estimate, a single form with the note
    // is listed.
    if (!left.isEmpty()) {
        cell.shortTexts << share + ", " + left + " left" + scanning << share + ", " + left + " left"
                        << share + " " + left;
    } else if (!scanning.isEmpty()) {
        cell.shortTexts << share + scanning;
    }
    // The bare share is always appended last, so shortTexts is never empty and both front() and
    // back() are valid.
    cell.shortTexts << share;
    cell.text = cell.shortTexts.front();
    QStringList lines;
    for (const auto& line : progress::progressDetails(record)) {
        lines << QString::fromStdString(line);
    }
    cell.toolTip = lines.join('\n');
    return cell;
}

ProgressDelegate::ProgressDelegate(const TaskProgressWatch& watch, NamesOf namesOf,
                                   int statusColumn, QObject* parent)
    : QStyledItemDelegate(parent),
      watch_(watch),
      namesOf_(std::move(namesOf)),
      statusColumn_(statusColumn) {}

std::optional<ProgressCell> ProgressDelegate::cellOf(const QModelIndex& index) const {
    if (!index.isValid()) {
        return std::nullopt;
    }
    auto record = watch_.progressOf(namesOf_(index));
    if (!record) {
        return std::nullopt;
    }
    return progressCell(*record);
}

void ProgressDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // Only the status column with a known record is drawn as a bar. Every other cell, and a task
    // with no record, is painted the normal way.
    auto cell = index.column() == statusColumn_ ? cellOf(index) : std::nullopt;
    if (!cell) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The selection background first, then the bar inside the cell.
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // Clearing the text makes the item style draw only the background and selection, not the
    // cell's text under the bar.
    background.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

    QStyleOptionProgressBar bar;
    bar.initFrom(widget);
    bar.rect = option.rect.adjusted(1, 1, -1, -1);
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = cell->percent;
    bar.textVisible = false;
    bar.state = option.state | QStyle::State_Horizontal;
    style->drawControl(QStyle::CE_ProgressBarGroove, &bar, painter, widget);
    style->drawControl(QStyle::CE_ProgressBarContents, &bar, painter, widget);
    // The longest form that fits the column; the tooltip always has it all.
    const QRect textRect = bar.rect.adjusted(3, 0, -3, 0);
    const QFontMetrics metrics(option.font);
    // The default is the shortest form, so when nothing fits, the bare share is elided. Otherwise
    // the loop keeps the first form that fits, which is the longest.
    QString text = cell->shortTexts.back();
    for (const auto& candidate : cell->shortTexts) {
        if (metrics.horizontalAdvance(candidate) <= textRect.width()) {
            text = candidate;
            break;
        }
    }
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(textRect, Qt::AlignCenter,
                      metrics.elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

bool ProgressDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    // cellOf does not check the column, so hovering over any column of a row with a record shows
    // its details. Other help events go to the base class.
    if (event != nullptr && event->type() == QEvent::ToolTip) {
        if (auto cell = cellOf(index)) {
            QToolTip::showText(event->globalPos(), cell->toolTip, view);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

TaskProgressWatch* installTaskProgress(QAbstractItemView* view, int statusColumn,
                                       const ProgressDelegate::NamesOf& namesOf,
                                       QSystemTrayIcon* tray,
                                       std::function<void(int row)> runEnded) {
    auto* watch = new TaskProgressWatch({}, view);
    view->setItemDelegate(new ProgressDelegate(*watch, namesOf, statusColumn, view));
    QObject::connect(watch, &TaskProgressWatch::changed, view,
                     [view] { view->viewport()->update(); });
    if (tray != nullptr) {
        // The tray's tooltip at install time is kept as the idle text, so each change rebuilds the
        // tooltip from it instead of stacking summaries.
        const QString idle = tray->toolTip();
        QObject::connect(watch, &TaskProgressWatch::changed, tray, [watch, tray, idle] {
            const QString runs = watch->summary();
            tray->setToolTip(runs.isEmpty() ? idle : idle + '\n' + runs);
        });
    }
    if (runEnded) {
        QObject::connect(
            watch, &TaskProgressWatch::runEnded, view,
            [view, namesOf, runEnded = std::move(runEnded)](const QString& task) {
                QAbstractItemModel* model = view->model();
                // The rows are scanned when the run ends, and every row whose names match the task
                // is reported. A view without a model reports none.
                for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
                    if (TaskProgressWatch::knownAs(namesOf(model->index(row, 0)), task)) {
                        runEnded(row);
                    }
                }
            });
    }
    return watch;
}

}  // namespace zantrel::mainwindow
