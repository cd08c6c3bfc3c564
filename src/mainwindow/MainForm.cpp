/*
 * Main window that lists the scheduler's tasks carrying the brand's title prefix and runs commands
 * on the selected one. TaskSchedulerRefresh fills TaskListModel, which a tree view and an icon
 * list show through one shared selection model. A selection change shows that task's log and
 * re-evaluates which commands are enabled. Rows point at scheduler task items, so every refresh
 * clears the model before the scheduler rereads. While a modal dialog is open, refreshes and
 * command updates are only marked pending, and afterModal runs them once the dialog has closed.
 */
#include "MainForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>
#include <algorithm>
#include <vector>

#include "About.h"
#include "ErrorReporter.h"
#include "LogPane.h"
#include "MainIcons.h"
#include "ProductFolder.h"
#include "ProgressDelegate.h"
#include "Props.h"
#include "SettingsFile.h"
#include "SettingsForm.h"
#include "TTaskItem.h"
#include "TTaskScheduler.h"
#include "TaskCommands.h"
#include "TaskFilePaths.h"
#include "TaskListModel.h"
#include "TaskListRules.h"
#include "TaskWizard.h"
#include "TryRunConsole.h"

namespace zantrel::mainwindow {
namespace {

// These are the log pane's first height in the splitter and the least it may shrink to.
constexpr int kLogPaneHeight = 150;
constexpr int kLogPaneMinimum = 10;
// While rows arrive the window repaints this often.
constexpr int kRepaintEveryMs = 40;

// Strips spaces and tabs from both ends, and an all-blank name gives an empty string. For "
// Backup\t", begin is 2 and the last non-blank index is 7, so substr(2, 6) gives "Backup".
std::string trimmedName(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

}  // namespace

TMainForm::TMainForm(const app::AppContext& context, const app::SettingsFile& settings,
                     const app::ErrorReporter& errors,
                     std::unique_ptr<scheduler::TTaskScheduler> scheduler, QWidget* parent)
    : QMainWindow(parent),
      context_(context),
      settings_(settings),
      errors_(errors),
      scheduler_(std::move(scheduler)),
      timerRefresh_(new QTimer(this)),
      commandRunner_(QCoreApplication::applicationDirPath() + "/cmdrun"),
      trayAvailable_(&QSystemTrayIcon::isSystemTrayAvailable) {
    setObjectName("MainForm");
    setWindowTitle(QApplication::applicationDisplayName());
    setWindowIcon(MainIcon("zantrel"));
    // The window starts at 800 by 494 pixels, centred on the primary screen's available area.
    // Without a primary screen it keeps its default place.
    resize(800, 494);
    if (QScreen* screen = QApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    timerRefresh_->setObjectName("TimerRefresh");
    connect(timerRefresh_, &QTimer::timeout, this, &TMainForm::refreshTick);

    // The order matters. The views come before the menus, because the Log menu takes the log
    // pane's actions. The tray comes before the progress hookup, which is handed tray_.
    createActions();
    createViews();
    createMenusAndToolbar();
    createTray();
    // Runs under way: a progress bar in the Status cell, rebuilt as after Run when it ends.
    installTaskProgress(
        listView_, TaskListModel::Status,
        [this](const QModelIndex& index) {
            // A row's names are its caption and, when the row still has a task, that task's
            // scheduled name.
            std::vector<std::string> names{model_->caption(index.row())};
            if (scheduler::TTaskItem* task = model_->task(index.row())) {
                names.push_back(task->Name());
            }
            return names;
        },
        tray_,
        [this](int row) {
            // Building a row activates its task, which would take the task (and its
            // triggers) from under an open dialog: the whole list is read after it instead.
            if (modalOpen()) {
                refreshPending_ = true;
                return;
            }
            rebuildRow(row);
        });
    UpdateActions();
    // A failure while reaching the scheduler is reported, and the window is still fully built.
    try {
        createSteps();
    } catch (...) {
        errors_.report(std::current_exception());
    }
}

TMainForm::~TMainForm() {
    // A console that still runs ends its script now, while the log pane it reports to is
    // still there.
    for (auto& [name, console] : consoles_) {
        // Deleting the null pointer of a console that is already gone does nothing, so only live
        // consoles are ended here.
        delete console.data();
    }
    // Rows point into the scheduler's list; drop them first.
    model_->clear();
}

app::PromptService& TMainForm::prompts() const {
    return errors_.prompts();
}

// Counts the dialogs this window opens, for as long as they run. Nested scopes only decrement.
// Only the outermost scope's end queues afterModal, and only if something was postponed meanwhile.
struct TMainForm::ModalScope {
    explicit ModalScope(TMainForm& owner) : form(owner) { ++form.modalDepth_; }
    ~ModalScope() {
        // The postponed refresh runs from the event loop: the command that opened the dialog
        // may still hold the task it asked about.
        if (--form.modalDepth_ == 0 && (form.refreshPending_ || form.actionsPending_)) {
            QTimer::singleShot(0, &form, &TMainForm::afterModal);
        }
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
    TMainForm& form;
};

// Non-const because it starts watching foreign dialogs. A modal widget not opened through
// ModalScope gets this window's event filter, in place of any earlier one, so that its Hide can
// trigger afterModal.
bool TMainForm::modalOpen() {
    if (modalDepth_ > 0) {
        return true;
    }
    QWidget* dialog = QApplication::activeModalWidget();
    // What waits for a dialog we did not open ourselves (a message box of the default error
    // handler, the log's save dialog) runs once that dialog is hidden.
    if (dialog != nullptr && dialog != watchedModal_) {
        if (watchedModal_) {
            watchedModal_->removeEventFilter(this);
        }
        watchedModal_ = dialog;
        dialog->installEventFilter(this);
    }
    return dialog != nullptr;
}

// Only the watched dialog's Hide is acted on: the watch is dropped, and afterModal is queued for
// the event loop.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedModal_ && event->type() == QEvent::Hide) {
        watchedModal_->removeEventFilter(this);
        watchedModal_ = nullptr;
        QTimer::singleShot(0, this, &TMainForm::afterModal);
    }
    return QMainWindow::eventFilter(watched, event);
}

// Checks again, since another dialog may have opened after the call was queued. That dialog queues
// its own afterModal when it closes.
void TMainForm::afterModal() {
    if (modalOpen()) {
        return;
    }
    // A full refresh or evaluation since then has served these already.
    if (actionsPending_) {
        UpdateActions();
    }
    if (refreshPending_) {
        refreshTick();
    }
}

// A refresh wanted while a dialog is open is only recorded; afterModal runs it later.
void TMainForm::refreshTick() {
    if (modalOpen()) {
        refreshPending_ = true;
        return;
    }
    // A refresh that outlasts the interval is never overlapped by the next tick.
    const bool timerWasActive = timerRefresh_->isActive();
    timerRefresh_->stop();
    // Restarts the timer on every way out, an exception included, but only if it was running.
    // start() begins a whole new interval, so the next tick comes one interval after this refresh
    // ends.
    struct Restart {
        QTimer* timer;
        bool active;
        ~Restart() {
            if (active) {
                timer->start();
            }
        }
    } restart{timerRefresh_, timerWasActive};
    TaskSchedulerRefresh();
}

// Activates the scheduler and reads the task list, then the stored refresh settings, so the timer
// starts only after the first list. When a product folder is selected, the list is read once for
// that and once more after it.
void TMainForm::createSteps() {
    scheduler_->SetActive(true);
    if (scheduler_->RunningVistaOrLater() &&
        SelectProductFolder(*scheduler_, context_.productFolderName, errors_)) {
        TaskSchedulerRefresh();
    }
    TaskSchedulerRefresh();
    ReadSettingFile();
}

// A non-empty hint becomes both the status-bar text and the tool tip. A null icon name leaves the
// action without an icon.
QAction* TMainForm::makeAction(const char* objectName, const QString& caption, const QString& hint,
                               const char* icon) {
    auto* action = new QAction(caption, this);
    action->setObjectName(objectName);
    if (!hint.isEmpty()) {
        action->setStatusTip(hint);
        action->setToolTip(hint);
    }
    if (icon != nullptr) {
        action->setIcon(MainIcon(icon));
    }
    return action;
}

void TMainForm::createActions() {
    acNew_ = makeAction("acNew", "New Task", "Create a new task.", "new");
    acRun_ = makeAction("acRun", "Run", "Run the selected task.", "run");
    acStop_ = makeAction("acStop", "Stop", "Stop the selected task.", "stop");
    const QString tryRunHint =
        "List files without copying, deleting, or applying a time stamp to any files.";
    acTestRun_ = makeAction("acTestRun", "Try Run", tryRunHint, "tryrun");
    // The toolbar button's own hint is the command's without the final full stop.
    acTestRunButton_ = makeAction("acTestRunButton", "Try Run", tryRunHint.chopped(1), "tryrun");
    acDelete_ = makeAction("acDelete", "Delete", "Delete the seleceted task", "delete");
    acProperties_ = makeAction("acProperties", "Edit", "Edit the selected task.", "edit");
    acDuplicate_ = makeAction("acDuplicate", "Duplicate", {}, "duplicate");
    acEnable_ = makeAction("acEnable", "Enable",
                           "Activate the schedule trigger for the selected task", "enable");
    acDisable_ = makeAction("acDisable", "Disable",
                            "Deactivate the schedule trigger for the selected task.", "disable");
    acRefresh_ = makeAction("acRefresh", "Refresh", "Refresh task list.", "refresh");
    acLargeIcons_ = makeAction("acLargeIcons", "Large Icons", {});
    acSmallIcons_ = makeAction("acSmallIcons", "Small Icons", {});
    acList_ = makeAction("acList", "List", {});
    acDetails_ = makeAction("acDetails", "Details", {});
    acSettings_ = makeAction("acSettings", "Settings", {});
    acHelpContents_ = makeAction("acHelpContents", "Help Contents", "Help Contents");
    acHomePage_ = makeAction("acHomePage", "Home Page", {});
    acAbout_ = makeAction("acAbout", "About...", {});
    acShow_ = makeAction("acShow", "Show", {});
    acHide_ = makeAction("acHide", "Hide", {});
    acExit_ = makeAction("acExit", "Exit", "Exit");

    // The four view styles form an exclusive group, so checking one unchecks the others. Details
    // starts checked, matching the tree view, which is the stack's first page. Checking it here
    // does not emit triggered, so setViewStyle is not called.
    viewStyles_ = new QActionGroup(this);
    for (QAction* style : {acLargeIcons_, acSmallIcons_, acList_, acDetails_}) {
        style->setCheckable(true);
        viewStyles_->addAction(style);
        connect(style, &QAction::triggered, this, [this, style] { setViewStyle(style); });
    }
    acDetails_->setChecked(true);

    connect(acNew_, &QAction::triggered, this, &TMainForm::NewTask);
    connect(acRun_, &QAction::triggered, this, &TMainForm::RunTask);
    connect(acStop_, &QAction::triggered, this, &TMainForm::StopTask);
    connect(acTestRun_, &QAction::triggered, this, &TMainForm::TryRun);
    // Both Try Run actions lead to the same command and differ only in their hint.
    connect(acTestRunButton_, &QAction::triggered, this, &TMainForm::TryRun);
    connect(acDelete_, &QAction::triggered, this, &TMainForm::DeleteTask);
    connect(acProperties_, &QAction::triggered, this, &TMainForm::EditTask);
    connect(acDuplicate_, &QAction::triggered, this, &TMainForm::DuplicateTask);
    // Enable and Disable share one method, told apart by the flag.
    connect(acEnable_, &QAction::triggered, this, [this] { EnableTask(true); });
    connect(acDisable_, &QAction::triggered, this, [this] { EnableTask(false); });
    connect(acRefresh_, &QAction::triggered, this, &TMainForm::TaskSchedulerRefresh);
    connect(acSettings_, &QAction::triggered, this, &TMainForm::ShowSettings);
    connect(acHelpContents_, &QAction::triggered, this, &TMainForm::HelpContents);
    connect(acHomePage_, &QAction::triggered, this, &TMainForm::HomePage);
    connect(acAbout_, &QAction::triggered, this, &TMainForm::About);
    connect(acShow_, &QAction::triggered, this, &TMainForm::ShowFromTray);
    connect(acHide_, &QAction::triggered, this, &QWidget::hide);
    // Exit closes the window, and closeEvent then quits the application.
    connect(acExit_, &QAction::triggered, this, &QWidget::close);
}

namespace {

// Adds the groups of commands to a menu or toolbar, with a separator between groups.
using ActionGroups = std::vector<std::vector<QAction*>>;

// For {{a}, {b, c}} it adds a, a separator, then b and c. No separator comes before the first
// group or after the last.
void addGroups(QWidget* target, const ActionGroups& groups) {
    bool first = true;
    for (const auto& group : groups) {
        if (!first) {
            auto* separator = new QAction(target);
            separator->setSeparator(true);
            target->addAction(separator);
        }
        first = false;
        for (QAction* command : group) {
            target->addAction(command);
        }
    }
}

QMenu* addMenu(QMenuBar* bar, const char* objectName, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(objectName);
    return menu;
}

}  // namespace

void TMainForm::createMenusAndToolbar() {
    QMenuBar* bar = menuBar();
    addGroups(addMenu(bar, "mnuFile", "&File"), {{acExit_}});
    addGroups(addMenu(bar, "mnuActions", "&Actions"), {{acNew_},
                                                       {acRun_, acStop_, acTestRun_},
                                                       {acDelete_, acProperties_, acDuplicate_},
                                                       {acEnable_, acDisable_}});
    addGroups(addMenu(bar, "mnuView", "&View"),
              {{acLargeIcons_, acSmallIcons_, acList_, acDetails_}, {acRefresh_}});
    // The log pane's commands, the same actions as on its own toolbar.
    addGroups(addMenu(bar, "mnuLog", "&Log"),
              {{logPane_->clearLogAction(), logPane_->saveAsAction(), logPane_->refreshLogAction()},
               {logPane_->findAction()}});
    addGroups(addMenu(bar, "mnuTools", "&Tools"), {{acSettings_}});
    addGroups(addMenu(bar, "mnuHelp", "&Help"), {{acHelpContents_}, {acHomePage_, acAbout_}});

    QToolBar* toolbar = addToolBar("Tasks");
    toolbar->setObjectName("ToolBar");
    toolbar->setMovable(false);
    toolbar->setIconSize(QSize(24, 24));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The toolbar and the row menu offer the same commands; the toolbar's Try Run carries
    // its own hint.
    auto taskCommands = [this](QAction* tryRun) {
        return ActionGroups{{acNew_},
                            {acRun_, acStop_, tryRun},
                            {acDelete_, acProperties_, acDuplicate_},
                            {acEnable_, acDisable_},
                            {acRefresh_}};
    };
    addGroups(toolbar, taskCommands(acTestRunButton_));
    rowMenu_ = new QMenu(this);
    rowMenu_->setObjectName("pmTaskRow");
    addGroups(rowMenu_, taskCommands(acTestRun_));
    // The menu for a click outside every row offers only commands that need no selected task.
    emptyMenu_ = new QMenu(this);
    emptyMenu_->setObjectName("pmTaskList");
    addGroups(emptyMenu_,
              {{acNew_}, {acLargeIcons_, acSmallIcons_, acList_, acDetails_}, {acRefresh_}});

    statusBar()->setObjectName("StatusBar");
}

void TMainForm::createViews() {
    // The window owns the model, and both views show it.
    model_ = new TaskListModel(this);

    listView_ = new QTreeView;
    listView_->setObjectName("ListView");
    listView_->setAccessibleName("Tasks");
    listView_->setModel(model_);
    listView_->setRootIsDecorated(false);
    listView_->setItemsExpandable(false);
    listView_->setUniformRowHeights(true);
    listView_->setAllColumnsShowFocus(true);
    listView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView_->setSelectionMode(QAbstractItemView::SingleSelection);
    listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = listView_->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    // The run time columns widen when the desktop font needs more room for a date and time.
    const int runTimeWidth = listView_->fontMetrics().horizontalAdvance(
                                 QString::fromStdString(RunTimeText(46022.5 + 12.0 / 86400))) +
                             16;
    // The Schedule column takes the leftover width, and every other column gets a fixed width. The
    // two run time columns are at least as wide as a sample run time text plus 16 pixels.
    for (int column = 0; column < TaskListModel::ColumnCount; ++column) {
        int width = TaskListModel::columnWidth(column);
        if (column == TaskListModel::NextRunTime || column == TaskListModel::LastRunTime) {
            width = std::max(width, runTimeWidth);
        }
        if (column == TaskListModel::Schedule) {
            header->setSectionResizeMode(column, QHeaderView::Stretch);
        } else {
            header->resizeSection(column, width);
        }
    }

    iconView_ = new QListView;
    iconView_->setObjectName("IconView");
    iconView_->setAccessibleName("Tasks");
    iconView_->setModel(model_);
    // The icon list uses the tree view's selection model. The selected task therefore stays the
    // same when the style changes, and the single selectionChanged connection below serves both
    // views.
    iconView_->setSelectionModel(listView_->selectionModel());
    iconView_->setSelectionMode(QAbstractItemView::SingleSelection);
    iconView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    iconView_->setResizeMode(QListView::Adjust);

    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(listView_), static_cast<QAbstractItemView*>(iconView_)}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint& position) { showContextMenu(view, position); });
        // Command states are brought up to date first, so Edit opens only when it is enabled for
        // the clicked row.
        connect(view, &QAbstractItemView::doubleClicked, this, [this] {
            UpdateActions();
            if (acProperties_->isEnabled()) {
                EditTask();
            }
        });
    }
    connect(listView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMainForm::selectionChanged);

    views_ = new QStackedWidget;
    views_->addWidget(listView_);
    views_->addWidget(iconView_);

    logPane_ = new TLogPane(context_.workDirectory, prompts(), this);
    logPane_->setObjectName("LogPane");
    logPane_->setMinimumHeight(kLogPaneMinimum);

    // Because the splitter's children cannot collapse, the log pane keeps at least kLogPaneMinimum
    // pixels. The stretch factors give all extra height to the task views. The first sizes split
    // the 494-pixel starting height into 344 for the views and 150 for the pane.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName("Splitter");
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(views_);
    splitter->addWidget(logPane_);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);
    splitter->setSizes({494 - kLogPaneHeight, kLogPaneHeight});
    setCentralWidget(splitter);
}

