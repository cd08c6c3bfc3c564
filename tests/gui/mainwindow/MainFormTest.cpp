/*
 * Exercises the task list window end to end through a MainFormWorld fixture. Each test seeds a
 * simulated scheduler store with tasks, opens the form, triggers its QActions by object name, then
 * checks the list model's cells, which actions are enabled, the recorded prompts and the files on
 * disk. A modal dialog the form opens is handled by a whenShown callback registered before the
 * triggering action, because the trigger returns only after that dialog has closed. Data-driven
 * tests run once per scheduler generation through the shared `vista` column. Helpers in the
 * anonymous namespace read cells, fill the new-task wizard, make the refresh timer tick and
 * collect accessible names.
 */
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <set>

#include "About.h"
#include "CommandScript.h"
#include "InitialTaskTexts.h"
#include "LogPane.h"
#include "MainFormWorld.h"
#include "PropsDlg.h"
#include "TNewTaskWizard.h"
#include "TaskFilePaths.h"
#include "TaskListModel.h"
#include "TaskProgressWatch.h"
#include "TaskScriptInputs.h"
#include "TryRunConsole.h"
#include "WhenShown.h"

using zantrel::app::PromptAnswer;
using zantrel::app::PromptButtons;
using zantrel::app::PromptIcon;
using zantrel::mainwindow::TaskListModel;
using zantrel::mainwindow::TaskProgressWatch;
using zantrel::mainwindow::TfrmAbout;
using zantrel::mainwindow::TMainForm;
using zantrel::properties::TPropsDlg;
using zantrel::scheduler::TTriggerType;
using zantrel::testing::MainFormWorld;
using zantrel::testing::whenShown;
using zantrel::wizard::TNewTaskWizard;
using zantrel::wizard::WizardPage;

namespace {

// Display text of one cell of the form's task model, read through the model's default display
// role.
QString cell(TMainForm& form, int row, int column) {
    return form.Tasks().index(row, column).data().toString();
}

// Name column of every row, kept in model order, so tests that compare it directly also check the
// row order.
QStringList captions(TMainForm& form) {
    QStringList names;
    for (int row = 0; row < form.Tasks().rowCount(); ++row) {
        names << cell(form, row, TaskListModel::Name);
    }
    return names;
}

// QStringList::indexOf returns a qsizetype and -1 for an absent caption, so a task that is not
// listed gives row -1.
int rowOf(TMainForm& form, const QString& caption) {
    return static_cast<int>(captions(form).indexOf(caption));
}

// Looks the action up by object name among the form's descendants; callers dereference the result
// directly, so every name used below must match an action object name of the form.
QAction* action(TMainForm& form, const char* name) {
    return form.findChild<QAction*>(name);
}

// The captions of a menu's or toolbar's items, "-" for a separator.
QStringList itemTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (QAction* item : actions) {
        // Separator actions carry no text, so they are marked "-" to make the grouping visible in
        // the joined strings the tests compare.
        texts << (item->isSeparator() ? QString("-") : item->text());
    }
    return texts;
}

// The temporary stream truncates any existing file, writes the contents and closes at the end of
// the statement, so the file is complete before the next line reads it; the default "x" gives a
// non-empty file.
void touch(const std::string& path, const std::string& contents = "x") {
    std::ofstream(path) << contents;
}

// Every accessible name below `node`.
void collectNames(QAccessibleInterface* node, std::set<QString>& names, int depth = 0) {
    // A null interface ends a branch, and the depth limit of 12 bounds the recursion even if the
    // accessibility tree is deep or refers back to itself.
    if (node == nullptr || depth > 12) {
        return;
    }
    // Empty names are inserted too; because a set keeps no duplicates, the count checks below test
    // only whether a name is present.
    names.insert(node->text(QAccessible::Name));
    for (int index = 0; index < node->childCount(); ++index) {
        collectNames(node->child(index), names, depth + 1);
    }
}

// Clicks the push button with the given object name, as a user would, so the dialog's own slots
// and page logic run.
void click(QWidget& dialog, const char* button) {
    QTest::mouseClick(dialog.findChild<QPushButton*>(button), Qt::LeftButton);
}

