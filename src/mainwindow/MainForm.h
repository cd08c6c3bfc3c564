#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "AppContext.h"
#include "PromptService.h"

class QAbstractItemView;
class QAction;
class QActionGroup;
class QFileSystemWatcher;
class QListView;
class QMenu;
class QStackedWidget;
class QSystemTrayIcon;
class QTimer;
class QTreeView;

namespace zantrel::app {
class ErrorReporter;
class SettingsFile;
}  // namespace zantrel::app
namespace zantrel::scheduler {
class TTaskItem;
class TTaskScheduler;
}  // namespace zantrel::scheduler

namespace zantrel::mainwindow {

class TLogPane;
class TaskListModel;
class TryRunConsole;

// The main window: the program's one working surface. It owns the scheduler component
// for the whole run, lists the brand's tasks and offers every task command.
class TMainForm : public QMainWindow {
    Q_OBJECT
  public:
    // Opens the scheduler, makes the product folder current (newer generation), refreshes
    // the task list and loads the refresh settings. An error in these steps is shown by the
    // default error handler and skips the steps after it; the window still comes up.
    TMainForm(const app::AppContext& context, const app::SettingsFile& settings,
              const app::ErrorReporter& errors,
              std::unique_ptr<scheduler::TTaskScheduler> scheduler, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Rebuilds the task list from the scheduler and selects the first row.
    void TaskSchedulerRefresh();
    // Loads the refresh settings into the refresh timer.
    void ReadSettingFile();
    // Turns the refresh timer on or off and sets its period in minutes.
    void ApplyRefreshSettings(bool enabled, int minutes);
    // Opens the settings dialog; on OK applies what it holds to the refresh timer.
    void ShowSettings();
    // Enables the commands for the selected row; reads its task's state once.
    void UpdateActions();

    // Re-evaluates the commands when the generation-1.0 store under `storeRoot` changes
    // (a task starts or ends outside the program).
    void WatchStore(const std::string& storeRoot);
    // The program Try Run starts the try-run script with (default: cmdrun beside us).
    void SetCommandRunner(const QString& program) { commandRunner_ = program; }
    // Whether the desktop has a notification area (replaceable for tests).
    void SetTrayAvailability(std::function<bool()> available) {
        trayAvailable_ = std::move(available);
    }

    scheduler::TTaskScheduler& Scheduler() const { return *scheduler_; }
    QTimer* TimerRefresh() const { return timerRefresh_; }
    const app::AppContext& context() const { return context_; }
    TaskListModel& Tasks() const { return *model_; }
    QTreeView* ListView() const { return listView_; }
    QListView* IconView() const { return iconView_; }
    QSystemTrayIcon* TrayIcon() const { return tray_; }
    TLogPane* LogPane() const { return logPane_; }
    // The selected row, or -1.
    int SelectedRow() const;
    void SelectRow(int row);
    // The Try Run console of that task while it is open.
    TryRunConsole* TryRunConsoleOf(const QString& taskName) const;
    // The menu a right-click at `position` (list view coordinates) opens, after selecting
    // the row there (or clearing the selection on empty space).
    QMenu* ContextMenuAt(const QPoint& position);

    // The commands.
    void NewTask();
    void DuplicateTask();
    void RunTask();
    void StopTask();
    void TryRun();
    void DeleteTask();
    void EditTask();
    void EnableTask(bool enabled);
    void HelpContents();
    void HomePage();
    void About();
    void ShowFromTray();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // Held while a modal dialog of ours is open: refresh timer ticks wait until it closes.
    struct ModalScope;

    // A refresh timer tick: the list is rebuilt unless a modal dialog is open (a dialog may
    // hold a task item a refresh would free); then the refresh waits for it to close.
    void refreshTick();
    // Runs what waited for the last modal dialog to close.
    void afterModal();
    // Whether a modal dialog is open; one the window did not open itself is watched so that
    // what it held back runs when it is hidden.
    bool modalOpen();
    void createSteps();
    void createActions();
    void createMenusAndToolbar();
    void createViews();
    void createTray();
    QAction* makeAction(const char* objectName, const QString& caption, const QString& hint,
                        const char* icon = nullptr);
    void setViewStyle(QAction* style);
    void showContextMenu(QAbstractItemView* view, const QPoint& position);
    void selectionChanged();
    bool confirm(app::PromptIcon icon, const std::string& question);
    app::PromptService& prompts() const;
    scheduler::TTaskItem* selectedTask() const;
    // Row building for `row` from its own task.
    void rebuildRow(int row);
    // Row refresh after Run: the hyphen rule on the task's name, then the caption, link and
    // cells again; a name that fails leaves the row as it is.
    void refreshSelectedRow();
    // The new or duplicated task the wizard answered, finished and listed.
    void finishWizard(const std::string& sourceName);
    // Selects the row of the task scheduled as `scheduledName`, if listed.
    void selectTask(const std::string& scheduledName);

    const app::AppContext& context_;
    const app::SettingsFile& settings_;
    const app::ErrorReporter& errors_;
    std::unique_ptr<scheduler::TTaskScheduler> scheduler_;
    QTimer* timerRefresh_;
    TaskListModel* model_ = nullptr;
    QStackedWidget* views_ = nullptr;
    QTreeView* listView_ = nullptr;
    QListView* iconView_ = nullptr;
    TLogPane* logPane_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QMenu* rowMenu_ = nullptr;
    QMenu* emptyMenu_ = nullptr;
    QFileSystemWatcher* storeWatcher_ = nullptr;
    QTimer* storeSettle_ = nullptr;
    QActionGroup* viewStyles_ = nullptr;
    QString commandRunner_;
    std::function<bool()> trayAvailable_;
    std::map<QString, QPointer<TryRunConsole>> consoles_;
    bool refreshing_ = false;
    int modalDepth_ = 0;
    bool refreshPending_ = false;  // a timer tick met a modal dialog
    bool actionsPending_ = false;  // so did UpdateActions
    QPointer<QWidget> watchedModal_;

    QAction* acNew_ = nullptr;
    QAction* acRun_ = nullptr;
    QAction* acStop_ = nullptr;
    QAction* acTestRun_ = nullptr;
    QAction* acTestRunButton_ = nullptr;
    QAction* acDelete_ = nullptr;
    QAction* acProperties_ = nullptr;
    QAction* acDuplicate_ = nullptr;
    QAction* acEnable_ = nullptr;
    QAction* acDisable_ = nullptr;
    QAction* acRefresh_ = nullptr;
    QAction* acLargeIcons_ = nullptr;
    QAction* acSmallIcons_ = nullptr;
    QAction* acList_ = nullptr;
    QAction* acDetails_ = nullptr;
    QAction* acSettings_ = nullptr;
    QAction* acHelpContents_ = nullptr;
    QAction* acHomePage_ = nullptr;
    QAction* acAbout_ = nullptr;
    QAction* acShow_ = nullptr;
    QAction* acHide_ = nullptr;
    QAction* acExit_ = nullptr;
};

}  // namespace zantrel::mainwindow