// The tray icon starts hidden; changeEvent shows it on minimize. Its menu, or a double-click on
// it, brings the window back.
void TMainForm::createTray() {
    tray_ = new QSystemTrayIcon(MainIcon("zantrel"), this);
    tray_->setObjectName("TrayIcon");
    tray_->setToolTip(QApplication::applicationDisplayName());
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName("pmTray");
    addGroups(trayMenu_, {{acAbout_}, {acShow_, acHide_}, {acExit_}});
    tray_->setContextMenu(trayMenu_);
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::DoubleClick) {
                    ShowFromTray();
                }
            });
}

// Details shows the tree view; the other three styles reconfigure the one list view and show it.
// Large Icons uses 32-pixel icons in a 120 by 76 grid with wrapped text. Small Icons and List use
// 16-pixel icons without word wrap: Small Icons fills rows in a 160 by 20 grid, and List fills
// columns with no grid.
void TMainForm::setViewStyle(QAction* style) {
    style->setChecked(true);
    if (style == acDetails_) {
        views_->setCurrentWidget(listView_);
        return;
    }
    if (style == acLargeIcons_) {
        iconView_->setViewMode(QListView::IconMode);
        iconView_->setIconSize(QSize(32, 32));
        iconView_->setGridSize(QSize(120, 76));
        iconView_->setWordWrap(true);
    } else {
        iconView_->setViewMode(QListView::ListMode);
        iconView_->setIconSize(QSize(16, 16));
        iconView_->setGridSize(QSize());
        iconView_->setWordWrap(false);
        iconView_->setWrapping(true);
        // Small icons run across the window, List runs down in columns.
        iconView_->setFlow(style == acSmallIcons_ ? QListView::LeftToRight
                                                  : QListView::TopToBottom);
        if (style == acSmallIcons_) {
            iconView_->setGridSize(QSize(160, 20));
        }
    }
    // Static movement keeps items from being dragged around in icon mode.
    iconView_->setMovement(QListView::Static);
    views_->setCurrentWidget(iconView_);
}