// Gives an empty string when the file cannot be opened, so a later contains() check fails instead
// of the test crashing.
QString readAll(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The comment the scheduler holds for a task, read through a scheduler of its own.
std::string storedComment(MainFormWorld& world, const std::string& scheduledName) {
    // A separate scheduler is opened so the answer comes from the store and not from items the
    // form already holds; under the newer generation the brand's folder must be selected first, or
    // the task is not among its items.
    auto reader = world.makeScheduler();
    reader->Open();
    if (world.vista()) {
        reader->SetVistaSelectedFolder(reader->VistaRootFolder()->getFolder("Zantrel"));
    }
    reader->Refresh();
    for (int index = 0; index < reader->Count(); ++index) {
        if (reader->Items(index).Name() == scheduledName) {
            zantrel::scheduler::TTaskItem& task = reader->Items(index);
            // The item is activated before its comment is read and deactivated with false
            // afterwards, the same order the form's commands use around an item.
            task.Activate();
            std::string comment = task.Comment();
            task.Deactivate(false);
            return comment;
        }
    }
    // A sentinel that no stored comment is expected to equal, so a missing task fails the
    // comparison and shows a readable value.
    return "(not found)";
}

// Lets the refresh timer tick a few times while a dialog is open, then slows it down.
void tickWhileOpen(TMainForm& form) {
    // A 1 ms interval and a 100 ms wait let several timeouts reach the form while a dialog is
    // open; the 60 s interval afterwards keeps further ticks from landing during the checks that
    // follow.
    form.TimerRefresh()->start(1);
    QTest::qWait(100);
    form.TimerRefresh()->setInterval(60000);
}

// Triggers `command`, runs `fill` on the wizard's first pages and goes on to Finish with
// the defaults (a one-time schedule next month, no password).
void finishWizard(TMainForm& form, const char* command,
                  const std::function<void(TNewTaskWizard&)>& fill) {
    // Records that the callback got through every page; the trigger returns in either case, so
    // QVERIFY(finished) is what reports a callback that stopped early.
    bool finished = false;
    whenShown<TNewTaskWizard>([&](TNewTaskWizard& wizard) {
        fill(wizard);
        // A failed QCOMPARE inside a lambda returns only from the lambda, so the test's failure
        // state is checked here to stop clicking through pages after fill has failed.
        if (QTest::currentTestFailed()) {
            return;
        }
        // Both fills click Next themselves, but a fill that stays on the start page is moved on
        // here, so the page checks below start on the custom data page either way.
        if (wizard.CurrentPage() == WizardPage::wpStart) {
            click(wizard, "btnNext");
        }
        // The wizard must pass through these four pages in this order; a mismatch makes QCOMPARE
        // return from the lambda and leaves finished false.
        for (WizardPage page : {WizardPage::wpCustomData, WizardPage::wpOptions,
                                WizardPage::wpSchedule, WizardPage::wpTriggerDetails}) {
            QCOMPARE(wizard.CurrentPage(), page);
            if (page == WizardPage::wpTriggerDetails) {
                // Moves the one-time date a month ahead so the new task's trigger lies in the
                // future and it keeps a next run time.
                wizard.findChild<QDateEdit*>("dtpOnceDate")
                    ->setDate(QDate::currentDate().addMonths(1));
            }
            click(wizard, "btnNext");
        }
        // The account page is left with no password filled in, then Next on the finish page
        // completes the wizard.
        QCOMPARE(wizard.CurrentPage(), WizardPage::wpAccount);
        click(wizard, "btnNext");
        QCOMPARE(wizard.CurrentPage(), WizardPage::wpFinish);
        click(wizard, "btnNext");
        finished = true;
    });
    // trigger() runs the command synchronously; the wizard's modal loop starts inside it, and the
    // whenShown callback runs while that loop is running.
    form.findChild<QAction*>(command)->trigger();
    QVERIFY(finished);
}

// Records the addresses the desktop is asked to open.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // Every URL handed to the desktop, in call order.
    QList<QUrl> opened;
  public slots:
    // The slot's name must match the method name given to QDesktopServices::setUrlHandler, which
    // calls it through the meta-object system; that is why the class has Q_OBJECT and the moc
    // output is included at the end.
    void open(const QUrl& url) { opened << url; }
};

}  // namespace

// QTest runs each private slot as a test in declaration order; a slot with the same name plus
// _data supplies that test's rows, fetched with QFETCH.
class MainFormTest : public QObject {
    Q_OBJECT

  private slots:
    // One row per scheduler generation; other _data slots call this one so every data-driven test
    // covers both.
    void listsOnlyTheBrandsTasksWithTheirCells_data() {
        QTest::addColumn<bool>("vista");
        QTest::newRow("generation 1.0") << false;
        QTest::newRow("generation 2.0") << true;
    }
    // The expected captions show the listing rule: a name needs the brand followed by " - "
    // (leading blanks are allowed and dropped), names without that blank-dash-blank form or with
    // another prefix are skipped, and the caption is what follows the brand, except for a task
    // whose command is another script.
    void listsOnlyTheBrandsTasksWithTheirCells() {
        QFETCH(bool, vista);
        MainFormWorld world(vista);
        world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
        world.addTask("Zantrel - Photos - 2026", TTriggerType::ttWeekly);
        world.addTask("   Zantrel - Padded", TTriggerType::ttMonthlyDate);
        world.addTask("Zantrel - Moved", TTriggerType::ttOnce, "/opt/tools/other.sh", "bob");
        world.addTask("Zantrel-NoBlank", TTriggerType::ttDaily);
        world.addTask("Zantrel -NoBlank", TTriggerType::ttDaily);
        world.addTask("Old-Zantrel - Foo", TTriggerType::ttDaily);
        world.addTask("Unrelated", TTriggerType::ttDaily);
        if (vista) {
            // Only the newer generation has folders; this task lies outside the brand's folder and
            // must not be listed.
            world.addTaskElsewhere("Zantrel - Elsewhere");
        }
        TMainForm& form = world.open();

        // The row order is not part of this check, so the captions are sorted before the
        // comparison.
        QStringList listed = captions(form);
        listed.sort();
        QCOMPARE(listed, QStringList({"Alpha", "Padded", "Photos - 2026", "other"}));
        // Opening with readable tasks asks and reports nothing.
        QVERIFY(world.prompts.prompts().empty());
        // The first row is selected as soon as the list is filled.
        QCOMPARE(form.SelectedRow(), 0);

        // The task whose command is other.sh is listed as "other", so it is found by that caption.
        int moved = rowOf(form, "other");
        QCOMPARE(cell(form, moved, TaskListModel::Creator), QString("bob"));
        QCOMPARE(cell(form, moved, TaskListModel::NextRunTime),
                 QString("Never"));  // "a once trigger in the past runs no more"
        int alpha = rowOf(form, "Alpha");
        QCOMPARE(cell(form, alpha, TaskListModel::LastRunTime), QString("Never"));
        // A daily trigger always has a future occurrence, unlike the past one-time trigger above.
        QVERIFY(cell(form, alpha, TaskListModel::NextRunTime) != "Never");
        QVERIFY(!cell(form, alpha, TaskListModel::Schedule).isEmpty());
        QVERIFY(!cell(form, alpha, TaskListModel::Status).isEmpty());
        QCOMPARE(cell(form, alpha, TaskListModel::Creator), QString("alice"));

        QCOMPARE(
            form.Tasks().headerData(TaskListModel::NextRunTime, Qt::Horizontal, Qt::DisplayRole),
            QVariant("Next Run Time"));
        // The widths are fixed by the model class; the view's header may stretch a section, hence
        // only "at least" for the live section size.
        QCOMPARE(TaskListModel::columnWidth(TaskListModel::Name), 148);
        QCOMPARE(TaskListModel::columnWidth(TaskListModel::NextRunTime), 115);
        QCOMPARE(TaskListModel::columnWidth(TaskListModel::Status), 60);
        QCOMPARE(TaskListModel::columnWidth(TaskListModel::Creator), 80);
        QVERIFY(form.ListView()->header()->sectionSize(TaskListModel::Name) >= 148);
    }

    void aCorruptTaskFileSpoilsNoOtherTask() {
        // Runs both generations in one test instead of data rows, because the corrupt file's path
        // and format depend on the generation.
        for (bool vista : {false, true}) {
            MainFormWorld world(vista);
            world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
            world.addTask("Zantrel - Omega", TTriggerType::ttDaily);
            const std::string corrupt =
                vista ? world.storeRoot() + "/tasks/Zantrel/Zantrel - Broken.xml"
                      : world.storeRoot() + "/jobs/Zantrel - Broken.job";
            // The file exists in the store's folder but does not parse; the two valid tasks must
            // still be read.
            touch(corrupt, "not a task at all");
            TMainForm& form = world.open();
            QStringList listed = captions(form);
            // On failure the message lists whatever captions were read.
            QVERIFY2(listed.contains("Alpha") && listed.contains("Omega"),
                     qPrintable(listed.join(",")));
        }
    }

    // With the service not running, opening reports exactly one error prompt, shows no rows and
    // keeps row commands disabled, yet the form is still returned.
    void aServiceThatCannotStartIsReportedAndTheWindowStillOpens() {
        MainFormWorld world(true);
        world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
        world.serviceRuns = false;
        TMainForm& form = world.open();
        QCOMPARE(world.prompts.prompts().size(), std::size_t(1));
        QCOMPARE(world.prompts.prompts()[0].text,
                 std::string("Task Scheduler service is not running."));
        QCOMPARE(world.prompts.prompts()[0].icon, PromptIcon::Error);
        QCOMPARE(form.Tasks().rowCount(), 0);
        QVERIFY(!action(form, "acRun")->isEnabled());
    }

    void enablingTable_data() { listsOnlyTheBrandsTasksWithTheirCells_data(); }
    void enablingTable() {
        QFETCH(bool, vista);
        MainFormWorld world(vista);
        // With no tasks every command that needs a selected row is disabled, while New Task and
        // Refresh stay available.
        TMainForm& empty = world.open();
        for (const char* name : {"acEnable", "acDisable", "acDuplicate", "acRun", "acTestRun",
                                 "acProperties", "acDelete", "acStop"}) {
            QVERIFY2(!action(empty, name)->isEnabled(), name);
        }
        QVERIFY(action(empty, "acNew")->isEnabled());
        QVERIFY(action(empty, "acRefresh")->isEnabled());

        world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
        // The task was added after opening, so only a refresh lists it, and the refresh selects
        // the first row.
        action(empty, "acRefresh")->trigger();
        QCOMPARE(empty.SelectedRow(), 0);
        // The toolbar's Try Run button follows the selection like the menu command; Stop stays off
        // because the task is not running.
        for (const char* name : {"acEnable", "acDisable", "acDuplicate", "acRun", "acTestRun",
                                 "acTestRunButton", "acProperties", "acDelete"}) {
            QVERIFY2(action(empty, name)->isEnabled(), name);
        }
        QVERIFY2(!action(empty, "acStop")->isEnabled(), "the task does not run");
    }

    void aRunningTaskCountsAsRunningOnlyUnderTheOlderGeneration_data() {
        listsOnlyTheBrandsTasksWithTheirCells_data();
    }
    void aRunningTaskCountsAsRunningOnlyUnderTheOlderGeneration() {
        QFETCH(bool, vista);
        MainFormWorld world(vista);
        world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
        TMainForm& form = world.open();
        // Starts watching the store folder so that state changes can reach the form without a
        // refresh.
        form.WatchStore(world.storeRoot());
        QVERIFY(!action(form, "acStop")->isEnabled());

        // The service starts the task: the window notices without a refresh (older
        // generation), and the Status column says so after one.
        zantrel::taskservice::RunState running;
        running.status = zantrel::taskservice::RunStatus::Running;
        // The run state is keyed by folder path and task name under the newer generation, and by
        // work item name under the older one.
        world.store->writeState(
            vista ? zantrel::taskservice::TaskStore::definitionStateKey({"Zantrel"},
                                                                        "Zantrel - Alpha")
                  : zantrel::taskservice::TaskStore::workItemStateKey("Zantrel - Alpha"),
            running);
        // The newer generation gets no change notification, so the commands are evaluated by hand;
        // the older one is waited on for up to 10 s until the watcher enables Stop.
        if (vista) {
            form.UpdateActions();
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(action(form, "acStop")->isEnabled(), 10000);
        }
        // Worked case: with vista false, Stop is on and Run, Try Run, Edit and Delete are off;
        // with vista true, Stop is off and those four stay on.
        QCOMPARE(action(form, "acStop")->isEnabled(), !vista);
        for (const char* name : {"acRun", "acTestRun", "acProperties", "acDelete"}) {
            QVERIFY2(action(form, name)->isEnabled() == vista, name);
        }
        for (const char* name : {"acEnable", "acDisable", "acDuplicate"}) {
            // Enable, Disable and Duplicate stay available under both generations while the task
            // runs.
            QVERIFY2(action(form, name)->isEnabled(), name);
        }
        action(form, "acRefresh")->trigger();
        // The Status column is only rewritten by a refresh, which reads the Running state from the
        // store.
        QCOMPARE(cell(form, 0, TaskListModel::Status), QString("Running"));
        if (!vista) {
            action(form, "acStop")->trigger();  // answered Yes
            // Stopping ends the task through the runner, recorded as one termination.
            QCOMPARE(world.runner->terminations.size(), std::size_t(1));
        }
    }