void TMainForm::TaskSchedulerRefresh() {
    // The refresh lets the window repaint while rows arrive; anything that asks for another
    // refresh meanwhile (the timer) would free the items under it.
    if (refreshing_) {
        return;
    }
    // Done clears the flag on every way out, an exception included, so one failed refresh does not
    // block every later one.
    refreshing_ = true;
    // A postponed request is served by this refresh.
    refreshPending_ = false;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{refreshing_};

    // The rows are cleared before the scheduler reads its list again, since the items they point
    // at do not outlive that read.
    model_->clear();
    scheduler_->Refresh();
    const std::string& titlePrefix = context_.brand.titlePrefix;
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    for (int index = 0; index < scheduler_->Count(); ++index) {
        scheduler::TTaskItem& task = scheduler_->Items(index);
        const std::string name = task.Name();
        // Only tasks whose name contains the title prefix are candidates, and ListedCaption can
        // still reject one.
        if (name.empty() || name.find(titlePrefix) == std::string::npos) {
            continue;
        }
        int row = -1;
        try {
            std::optional<std::string> caption = ListedCaption(name, titlePrefix);
            if (!caption) {
                continue;
            }
            // If building throws after the row was appended, row is already set, so the partly
            // built row is still announced below. A failure before appending adds nothing.
            row = model_->appendRow(*caption, &task);
            BuildTaskRow(task, model_->cells(row));
        } catch (...) {  // NOLINT(bugprone-empty-catch): one unreadable task spoils no other
        }
        if (row >= 0) {
            model_->rowChanged(row);
        }
        if (sinceRepaint.elapsed() >= kRepaintEveryMs) {
            // Paint only: a click now could act on items this loop is still building. The
            // window's own repaint waits for the display's next frame, so paint the list now.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (auto* view = qobject_cast<QAbstractItemView*>(views_->currentWidget());
                view != nullptr && view->isVisible()) {
                view->viewport()->repaint();
            }
            sinceRepaint.restart();
        }
    }
    // The first row is selected after a refresh, which also shows its log. An empty list leaves
    // nothing selected.
    if (model_->rowCount() > 0) {
        SelectRow(0);
    }
    UpdateActions();
}