    void everyConfirmationAnsweredNoChangesNothing() {
        // One confirming command: the action name, the exact question it must ask and the icon of
        // that question.
        struct Case {
            const char* action;
            const char* question;
            PromptIcon icon;
        };
        const Case cases[] = {
            {"acStop", "Are you sure you want to stop this task?", PromptIcon::Warning},
            {"acTestRun", "Are you sure you want to try running this task?", PromptIcon::Question},
            {"acEnable", "Are you sure you want to activate the schedule trigger for this task?",
             PromptIcon::Question},
            {"acDisable", "Are you sure you want to deactivate the schedule trigger for this task?",
             PromptIcon::Question},
            {"acDelete", "Are you sure you want to delete this task?", PromptIcon::Question},
        };
        MainFormWorld world(false);
        world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
        const auto paths = zantrel::scripts::TaskFilePaths::of(world.work, "Alpha");
        // Creates Alpha's job file so that a deletion that went ahead despite the No would show up
        // below.
        touch(paths.jobFile);
        TMainForm& form = world.open();
        // The status before any command, compared afterwards to show Enable and Disable changed
        // nothing.
        const QString status = cell(form, 0, TaskListModel::Status);
        for (const Case& item : cases) {
            // Stop is offered only for a running task; ask it directly.
            world.prompts.queueAnswer(PromptAnswer::No);
            if (QString(item.action) == "acStop") {
                form.StopTask();
            } else {
                action(form, item.action)->trigger();
            }
            // back() is the prompt just asked by this command, since one is recorded per command.
            const auto& asked = world.prompts.prompts().back();
            QCOMPARE(QString::fromStdString(asked.text), QString(item.question));
            QCOMPARE(asked.icon, item.icon);
            QCOMPARE(asked.buttons, PromptButtons::YesNo);
            QCOMPARE(asked.title, std::string("Zantrel"));
        }
        // Exactly one question per case, five in all, so no command asked twice or reported
        // anything after the No.
        QCOMPARE(world.prompts.prompts().size(), std::size(cases));
        QCOMPARE(captions(form), QStringList({"Alpha"}));
        QCOMPARE(cell(form, 0, TaskListModel::Status), status);
        QVERIFY(QFile::exists(QString::fromStdString(paths.jobFile)));
        QVERIFY2(!QFile::exists(QString::fromStdString(paths.logFile)), "Try Run made no log");
        // A refused Try Run opens no console for the task.
        QVERIFY(form.TryRunConsoleOf("Alpha") == nullptr);
        QVERIFY(world.runner->terminations.empty());
    }

    void deleteLeavesTheLogsAndTheNameCanComeBack() {
        MainFormWorld world(true);
        world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
        world.addTask("Zantrel - Beta", TTriggerType::ttDaily);
        const auto paths = zantrel::scripts::TaskFilePaths::of(world.work, "Alpha");
        // Every file the task owns is created, so the test can show which of them Delete removes.
        for (const std::string& file :
             {paths.jobFile, paths.includeOptionsFile, paths.excludeOptionsFile,
              paths.copyOptionsFile, paths.commandScript, paths.tryRunScript}) {
            touch(file);
        }
        touch(paths.logFile, "old report");
        TMainForm& form = world.open();
        form.SelectRow(rowOf(form, "Alpha"));
        action(form, "acDelete")->trigger();
        QCOMPARE(captions(form), QStringList({"Beta"}));
        // The job file and both scripts are removed with the task.
        for (const std::string& file : {paths.jobFile, paths.commandScript, paths.tryRunScript}) {
            QVERIFY(!QFile::exists(QString::fromStdString(file)));
        }
        // The log survives the deletion.
        QVERIFY(QFile::exists(QString::fromStdString(paths.logFile)));

        // Re-created under the same name (as a duplicate renamed back would be).
        world.addTask("Zantrel - Alpha", TTriggerType::ttWeekly);
        // The store holds the task again, and a refresh lists it beside Beta.
        action(form, "acRefresh")->trigger();
        QCOMPARE(captions(form), QStringList({"Alpha", "Beta"}));
        QFile log(QString::fromStdString(paths.logFile));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The log still holds the earlier report, unchanged by deleting and re-creating the task.
        QCOMPARE(log.readAll(), QByteArray("old report"));
    }

    void aTaskThatCannotBeDeletedLeavesNoStaleRow() {
        MainFormWorld world(false);
        world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
        world.addTask("Zantrel - Beta", TTriggerType::ttDaily);
        TMainForm& form = world.open();
        // Without a connection the scheduler drops the item from its list, then fails.
        form.Scheduler().Close();
        action(form, "acDelete")->trigger();
        // Only the confirmation was asked; the failed deletion added no prompt of its own.
        QCOMPARE(world.prompts.prompts().size(), std::size_t(1));  // the question only
        // No row is left pointing at an item the scheduler has already dropped, and with no row
        // Run is off.
        QCOMPARE(form.Tasks().rowCount(), 0);
        QVERIFY(!action(form, "acRun")->isEnabled());
        // Once the connection is open again, a refresh lists both tasks, as neither was deleted
        // from the store.
        form.Scheduler().Open();
        action(form, "acRefresh")->trigger();
        QCOMPARE(captions(form), QStringList({"Alpha", "Beta"}));
    }

    void disableEnableAndRun_data() { listsOnlyTheBrandsTasksWithTheirCells_data(); }
    void disableEnableAndRun() {
        QFETCH(bool, vista);
        MainFormWorld world(vista);
        world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
        TMainForm& form = world.open();
        // Disable and Enable each ask a question, answered Yes by the fixture's default.
        action(form, "acDisable")->trigger();
        QCOMPARE(cell(form, 0, TaskListModel::Status), QString("Disabled"));
        // A disabled task has no next run.
        QCOMPARE(cell(form, 0, TaskListModel::NextRunTime), QString("Never"));
        action(form, "acEnable")->trigger();
        QVERIFY(cell(form, 0, TaskListModel::Status) != "Disabled");

        action(form, "acRun")->trigger();
        // Run asks nothing and hands the task to the runner once; the row stays listed.
        QCOMPARE(world.runner->runs.size(), std::size_t(1));
        QCOMPARE(captions(form), QStringList({"Alpha"}));
        // Two questions in all, so Run added none.
        QCOMPARE(world.prompts.prompts().size(), std::size_t(2));  // Disable, Enable
    }