void TMainForm::ReadSettingFile() {
    // The stored flag counts as on only when it is exactly 1.
    app::RefreshSettings stored = settings_.readRefresh();
    ApplyRefreshSettings(stored.bRefresh == 1, stored.nRefresh);
}

// The interval is set even when the timer stays off, so a later start uses it.
void TMainForm::ApplyRefreshSettings(bool enabled, int minutes) {
    int interval = app::refreshIntervalMs(minutes);
    timerRefresh_->setInterval(interval);
    // An interval of 0 never fires.
    if (enabled && interval > 0) {
        timerRefresh_->start();
    } else {
        timerRefresh_->stop();
    }
}

// Refreshes and command updates wanted while the dialog is open wait for it to close. Only an
// accepted dialog changes the timer.
void TMainForm::ShowSettings() {
    ModalScope modal(*this);
    app::TfrmSettings dialog(settings_, errors_, this);
    if (dialog.exec() == QDialog::Accepted) {
        ApplyRefreshSettings(dialog.refreshEnabled(), dialog.refreshMinutes());
    }
}

// Selection is single-row, so the first selected row is the only one; with none, the result is -1.
int TMainForm::SelectedRow() const {
    const QModelIndexList rows = listView_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// ClearAndSelect with Rows replaces any selection with the whole row and makes it current. That
// emits selectionChanged, which shows the row's log.
void TMainForm::SelectRow(int row) {
    QModelIndex index = model_->index(row, 0);
    listView_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    listView_->scrollTo(index);
}

scheduler::TTaskItem* TMainForm::selectedTask() const {
    return model_->task(SelectedRow());
}

// With no row selected, the log pane keeps what it showed, and only the command states change.
void TMainForm::selectionChanged() {
    int row = SelectedRow();
    if (row >= 0) {
        logPane_->ShowLog(model_->caption(row));
    }
    UpdateActions();
}

void TMainForm::UpdateActions() {
    // An open dialog may hold the selected task activated (reading its state would end that)
    // or have refreshed the scheduler under the rows: evaluate once it has closed.
    if (modalOpen()) {
        actionsPending_ = true;
        return;
    }
    actionsPending_ = false;
    int row = SelectedRow();
    scheduler::TTaskItem* task = model_->task(row);
    // The states depend only on whether a row is selected and whether its task is running; a row
    // without a task counts as not running. Both Try Run actions share one state.
    CommandStates states = EnablingFor(row >= 0, task != nullptr && TaskIsRunning(*task));
    acEnable_->setEnabled(states.enable);
    acDisable_->setEnabled(states.disable);
    acDuplicate_->setEnabled(states.duplicate);
    acRun_->setEnabled(states.run);
    acTestRun_->setEnabled(states.tryRun);
    acTestRunButton_->setEnabled(states.tryRun);
    acProperties_->setEnabled(states.edit);
    acDelete_->setEnabled(states.remove);
    acStop_->setEnabled(states.stop);
    logPane_->SetActionsEnabled(states.logCommands);
}

// Set up at most once, and only when RunningVistaOrLater is false. Each change in a watched folder
// restarts a 100 ms single-shot timer. A burst of changes therefore ends in one UpdateActions, 100
// ms after the last change.
void TMainForm::WatchStore(const std::string& storeRoot) {
    if (scheduler_->RunningVistaOrLater() || storeWatcher_ != nullptr) {
        return;  // only the generation-1.0 state changes what is enabled
    }
    storeWatcher_ = new QFileSystemWatcher(this);
    storeSettle_ = new QTimer(this);
    storeSettle_->setSingleShot(true);
    storeSettle_->setInterval(100);
    connect(storeSettle_, &QTimer::timeout, this, &TMainForm::UpdateActions);
    const QString root = QString::fromStdString(storeRoot);
    // The service records runs in state/jobs, which it makes at its first record.
    auto watchFolders = [this, root] {
        for (const QString& folder : {root + "/jobs", root + "/state", root + "/state/jobs"}) {
            if (!storeWatcher_->directories().contains(folder) && QFileInfo(folder).isDir()) {
                storeWatcher_->addPath(folder);
            }
        }
    };
    watchFolders();
    connect(storeWatcher_, &QFileSystemWatcher::directoryChanged, storeSettle_,
            [this, watchFolders] {
                watchFolders();
                storeSettle_->start();
            });
}

// Acts on the view shown now. A click on a row selects it; a click outside every row clears the
// selection. Command states are updated before the menu is chosen, so its commands match the row
// it opens for.
QMenu* TMainForm::ContextMenuAt(const QPoint& position) {
    QAbstractItemView* view = views_->currentWidget() == listView_
                                  ? static_cast<QAbstractItemView*>(listView_)
                                  : static_cast<QAbstractItemView*>(iconView_);
    QModelIndex index = view->indexAt(position);
    if (index.isValid()) {
        SelectRow(index.row());
    } else {
        listView_->selectionModel()->clearSelection();
    }
    UpdateActions();
    return SelectedRow() >= 0 ? rowMenu_ : emptyMenu_;
}

// The position is in the view's viewport coordinates, so it is mapped from the viewport to the
// screen. popup does not wait for a choice.
void TMainForm::showContextMenu(QAbstractItemView* view, const QPoint& position) {
    ContextMenuAt(position)->popup(view->viewport()->mapToGlobal(position));
}

// Any answer other than No counts as yes.
bool TMainForm::confirm(app::PromptIcon icon, const std::string& question) {
    ModalScope modal(*this);
    return prompts().show(icon, errors_.applicationTitle(), question, app::PromptButtons::YesNo) !=
           app::PromptAnswer::No;
}

// Changed announces the row on every way out, so a row whose rebuild threw still repaints. A row
// without a task is left untouched.
void TMainForm::rebuildRow(int row) {
    scheduler::TTaskItem* task = model_->task(row);
    if (task == nullptr) {
        return;
    }
    struct Changed {
        TaskListModel& model;
        int row;
        ~Changed() { model.rowChanged(row); }
    } changed{*model_, row};
    BuildTaskRow(*task, model_->cells(row));
}

// Rebuilds the caption from the task's current name and then rebuilds the row. A name that
// ListedCaption no longer lists leaves the row as it was.
void TMainForm::refreshSelectedRow() {
    int row = SelectedRow();
    scheduler::TTaskItem* task = model_->task(row);
    if (task == nullptr) {
        return;
    }
    std::optional<std::string> caption = ListedCaption(task->Name(), context_.brand.titlePrefix);
    if (!caption) {
        return;
    }
    model_->cells(row).caption = *caption;
    model_->setTask(row, task);
    rebuildRow(row);
}

void TMainForm::finishWizard(const std::string& sourceName) {
    // The wizard refreshes the scheduler (its name check, discarding its task), which frees
    // the items the rows point at: no row keeps its task while the wizard is open, and the
    // list is read again however the wizard ends.
    model_->detachTasks();
    // created stays empty when the wizard is cancelled or yields no task, and selecting an empty
    // name does nothing.
    std::string created;
    try {
        // ModalScope ends with the try block, before the list is read again, so the refresh and
        // its command update run at once instead of being postponed.
        ModalScope modal(*this);
        wizard::NewTaskWizardResult result =
            wizard::ShowNewTaskWizard(*scheduler_, sourceName, context_, prompts(), this);
        if (result.finished && result.task != nullptr) {
            FinishNewTask(*result.task);
            created = result.task->Name();
        }
    } catch (...) {
        // On failure the list is still read again before the error is rethrown, so no row is left
        // without its task.
        TaskSchedulerRefresh();
        throw;
    }
    TaskSchedulerRefresh();
    // The new task is found by its scheduled name; if it is not found, the first row stays
    // selected.
    selectTask(created);
}

// Rows are matched on the task's scheduled name, not on the caption shown.
void TMainForm::selectTask(const std::string& scheduledName) {
    for (int row = 0; !scheduledName.empty() && row < model_->rowCount(); ++row) {
        if (scheduler::TTaskItem* task = model_->task(row);
            task != nullptr && task->Name() == scheduledName) {
            SelectRow(row);
            return;
        }
    }
}

void TMainForm::NewTask() {
    // An empty source name starts the wizard without a source task.
    finishWizard({});
}

void TMainForm::DuplicateTask() {
    int row = SelectedRow();
    if (row < 0) {
        return;
    }
    // Duplicate starts the wizard from the selected row's caption, with surrounding blanks
    // stripped.
    finishWizard(trimmedName(model_->caption(row)));
}

void TMainForm::RunTask() {
    scheduler::TTaskItem* task = selectedTask();
    if (task == nullptr) {
        return;
    }
    mainwindow::RunTask(*task);
    // The commands are re-evaluated for the started task, and its row is rebuilt from the task's
    // state.
    UpdateActions();
    refreshSelectedRow();
}

void TMainForm::StopTask() {
    scheduler::TTaskItem* task = selectedTask();
    if (task == nullptr ||
        !confirm(app::PromptIcon::Warning, "Are you sure you want to stop this task?")) {
        return;
    }
    mainwindow::StopTask(*task);
    UpdateActions();
}

void TMainForm::TryRun() {
    int row = SelectedRow();
    if (row < 0) {
        return;
    }
    // Consoles are keyed by the row's caption, the same name used for the log pane and the task's
    // file paths.
    const std::string name = model_->caption(row);
    const QString key = QString::fromStdString(name);
    // One console per task: a second Try Run while one runs only brings it forward.
    if (TryRunConsole* open = TryRunConsoleOf(key); open != nullptr && open->running()) {
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    // The question is asked only when no console for this task is running.
    if (!confirm(app::PromptIcon::Question, "Are you sure you want to try running this task?")) {
        return;
    }
    const auto paths = scripts::TaskFilePaths::of(context_.workDirectory, name);
    // The log file must exist before the script starts; if it cannot be made, nothing is started.
    if (!EnsureLogFile(paths.logFile)) {
        ModalScope modal(*this);
        prompts().show(app::PromptIcon::Information, errors_.applicationTitle(),
                       "Create log file failed!", app::PromptButtons::Ok);
        return;
    }
    // A finished console for this task is closed and deleted later, before a new one takes its
    // key.
    if (TryRunConsole* old = TryRunConsoleOf(key)) {
        old->close();
        old->deleteLater();
    }
    auto* console = new TryRunConsole(key, this);
    consoles_[key] = console;
    // When the script ends, the log pane shows this task's log again.
    connect(console, &TryRunConsole::scriptFinished, this,
            [this, name] { logPane_->ShowLog(name); });
    console->show();
    console->start(commandRunner_, QString::fromStdString(paths.tryRunScript));
}

// Returns nullptr both when no console was opened for the task and when its console has been
// destroyed, since the stored QPointer is then null.
TryRunConsole* TMainForm::TryRunConsoleOf(const QString& taskName) const {
    auto found = consoles_.find(taskName);
    return found == consoles_.end() ? nullptr : found->second.data();
}

void TMainForm::DeleteTask() {
    int row = SelectedRow();
    scheduler::TTaskItem* task = model_->task(row);
    if (task == nullptr ||
        !confirm(app::PromptIcon::Question, "Are you sure you want to delete this task?")) {
        return;
    }
    // The files are looked up by the trimmed caption, and the task itself by its scheduled name.
    switch (DeleteTaskAndFiles(*scheduler_, context_.workDirectory,
                               trimmedName(model_->caption(row)), task->Name())) {
        case DeleteOutcome::Deleted:
            // Only the deleted row goes; the other rows keep their tasks.
            model_->removeTaskRow(row);
            break;
        // The row stays as it is.
        case DeleteOutcome::FileFailed:
            break;
        case DeleteOutcome::TaskFailed:
            // The row's task item may be freed already; the list is read again, and this
            // failure stays as silent as the others.
            try {
                TaskSchedulerRefresh();
            } catch (...) {  // NOLINT(bugprone-empty-catch): the list is empty then, not stale
            }
            break;
    }
    UpdateActions();
}

void TMainForm::EditTask() {
    int row = SelectedRow();
    scheduler::TTaskItem* task = model_->task(row);
    if (task == nullptr) {
        return;
    }
    bool ok = false;
    {
        ModalScope modal(*this);
        ok = properties::ShowTaskProperties(*task, context_, prompts(), this);
    }
    // After a successful edit only this row is rebuilt; any other outcome reads the whole list
    // again.
    if (ok) {
        rebuildRow(row);
        UpdateActions();
    } else {
        TaskSchedulerRefresh();
    }
}

void TMainForm::EnableTask(bool enabled) {
    scheduler::TTaskItem* task = selectedTask();
    if (task == nullptr ||
        !confirm(app::PromptIcon::Question,
                 enabled ? "Are you sure you want to activate the schedule trigger for this task?"
                         : "Are you sure you want to deactivate the schedule trigger for this "
                           "task?")) {
        return;
    }
    int row = SelectedRow();
    SetTaskEnabled(*task, enabled);
    // The selected row is rebuilt from the changed task, and the command states are then
    // re-evaluated.
    rebuildRow(row);
    UpdateActions();
}

// A missing help page is reported as an error and not handed to the desktop. An existing one opens
// as a local file URL in the desktop's default handler.
void TMainForm::HelpContents() {
    QCoreApplication::processEvents();
    const QString page = QCoreApplication::applicationDirPath() + "/Help/index.html";
    if (!QFileInfo::exists(page)) {
        ModalScope modal(*this);
        errors_.reportText("The help file " + page.toStdString() + " was not found");
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

// The brand's home page opens in the desktop's default handler.
void TMainForm::HomePage() {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(context_.brand.homePage)));
}

void TMainForm::About() {
    ModalScope modal(*this);
    ShowAbout(context_.brand, this);
}

void TMainForm::ShowFromTray() {
    // showNormal undoes both hiding and minimizing before the window is raised and focused.
    showNormal();
    raise();
    activateWindow();
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Into the notification area only when there is one: a hidden window with no icon to
    // bring it back would be lost to the user.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && trayAvailable_()) {
        tray_->show();
        // The hide is queued, so the current state change finishes before the window disappears.
        QTimer::singleShot(0, this, &QWidget::hide);
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // Each console still alive is closed; destroyed ones hold null and are skipped.
    for (auto& [name, console] : consoles_) {
        if (console) {
            console->close();
        }
    }
    // The tray icon is removed together with the window.
    tray_->hide();
    QMainWindow::closeEvent(event);
    // Closing the window ends the program, also when it was hidden in the notification area
    // (then no "last window closed" would come).
    if (event->isAccepted()) {
        QCoreApplication::quit();
    }
}

}  // namespace zantrel::mainwindow