    // The wizard refreshes the scheduler (page 1's name check), freeing the items the rows
    // pointed at: after Cancel the list is read again and the commands act on live items.
    void aCancelledWizardLeavesNoRowOnAFreedTask_data() {
        listsOnlyTheBrandsTasksWithTheirCells_data();
    }
    void aCancelledWizardLeavesNoRowOnAFreedTask() {
        QFETCH(bool, vista);
        MainFormWorld world(vista);
        world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
        TMainForm& form = world.open();
        QCOMPARE(form.SelectedRow(), 0);
        bool checked = false;
        // The callback gets past the name page, changes the store and re-evaluates the commands
        // while the wizard is still open, then cancels.
        whenShown<TNewTaskWizard>([&](TNewTaskWizard& wizard) {
            wizard.findChild<QLineEdit*>("edtTaskName")->setText("Backup");
            click(wizard, "btnNext");
            QCOMPARE(wizard.CurrentPage(), WizardPage::wpCustomData);
            // Beta is added while the wizard is open, so it can only appear if the list is read
            // again after Cancel.
            world.addTask("Zantrel - Beta", TTriggerType::ttDaily);
            // The store changes and the commands are evaluated while the wizard is open.
            form.UpdateActions();
            click(wizard, "btnCancel");
            checked = true;
        });
        action(form, "acNew")->trigger();
        QVERIFY(checked);
        // After Cancel the list is read again: Beta is listed and the first row is selected again.
        QCOMPARE(captions(form), QStringList({"Alpha", "Beta"}));
        QCOMPARE(form.SelectedRow(), 0);
        // Run must act on a live item of the re-read list; the runner records exactly one run.
        action(form, "acRun")->trigger();
        QCOMPARE(world.runner->runs.size(), std::size_t(1));
    }

    // New Task, Edit (OK and Cancel), Duplicate and Delete through the real wizard and
    // properties dialog, with the refresh timer ticking while the dialogs are open.
    void theTaskCommandsThroughTheRealDialogs_data() {
        listsOnlyTheBrandsTasksWithTheirCells_data();
    }
    void theTaskCommandsThroughTheRealDialogs() {
        QFETCH(bool, vista);
        MainFormWorld world(vista);
        world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
        // The temporary folder and its contents are removed when the test ends.
        QTemporaryDir folders;
        const QString source = folders.path() + "/source";
        QDir().mkpath(source);
        TMainForm& form = world.open();
        // The form is shown and exposed before the refresh timer is turned on, so the timer checks
        // run against a visible window.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Turns on the timer refresh; the dialogs below check that its ticks are held back while
        // they are open.
        form.ApplyRefreshSettings(true, 1);
        // Counts list rebuilds, to show a postponed tick causes exactly one refresh.
        int resets = 0;
        QObject::connect(&form.Tasks(), &QAbstractItemModel::modelReset, &form,
                         [&resets] { ++resets; });

        // New Task: the new row is listed and selected, its log shown.
        touch(world.work + "Log/Backup.log", "an old run\n");
        finishWizard(form, "acNew", [&](TNewTaskWizard& wizard) {
            wizard.findChild<QLineEdit*>("edtTaskName")->setText("Backup");
            click(wizard, "btnNext");
            wizard.findChild<QLineEdit*>("edtSourceDirectory")->setText(source);
            wizard.findChild<QLineEdit*>("edtDestinationDirectory")
                ->setText(folders.path() + "/first");
            tickWhileOpen(form);
        });
        // The new task is listed after Alpha, selected, and its log is the pane's current task.
        QCOMPARE(captions(form), QStringList({"Alpha", "Backup"}));
        QCOMPARE(form.SelectedRow(), 1);
        QCOMPARE(form.LogPane()->currentTask(), std::string("Backup"));
        const auto backup = zantrel::scripts::TaskFilePaths::of(world.work, "Backup");
        QVERIFY(QFile::exists(QString::fromStdString(backup.commandScript)));
        // The job file carries the chosen destination after the /DD: switch.
        QVERIFY(readAll(backup.jobFile).contains("/DD:" + folders.path() + "/first"));

        // Edit, OK: the row is rebuilt and the job file names the new destination; the tick
        // met while the dialog was open refreshes the list once it has closed.
        world.addTask("Zantrel - Gamma", TTriggerType::ttDaily);
        // Counts only the rebuilds caused from here on.
        resets = 0;
        whenShown<TPropsDlg>([&](TPropsDlg& dialog) {
            tickWhileOpen(form);
            // No tick has refreshed the list while the dialog is open: no rebuild, and Gamma is
            // not yet listed.
            QCOMPARE(resets, 0);
            QCOMPARE(captions(form), QStringList({"Alpha", "Backup"}));
            // A run of the task ends and the store changes meanwhile: the dialog keeps its
            // activated task (and the triggers it shows).
            emit form.findChild<TaskProgressWatch*>()->runEnded("Backup");
            form.UpdateActions();
            dialog.findChild<QPlainTextEdit*>("mmoComments")->setPlainText("Edited");
            dialog.findChild<QLineEdit*>("edtDestination")->setText(folders.path() + "/second");
            click(dialog, "btnOK");
        });
        action(form, "acProperties")->trigger();
        // OK rewrote the job file with the new destination and stored the new comment with the
        // scheduler.
        QVERIFY(readAll(backup.jobFile).contains("/DD:" + folders.path() + "/second"));
        QCOMPARE(storedComment(world, "Zantrel - Backup"), std::string("Edited"));
        // The tick held back during the dialog refreshes the list after it closes, so Gamma
        // appears, and this happens through exactly one rebuild.
        QTRY_COMPARE(captions(form), QStringList({"Alpha", "Backup", "Gamma"}));
        QCOMPARE(resets, 1);
        QVERIFY(form.TimerRefresh()->isActive());
        // The timer is stopped so later steps are not interleaved with ticks.
        form.TimerRefresh()->stop();

        // Edit, Cancel: the list is read again; the job file is as it was.
        form.SelectRow(rowOf(form, "Backup"));
        // Delta is added before Cancel, so its appearing shows the list is read again after a
        // cancelled edit.
        world.addTask("Zantrel - Delta", TTriggerType::ttDaily);
        whenShown<TPropsDlg>([&](TPropsDlg& dialog) {
            dialog.findChild<QLineEdit*>("edtDestination")->setText(folders.path() + "/third");
            click(dialog, "btnCancel");
        });
        action(form, "acProperties")->trigger();
        QCOMPARE(captions(form), QStringList({"Alpha", "Backup", "Delta", "Gamma"}));
        // Cancel left the job file with the destination saved by the earlier OK.
        QVERIFY(readAll(backup.jobFile).contains("/DD:" + folders.path() + "/second"));

        // Duplicate: the wizard starts from the task's files.
        form.SelectRow(rowOf(form, "Backup"));
        finishWizard(form, "acDuplicate", [&](TNewTaskWizard& wizard) {
            // The duplicate's suggested name is the source caption followed by " Duplicate Task".
            QCOMPARE(wizard.findChild<QLineEdit*>("edtTaskName")->text(),
                     QString("Backup Duplicate Task"));
            click(wizard, "btnNext");
            // The destination is taken from the source task's job file.
            QCOMPARE(wizard.findChild<QLineEdit*>("edtDestinationDirectory")->text(),
                     folders.path() + "/second");
        });
        const QString copy = "Backup Duplicate Task";
        // The duplicate is listed, selected and shown in the log pane.
        QCOMPARE(form.SelectedRow(), rowOf(form, copy));
        QCOMPARE(form.LogPane()->currentTask(), copy.toStdString());
        const auto copied = zantrel::scripts::TaskFilePaths::of(world.work, copy.toStdString());
        QVERIFY(readAll(copied.jobFile).contains("/DD:" + folders.path() + "/second"));

        // Delete: the row and the scripts go, the source task stays.
        action(form, "acDelete")->trigger();
        QCOMPARE(captions(form), QStringList({"Alpha", "Backup", "Delta", "Gamma"}));
        QVERIFY(!QFile::exists(QString::fromStdString(copied.jobFile)));
        QVERIFY(QFile::exists(QString::fromStdString(backup.jobFile)));
    }

    void tryRunListsWithTheRealEngineAndCopiesNothing() {
        MainFormWorld world(true);
        world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
        QTemporaryDir folders;
        const QString source = folders.path() + "/source/";
        const QString target = folders.path() + "/target/";
        QDir().mkpath(source + "sub");
        QDir().mkpath(target);
        touch((source + "a.txt").toStdString(), "alpha");
        touch((source + "sub/b.txt").toStdString(), "beta");
        // Script inputs: work folder, engine binary folder, task name, source and target; the
        // trailing slashes on the folders are kept as given.
        zantrel::scripts::TaskScriptInputs inputs{world.work, ZANTREL_BIN_DIR "/", "Alpha",
                                                  source.toStdString(), target.toStdString()};
        auto texts = zantrel::options::InitialTaskTexts();
        // Writes the task's scripts with the default texts, so Try Run runs the real engine on the
        // two source files.
        zantrel::scripts::SaveScriptToFileCmd(inputs, texts);
        const auto paths = zantrel::scripts::TaskFilePaths::of(world.work, "Alpha");

        TMainForm& form = world.open();
        // Try Run goes through this command runner binary instead of the default one.
        form.SetCommandRunner(ZANTREL_BIN_DIR "/cmdrun");
        QVERIFY(!QFile::exists(QString::fromStdString(paths.logFile)));
        // Try Run asks one question, answered Yes by the fixture, creates the log file at once and
        // opens a visible console that is still running.
        action(form, "acTestRun")->trigger();
        QVERIFY(QFile::exists(QString::fromStdString(paths.logFile)));
        auto* console = form.TryRunConsoleOf("Alpha");
        QVERIFY(console != nullptr);
        QVERIFY(console->isVisible());
        QVERIFY(console->running());
        // A second Try Run while it runs starts nothing and asks nothing.
        action(form, "acTestRunButton")->trigger();
        QCOMPARE(form.TryRunConsoleOf("Alpha"), console);
        QCOMPARE(world.prompts.prompts().size(), std::size_t(1));
        QVERIFY2(form.isEnabled(), "the window stays usable meanwhile");

        QSignalSpy finished(console, &zantrel::mainwindow::TryRunConsole::scriptFinished);
        // Waits up to 60 s for the engine to end; the finished signal must fire exactly once.
        QTRY_VERIFY_WITH_TIMEOUT(!console->running(), 60000);
        QCOMPARE(finished.size(), 1);
        // The engine's bit mask: 1 = files listed for copying, 8 and up = failures.
        QCOMPARE(finished.front().front().toInt(), 1);
        // The console output carries the notice from the second Try Run.
        QVERIFY2(console->output().contains("The task is already try running"),
                 qPrintable(console->output()));
        // The console stays open after the script ends.
        QVERIFY2(console->isVisible(), "it stays to be read");
        QFile log(QString::fromStdString(paths.logFile));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray report = log.readAll();
        QVERIFY2(report.contains("a.txt"), report.constData());
        // The log lists a.txt, yet the target folder is empty: nothing was copied.
        QCOMPARE(QDir(target).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    void closingTheConsoleEndsTheScriptAndWhatItStarted() {
        MainFormWorld world(true);
        world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
        const auto paths = zantrel::scripts::TaskFilePaths::of(world.work, "Alpha");
        // A try-run script that prints "started" and then sleeps for 60 s, so closing the console
        // must end a process that is still running.
        touch(paths.tryRunScript, "@echo off\r\necho started\r\n\"/bin/sleep\" 60\r\n");
        TMainForm& form = world.open();
        form.SetCommandRunner(ZANTREL_BIN_DIR "/cmdrun");
        action(form, "acTestRun")->trigger();
        auto* console = form.TryRunConsoleOf("Alpha");
        QVERIFY(console != nullptr);
        // Waits until the script has really started before closing the console.
        QTRY_VERIFY_WITH_TIMEOUT(console->output().contains("started"), 20000);
        QElapsedTimer closing;
        closing.start();
        console->close();
        QVERIFY(!console->running());
        QVERIFY2(closing.elapsed() < 3000, "ended by SIGTERM, not after the sleep");
        // A new Try Run starts afresh once the old one ended.
        QCOMPARE(world.prompts.prompts().size(), std::size_t(1));
        // Once the first run has ended, a new Try Run asks again (two prompts) and opens a new
        // console.
        action(form, "acTestRun")->trigger();
        QCOMPARE(world.prompts.prompts().size(), std::size_t(2));
        QVERIFY(form.TryRunConsoleOf("Alpha") != nullptr);
        // Closing this second console ends its script before the test returns.
        form.TryRunConsoleOf("Alpha")->close();
    }

    void tryRunWithoutALogFolderSaysSo() {
        MainFormWorld world(true);
        world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
        TMainForm& form = world.open();
        // With the log folder removed, the log file cannot be created.
        QDir(QString::fromStdString(world.work) + "Log").removeRecursively();
        action(form, "acTestRun")->trigger();
        // Two prompts: the confirmation, then an Ok-only information saying creating the log
        // failed; no console is opened.
        QCOMPARE(world.prompts.prompts().size(), std::size_t(2));
        const auto& told = world.prompts.prompts().back();
        QCOMPARE(told.text, std::string("Create log file failed!"));
        QCOMPARE(told.icon, PromptIcon::Information);
        QCOMPARE(told.buttons, PromptButtons::Ok);
        QVERIFY(form.TryRunConsoleOf("Alpha") == nullptr);
    }

    void minimisingHidesIntoTheTrayOnlyWhenThereIsOne() {
        // The tray availability is injected, so both cases run whatever the test machine offers.
        for (bool tray : {true, false}) {
            MainFormWorld world(true);
            TMainForm& form = world.open();
            form.SetTrayAvailability([tray] { return tray; });
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            // With a tray, minimising hides the window and shows the tray icon; Show brings back a
            // normal window and keeps the icon.
            form.showMinimized();
            if (tray) {
                QTRY_VERIFY(!form.isVisible());
                QVERIFY(form.TrayIcon()->isVisible());
                action(form, "acShow")->trigger();
                QVERIFY(form.isVisible());
                QVERIFY(!form.isMinimized());
                QVERIFY2(form.TrayIcon()->isVisible(), "the icon stays");
                action(form, "acHide")->trigger();
                QVERIFY(!form.isVisible());
                // Exit from the tray menu ends the program although no window is shown.
                bool timedOut = false;
                // Exit is queued to run inside the event loop started below, which it must end;
                // the 10 s timer ends that loop instead and marks a timeout if Exit does not.
                QTimer::singleShot(0, &form, [&] { action(form, "acExit")->trigger(); });
                QTimer::singleShot(10000, &form, [&] {
                    timedOut = true;
                    QCoreApplication::quit();
                });
                // Returns once the application quits; then the icon must be hidden and no timeout
                // recorded.
                QCoreApplication::exec();
                QVERIFY(!timedOut);
                QVERIFY(!form.TrayIcon()->isVisible());
            } else {
                // Without a tray, minimising must leave the window visible; 50 ms gives a hide
                // time to happen.
                QTest::qWait(50);
                QVERIFY2(form.isVisible(), "without a tray the window stays reachable");
                QVERIFY(!form.TrayIcon()->isVisible());
            }
        }
    }

    void menusToolbarAndContextMenus() {
        MainFormWorld world(true);
        world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
        TMainForm& form = world.open();
        QStringList menus;
        QStringList items;
        // Each menu bar entry with its items joined, "-" marking the separators.
        for (QAction* menu : form.menuBar()->actions()) {
            menus << menu->text();
            items << menu->text() + ": " + itemTexts(menu->menu()->actions()).join(", ");
        }
        QCOMPARE(menus, QStringList({"&File", "&Actions", "&View", "&Log", "&Tools", "&Help"}));
        QCOMPARE(items, QStringList({
                            "&File: Exit",
                            "&Actions: New Task, -, Run, Stop, Try Run, -, Delete, Edit, "
                            "Duplicate, -, Enable, Disable",
                            "&View: Large Icons, Small Icons, List, Details, -, Refresh",
                            "&Log: Clear Log, Save as..., Refresh Log, -, &Find...",
                            "&Tools: Settings",
                            "&Help: Help Contents, -, Home Page, About...",
                        }));
        auto* toolbar = form.findChild<QToolBar*>("ToolBar");
        QCOMPARE(itemTexts(toolbar->actions()).join(", "),
                 QString("New Task, -, Run, Stop, Try Run, -, Delete, Edit, Duplicate, -, "
                         "Enable, Disable, -, Refresh"));
        // Toolbar icons are 24 by 24.
        QCOMPARE(toolbar->iconSize(), QSize(24, 24));
        // The button's and the menu command's status tips differ only in the final full stop.
        QCOMPARE(action(form, "acTestRunButton")->statusTip(),
                 QString("List files without copying, deleting, or applying a time stamp to "
                         "any files"));
        QCOMPARE(action(form, "acTestRun")->statusTip(),
                 QString("List files without copying, deleting, or applying a time stamp to "
                         "any files."));
        QCOMPARE(action(form, "acDelete")->statusTip(), QString("Delete the seleceted task"));
        // The details view is the checked view style by default.
        QVERIFY(action(form, "acDetails")->isChecked());

        // Sized and shown so that the first row's rectangle and an empty spot below it are both
        // real viewport positions.
        form.resize(800, 494);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QRect first = form.ListView()->visualRect(form.Tasks().index(0, 0));
        // A context menu over a row offers the row commands, the same list as the toolbar.
        QMenu* rowMenu = form.ContextMenuAt(first.center());
        QCOMPARE(itemTexts(rowMenu->actions()).join(", "),
                 QString("New Task, -, Run, Stop, Try Run, -, Delete, Edit, Duplicate, -, "
                         "Enable, Disable, -, Refresh"));
        // A point near the bottom of the viewport, below the only row, opens the empty-area menu
        // and clears the selection.
        QMenu* emptyMenu = form.ContextMenuAt(QPoint(5, form.ListView()->viewport()->height() - 5));
        QCOMPARE(itemTexts(emptyMenu->actions()).join(", "),
                 QString("New Task, -, Large Icons, Small Icons, List, Details, -, Refresh"));
        QCOMPARE(form.SelectedRow(), -1);
        QVERIFY(!action(form, "acRun")->isEnabled());
        // The log commands follow the selection; Find searches whatever the pane shows.
        for (const char* name : {"acClearLog", "acSaveAs", "acRefreshLog"}) {
            QVERIFY2(!action(form, name)->isEnabled(), name);
        }
        // With no row selected the log commands are off, except Find.
        QVERIFY(action(form, "acFindInLog")->isEnabled());
        // A context menu over the row selects it again, which enables all four log commands.
        form.ContextMenuAt(first.center());
        for (const char* name : {"acClearLog", "acSaveAs", "acRefreshLog", "acFindInLog"}) {
            QVERIFY2(action(form, name)->isEnabled(), name);
        }
        QCOMPARE(itemTexts(form.TrayIcon()->contextMenu()->actions()).join(", "),
                 QString("About..., -, Show, Hide, -, Exit"));

        // View styles: one radio group; Large Icons shows the icon view.
        action(form, "acLargeIcons")->trigger();
        QVERIFY(action(form, "acLargeIcons")->isChecked());
        QVERIFY(!action(form, "acDetails")->isChecked());
        QCOMPARE(form.IconView()->viewMode(), QListView::IconMode);
        QVERIFY(form.IconView()->isVisible());
        action(form, "acList")->trigger();
        QCOMPARE(form.IconView()->viewMode(), QListView::ListMode);
        action(form, "acDetails")->trigger();
        // Details switches back to the visible list view.
        QVERIFY(form.ListView()->isVisible());
    }

    void homePageOpensTheBrandsAddressAndMissingHelpIsNamed() {
        MainFormWorld world(true);
        TMainForm& form = world.open();
        UrlCatcher catcher;
        // Routes every https address to the catcher, so no browser is opened; the handler is
        // removed straight away so it does not outlive this test.
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        action(form, "acHomePage")->trigger();
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(catcher.opened, QList<QUrl>({QUrl("https://zantrel.example.org/")}));
        // The suite runs beside no Help folder.
        action(form, "acHelpContents")->trigger();
        QCOMPARE(world.prompts.prompts().size(), std::size_t(1));
        // Help reports a single error naming the missing index page.
        QVERIFY(QString::fromStdString(world.prompts.prompts()[0].text)
                    .endsWith("/Help/index.html was not found."));
        QCOMPARE(world.prompts.prompts()[0].icon, PromptIcon::Error);
    }

    void aboutShowsTheAboutBox() {
        MainFormWorld world(true);
        TMainForm& form = world.open();
        QString title;
        // Records the title and closes the box with OK, so the blocking trigger below returns.
        whenShown<TfrmAbout>([&](TfrmAbout& about) {
            title = about.windowTitle();
            click(about, "btnOK");
        });
        action(form, "acAbout")->trigger();
        QCOMPARE(title, QString("About"));
    }

    void everyControlIsFoundByItsCaption() {
        MainFormWorld world(true);
        world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
        TMainForm& form = world.open();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        std::set<QString> names;
        // Walks the accessibility tree from the form, collecting the names of menus, toolbar
        // buttons, column headers and the Alpha row.
        collectNames(QAccessible::queryAccessibleInterface(&form), names);
        for (const char* expected :
             {"File",          "Actions",       "View",     "Tools",     "Help",
              "New Task",      "About...",      "Settings", "Run",       "Stop",
              "Try Run",       "Delete",        "Edit",     "Duplicate", "Enable",
              "Disable",       "Refresh",       "Tasks",    "Name",      "Schedule",
              "Next Run Time", "Last Run Time", "Status",   "Creator",   "Alpha"}) {
            QVERIFY2(names.count(expected) == 1,
                     qPrintable(QString(expected) + " not in " +
                                QStringList(names.begin(), names.end()).join("|")));
        }
        // Menu items are reached through their menus.
        std::set<QString> actionsMenu;
        // Menu items are not reachable from the form's tree, so each menu is walked from its own
        // interface; entry 1 of the menu bar is the Actions menu.
        collectNames(QAccessible::queryAccessibleInterface(form.menuBar()->actions().at(1)->menu()),
                     actionsMenu);
        QVERIFY(actionsMenu.count("Try Run") == 1);
        std::set<QString> helpMenu;
        collectNames(QAccessible::queryAccessibleInterface(form.findChild<QMenu*>("mnuHelp")),
                     helpMenu);
        QVERIFY(helpMenu.count("About...") == 1);
        std::set<QString> logMenu;
        collectNames(QAccessible::queryAccessibleInterface(form.findChild<QMenu*>("mnuLog")),
                     logMenu);
        for (const char* expected : {"Clear Log", "Save as...", "Refresh Log", "Find..."}) {
            QVERIFY2(logMenu.count(expected) == 1, expected);
        }
    }

    // A dialog the window did not open itself (the log's save dialog, a message box of the
    // default error handler) holds the timer's refresh back too, until it has closed.
    void aModalDialogOfAnotherPartPostponesTheTimersRefresh() {
        MainFormWorld world(true);
        world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
        TMainForm& form = world.open();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.ApplyRefreshSettings(true, 1);
        world.addTask("Zantrel - Beta", TTriggerType::ttDaily);
        // A dialog with the form as parent, opened by the test and not by the form.
        QDialog other(&form);
        whenShown<QDialog>([&](QDialog& dialog) {
            // Ticks while this dialog is open; Beta, added already, must not be listed yet.
            tickWhileOpen(form);
            QCOMPARE(captions(form), QStringList({"Alpha"}));
            dialog.reject();
        });
        other.exec();
        // The held-back refresh runs after the dialog closes and lists Beta.
        QTRY_COMPARE(captions(form), QStringList({"Alpha", "Beta"}));
    }

    void refreshTimerStopsItselfWhileItRefreshes() {
        MainFormWorld world(true);
        world.addTask("Zantrel - Alpha", TTriggerType::ttDaily);
        TMainForm& form = world.open();
        form.ApplyRefreshSettings(true, 1);
        bool activeDuring = true;
        // Records whether the timer was running when the model was rebuilt by a tick.
        QObject::connect(&form.Tasks(), &QAbstractItemModel::modelReset, &form,
                         [&] { activeDuring = form.TimerRefresh()->isActive(); });
        world.addTask("Zantrel - Beta", TTriggerType::ttDaily);
        form.TimerRefresh()->start(1);
        QTRY_COMPARE(captions(form), QStringList({"Alpha", "Beta"}));
        // The timer was stopped during the refresh and is running again afterwards.
        QVERIFY(!activeDuring);
        QVERIFY(form.TimerRefresh()->isActive());
    }
};

// Creates the application object and runs every test slot; the moc output is included because this
// file defines classes with Q_OBJECT.
QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
