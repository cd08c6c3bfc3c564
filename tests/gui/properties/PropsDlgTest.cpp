/*
 * Drives the task properties dialog and the task-pages dialog against a task store kept in a
 * temporary folder, under both scheduler generations chosen through the ZANTREL_OS_VERSION
 * variable. makeTask builds a task as the wizard leaves it and writes its scripts; show() queues a
 * step with whenShown, which acts on the dialog once it appears, then opens it through
 * ShowTaskProperties with a password callback fed from askedPassword_ and passwordGiven_. Tests
 * check widgets, recorded prompts and the bytes of the task files before and after. init() resets
 * prompts and password answers; cleanup() drops the scheduler and the variable.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringListModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "AccountMan.h"
#include "AppContext.h"
#include "DateTimeHelpers.h"
#include "InitialTaskTexts.h"
#include "Props.h"
#include "PropsDlg.h"
#include "QueuedPromptService.h"
#include "SchedulerErrors.h"
#include "SchedulerServiceControl.h"
#include "StoreDoubles.h"
#include "TTaskItem.h"
#include "TTaskScheduler.h"
#include "TTrigger.h"
#include "TTriggers.h"
#include "TaskFolder.h"
#include "TaskJobFile.h"
#include "TaskOptionsForm.h"
#include "TaskPages.h"
#include "TaskPagesDlg.h"
#include "TaskScriptInputs.h"
#include "TaskStore.h"
#include "TimeZone.h"
#include "WhenShown.h"

using namespace zantrel;
using namespace zantrel::properties;
using scheduler::TTaskItem;
using scheduler::TTriggerType;
using testing::whenShown;

namespace fs = std::filesystem;

namespace {

// Reports the scheduler service as running and startable, so no test depends on a real service.
class RunningService : public scheduler::SchedulerServiceControl {
  public:
    bool serviceRunning() override { return true; }
    bool startService() override { return true; }
};

using Files = std::map<std::string, std::string>;

// Reads the whole file in binary mode so line endings stay as written; a file that cannot be
// opened gives an empty string.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every regular file below `root` with its bytes.
Files filesBelow(const fs::path& root) {
    // Keyed by full path, so two snapshots compare entry by entry; a missing root gives an empty
    // map.
    Files files;
    if (!fs::exists(root)) {
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[entry.path().string()] = readBytes(entry.path());
        }
    }
    return files;
}

template <typename W>
W* child(QWidget& dialog, const char* name) {
    W* widget = dialog.findChild<W*>(name);
    if (widget == nullptr) {
        qFatal("no widget %s", name);
    }
    return widget;
}

void click(QWidget& dialog, const char* name) {
    QTest::mouseClick(child<QPushButton>(dialog, name), Qt::LeftButton);
}

}  // namespace

class PropsDlgTest : public QObject {
    Q_OBJECT

    QTemporaryDir temp_;
    // Fake password store: tests set the account and password it accepts and read which accounts
    // it was asked about.
    std::shared_ptr<testing::FakePasswords> passwords_;
    std::shared_ptr<taskservice::TaskStore> store_;
    std::unique_ptr<scheduler::TTaskScheduler> scheduler_;
    app::AppContext context_;
    testing::QueuedPromptService prompts_;
    // The answer show()'s password callback gives: this text, and whether a password was given at
    // all.
    std::string askedPassword_;
    bool passwordGiven_ = true;

    fs::path root() const { return fs::path(temp_.path().toStdString()); }
    bool vista() const { return scheduler_->RunningVistaOrLater(); }
    std::string script(const std::string& suffix) const {
        return readBytes(context_.workDirectory + "Scripts/Nightly" + suffix);
    }
    // Snapshot of everything a task owns: the store's task and job files plus the work Scripts
    // folder, three trees that share no paths.
    Files taskFiles() const {
        Files files = filesBelow(root() / "store" / "tasks");
        files.merge(filesBelow(root() / "store" / "jobs"));
        files.merge(filesBelow(root() / "work" / "Scripts"));
        return files;
    }

    // A task as the wizard leaves it: scheduled task, one trigger, account, six files.
    void makeTask(bool generation2, TTriggerType type = TTriggerType::ttDaily) {
        // Wipes the temporary folder so each data row starts empty; the OS version set next picks
        // the generation ("10.0" for 2.0, "5.1" for 1.0) before the store and scheduler are built.
        fs::remove_all(root());
        fs::create_directories(root() / "work" / "Scripts");
        fs::create_directories(root() / "work" / "Log");
        ::setenv("ZANTREL_OS_VERSION", generation2 ? "10.0" : "5.1", 1);
        passwords_ = std::make_shared<testing::FakePasswords>();
        taskservice::StoreOptions options;
        options.root = (root() / "store").string();
        // A fixed clock and the UTC zone make stored times independent of when and where the test
        // runs.
        options.clock = std::make_shared<testing::FixedClock>(
            taskservice::TimePoint{std::chrono::sys_days{std::chrono::year{2026} / 3 / 2}});
        options.zone = std::make_shared<taskservice::TimeZone>(taskservice::TimeZone::named("UTC"));
        options.passwords = passwords_;
        options.runner = std::make_shared<testing::RecordingRunner>();
        store_ = std::make_shared<taskservice::TaskStore>(options);
        scheduler_ =
            std::make_unique<scheduler::TTaskScheduler>(store_, std::make_shared<RunningService>());
        scheduler_->Open();
        // Under generation 2.0 tasks live in a folder, made and selected here.
        if (generation2) {
            scheduler_->SetVistaSelectedFolder(*scheduler_->CreateFolder("\\Zantrel"));
        }
        context_.workDirectory = (root() / "work").string() + "/";
        context_.brand.productName = "Zantrel";
        context_.brand.titlePrefix = "Zantrel - ";

        TTaskItem& item = scheduler_->CreateNewItem("Zantrel - Nightly");
        item.SetApplicationName(context_.workDirectory + "Scripts/Nightly.cmd");
        item.SetWorkingDirectory(context_.workDirectory + "Scripts");
        // The comment's second line is a run note; the dialog still shows "Never" as the last run.
        item.SetComment("Nightly copy\r\nTask has run at 3/1/2026 9:00:00");
        // Only generation 1.0 records a creator, and the dialog shows the creator box only then.
        if (!generation2) {
            item.SetCreator("alice");
        }
        // ttUnknown means no trigger: the task is saved with its account and finished without the
        // date setup below.
        scheduler::TTrigger* trigger =
            type == TTriggerType::ttUnknown ? nullptr : item.Triggers().Add(type);
        if (trigger == nullptr) {
            item.SetAccountInformation("alice", "");
            item.Save();
            finishTask(generation2, item);
            return;
        }
        scheduler::TDateTime begin = 0;
        scheduler::TryEncodeDate(2026, 3, 5, begin);
        trigger->SetBeginDate(begin);
        // The start time is a fraction of a day: 21/24 is 21:00.
        trigger->SetStartTime(21.0 / 24);
        if (type == TTriggerType::ttDaily) {
            trigger->Record().Type.Daily.DaysInterval = 1;
        } else if (type == TTriggerType::ttWeekly) {
            // 4 and 16 are the Tuesday and Thursday boxes, as
            // theTriggerPanelEditsTheSelectedTrigger checks.
            trigger->Record().Type.Weekly = {1, 4 | 16};
        } else if (type == TTriggerType::ttMonthlyDow) {
            trigger->Record().Type.MonthlyDOW = {1 | 16, 2, 0xFFF};
        }
        // Pushes the edited trigger records to the item before Save writes it.
        item.Triggers().UpdateTriggers();
        item.SetAccountInformation("alice", "");
        item.Save();
        finishTask(generation2, item);
    }

    // Under generation 1.0 the item is deactivated, so it is listed but not active, which the
    // task-pages tests rely on; the scripts of "Nightly" are then written with source /data and
    // destination /backup, and Refresh rereads the store.
    void finishTask(bool generation2, TTaskItem& item) {
        if (!generation2) {
            item.Deactivate(false);
        }
        options::TaskTexts texts = options::InitialTaskTexts();
        scripts::SaveScriptToFile(
            {context_.workDirectory, QCoreApplication::applicationDirPath().toStdString() + "/",
             "Nightly", "/data", "/backup"},
            texts);
        scheduler_->Refresh();
    }

    // The first listed item; each makeTask wipes the store, so it is the task just made.
    TTaskItem& task() { return scheduler_->Items(0); }

    // Queues the step, then opens the dialog; the result is true when OK closed it and false when
    // it was cancelled or rejected, even after Apply.
    bool show(std::function<void(TPropsDlg&)> step) {
        whenShown<TPropsDlg>(std::move(step));
        return ShowTaskProperties(task(), context_, prompts_, nullptr,
                                  [this](std::string& password, QWidget*) {
                                      password = askedPassword_;
                                      return passwordGiven_;
                                  });
    }

    std::vector<std::string> promptTexts() const {
        std::vector<std::string> texts;
        for (const auto& prompt : prompts_.prompts()) {
            texts.push_back(prompt.text);
        }
        return texts;
    }

  private slots:
    void init() {
        prompts_ = testing::QueuedPromptService();
        askedPassword_.clear();
        passwordGiven_ = true;
    }
    void cleanup() {
        scheduler_.reset();
        ::unsetenv("ZANTREL_OS_VERSION");
    }

    void bothGenerations_data() {
        QTest::addColumn<bool>("generation2");
        QTest::newRow("generation 1.0") << false;
        QTest::newRow("generation 2.0") << true;
    }

    void showsItsPagesAndLoadsTheTask_data() { bothGenerations_data(); }
    void showsItsPagesAndLoadsTheTask() {
        QFETCH(bool, generation2);
        makeTask(generation2);
        const bool ok = show([&](TPropsDlg& dialog) {
            QCOMPARE(dialog.windowTitle(), QString("Task Properties"));
            auto* tabs = dialog.findChild<QTabWidget*>();
            QCOMPARE(tabs->count(), 4);
            QCOMPARE(tabs->tabText(0), QString("Task"));
            QCOMPARE(tabs->tabText(1), QString("Task Options"));
            QCOMPARE(tabs->tabText(2), QString("Schedule"));
            QCOMPARE(tabs->tabText(3), QString("Settings"));
            QCOMPARE(tabs->currentIndex(), 0);
            QCOMPARE(child<QLineEdit>(dialog, "edtTaskName")->text(), QString("Nightly"));
            QCOMPARE(child<QLineEdit>(dialog, "edtSource")->text(), QString("/data"));
            QCOMPARE(child<QLineEdit>(dialog, "edtDestination")->text(), QString("/backup"));
            QCOMPARE(child<QLineEdit>(dialog, "edtAccount")->text(), QString("alice"));
            QCOMPARE(child<QLabel>(dialog, "lblLastRun")->text(), QString("Never"));
            // Generation 1.0 shows the Edit button and the creator box; generation 2.0 shows the
            // trigger panel instead.
            QCOMPARE(!child<QPushButton>(dialog, "btnEdit")->isHidden(), !generation2);
            QCOMPARE(!child<QWidget>(dialog, "pnlTrigger")->isHidden(), generation2);
            QCOMPARE(!child<QLineEdit>(dialog, "edtCreator")->isHidden(), !generation2);
            if (!generation2) {
                QCOMPARE(child<QLineEdit>(dialog, "edtCreator")->text(), QString("alice"));
            }
            auto* schedule = child<QListView>(dialog, "lstSchedule");
            QCOMPARE(schedule->model()->rowCount(), 1);
            QVERIFY(schedule->model()->index(0, 0).data().toString().contains("every day"));
            // Characters no path may hold are not typed; "/" is.
            auto* destination = child<QLineEdit>(dialog, "edtDestination");
            // Keys for characters not allowed in a path are dropped, so "/a*b?\"<c>|d" appends
            // only "/abcd".
            destination->setFocus();
            destination->end(false);
            QTest::keyClicks(destination, "/a*b?\"<c>|d");
            QCOMPARE(destination->text(), QString("/backup/abcd"));
            // Emptying a directory box disables OK and Apply.
            child<QLineEdit>(dialog, "edtSource")->clear();
            // Emptying the source box alone is enough to disable both buttons.
            QVERIFY(!child<QPushButton>(dialog, "btnOK")->isEnabled());
            QVERIFY(!child<QPushButton>(dialog, "btnApply")->isEnabled());
            dialog.reject();
        });
        QVERIFY(!ok);
    }

    // A start-up trigger reads back without a begin date under generation 2.0; its start
    // boundary must still come through unchanged.
    void okWithoutChangesKeepsEveryByte_data() {
        QTest::addColumn<bool>("generation2");
        QTest::addColumn<TTriggerType>("type");
        QTest::newRow("generation 1.0 daily") << false << TTriggerType::ttDaily;
        QTest::newRow("generation 2.0 daily") << true << TTriggerType::ttDaily;
        QTest::newRow("generation 1.0 start-up") << false << TTriggerType::ttAtStartup;
        QTest::newRow("generation 2.0 start-up") << true << TTriggerType::ttAtStartup;
    }
    void okWithoutChangesKeepsEveryByte() {
        QFETCH(bool, generation2);
        QFETCH(TTriggerType, type);
        makeTask(generation2, type);
        const Files before = taskFiles();
        // Seven files: the scheduled task and six task files; a wrong count fails here before any
        // bytes are compared.
        QCOMPARE(before.size(), std::size_t{7});  // the scheduled task and six task files
        const bool ok = show([](TPropsDlg& dialog) { click(dialog, "btnOK"); });
        QVERIFY(ok);
        QVERIFY(prompts_.prompts().empty());
        const Files after = taskFiles();
        // Each file must keep its bytes, and no file may appear or vanish.
        for (const auto& [path, bytes] : before) {
            QVERIFY2(after.at(path) == bytes, path.c_str());
        }
        QCOMPARE(after.size(), before.size());
    }

    void aNewDestinationRewritesTheJobFileAndBothScripts_data() { bothGenerations_data(); }
    void aNewDestinationRewritesTheJobFileAndBothScripts() {
        QFETCH(bool, generation2);
        makeTask(generation2);
        const bool ok = show([](TPropsDlg& dialog) {
            // Surrounding spaces are trimmed and ~ becomes HOME; the new path must appear in the
            // .rcj as /DD:, in both scripts, and /backup must be gone from the main script.
            child<QLineEdit>(dialog, "edtDestination")->setText("  ~/mirror ");
            click(dialog, "btnOK");
        });
        QVERIFY(ok);
        const std::string home = qEnvironmentVariable("HOME").toStdString();
        QVERIFY(script(".rcj").find("/DD:" + home + "/mirror") != std::string::npos);
        QVERIFY(script(".cmd").find(home + "/mirror") != std::string::npos);
        QVERIFY(script("_TryRun.cmd").find(home + "/mirror") != std::string::npos);
        QVERIFY(script(".cmd").find("/backup") == std::string::npos);
    }

    void verificationWarnsInOrderAndKeepsTheDialogOpen_data() { bothGenerations_data(); }
    void verificationWarnsInOrderAndKeepsTheDialogOpen() {
        QFETCH(bool, generation2);
        makeTask(generation2);
        const Files before = taskFiles();
        // OK stops first on the relative source; Apply, with the source fixed and trimmed, stops
        // on the account, which trims to empty; the prompts come in that order and no file
        // changes.
        const bool ok = show([](TPropsDlg& dialog) {
            child<QLineEdit>(dialog, "edtAccount")->setText("   ");
            child<QLineEdit>(dialog, "edtSource")->setText("relative/path");
            click(dialog, "btnOK");
            child<QLineEdit>(dialog, "edtSource")->setText(" /data ");
            click(dialog, "btnApply");
            QCOMPARE(child<QLineEdit>(dialog, "edtSource")->text(), QString("/data"));
            QCOMPARE(child<QLineEdit>(dialog, "edtAccount")->text(), QString(""));
            QVERIFY(dialog.isVisible());
            dialog.reject();
        });
        QVERIFY(!ok);
        QCOMPARE(promptTexts(), (std::vector<std::string>{"The source directory name is invalid!",
                                                          "The account name is empty!"}));
        QVERIFY(taskFiles() == before);
    }

    void aRefusedPasswordPutsTheOldAccountBack_data() { bothGenerations_data(); }
    void aRefusedPasswordPutsTheOldAccountBack() {
        QFETCH(bool, generation2);
        makeTask(generation2);
        // Every password asked for is this wrong one.
        askedPassword_ = "wrong";
        const bool ok = show([](TPropsDlg& dialog) {
            // Even an unchanged account, once trimmed, asks for confirmation and then warns; after
            // each refusal the old account is put back, for the trimmed name and for a different
            // one alike.
            child<QLineEdit>(dialog, "edtAccount")->setText(" alice ");
            click(dialog, "btnSetPassword");
            QCOMPARE(child<QLineEdit>(dialog, "edtAccount")->text(), QString("alice"));
            child<QLineEdit>(dialog, "edtAccount")->setText("bob");
            click(dialog, "btnSetPassword");
            QCOMPARE(child<QLineEdit>(dialog, "edtAccount")->text(), QString("alice"));
            click(dialog, "btnOK");
        });
        QVERIFY(ok);
        const auto& prompts = prompts_.prompts();
        QCOMPARE(prompts.size(), std::size_t{4});
        QCOMPARE(prompts[0].text, std::string("Do you really want to update the password?"));
        QCOMPARE(prompts[1].icon, app::PromptIcon::Warning);
        QVERIFY(prompts[1].text.ends_with("The password is invalid!"));
        // The warning carries more text before its fixed ending.
        QVERIFY(prompts[1].text.size() > std::string("The password is invalid!").size());
        QVERIFY(prompts[3].text.ends_with("The password is invalid!"));
        scheduler_->Refresh();
        task().Activate();
        // The stored account is still the original one.
        QCOMPARE(task().AccountName(), std::string("alice"));
    }

    void aGoodPasswordIsStoredAtOnceAndNoChangesNothing_data() { bothGenerations_data(); }
    void aGoodPasswordIsStoredAtOnceAndNoChangesNothing() {
        QFETCH(bool, generation2);
        makeTask(generation2);
        passwords_->goodAccount = "carol";
        askedPassword_ = passwords_->goodPassword;
        // The first confirmation gets No and ends that attempt; the second, with nothing queued,
        // goes ahead, so two prompts and one asked account are recorded, and the account is stored
        // although the dialog is then rejected.
        prompts_.queueAnswer(app::PromptAnswer::No);
        const bool ok = show([](TPropsDlg& dialog) {
            child<QLineEdit>(dialog, "edtAccount")->setText("carol");
            click(dialog, "btnSetPassword");  // answered No
            click(dialog, "btnSetPassword");  // answered Yes
            dialog.reject();
        });
        QVERIFY(!ok);
        QCOMPARE(prompts_.prompts().size(), std::size_t{2});
        QCOMPARE(passwords_->asked, std::vector<std::string>{"carol"});
        scheduler_->Refresh();
        task().Activate();
        QCOMPARE(task().AccountName(), std::string("carol"));
    }

    // Set Password through the program's own password dialog (the real entry point).
    void setPasswordAsksThroughThePasswordDialog_data() { bothGenerations_data(); }
    void setPasswordAsksThroughThePasswordDialog() {
        QFETCH(bool, generation2);
        makeTask(generation2);
        passwords_->goodAccount = "carol";
        const std::string good = passwords_->goodPassword;
        // No callback here: ShowTaskProperties uses its own account dialog, whose step is queued
        // before Set Password opens it and types the same good password in both fields.
        whenShown<TPropsDlg>([good](TPropsDlg& dialog) {
            child<QLineEdit>(dialog, "edtAccount")->setText("carol");
            whenShown<mainwindow::TfrmAccountMan>([good](mainwindow::TfrmAccountMan& ask) {
                QTest::keyClicks(child<QLineEdit>(ask, "edtPassword"),
                                 QString::fromStdString(good));
                QTest::keyClicks(child<QLineEdit>(ask, "edtConfirm"), QString::fromStdString(good));
                click(ask, "btnOK");
            });
            click(dialog, "btnSetPassword");
            click(dialog, "btnOK");
        });
        QVERIFY(ShowTaskProperties(task(), context_, prompts_, nullptr));
        QCOMPARE(passwords_->asked, std::vector<std::string>{"carol"});
        scheduler_->Refresh();
        task().Activate();
        QCOMPARE(task().AccountName(), std::string("carol"));
    }

    void aMissingOptionFileLoadsTheOthers_data() { bothGenerations_data(); }
    void aMissingOptionFileLoadsTheOthers() {
        QFETCH(bool, generation2);
        makeTask(generation2);
        // With the exclude-options file gone, the dialog loads that text empty and the others as
        // they were; OK writes the file again and leaves the copy options byte for byte.
        fs::remove(context_.workDirectory + "Scripts/Nightly_ExcludeOptions.rcj");
        const std::string copyOptions = script("_CopyOptions.rcj");
        const bool ok = show([](TPropsDlg& dialog) {
            QVERIFY(dialog.taskTexts().mmoExcludeOptions.isEmpty());
            QVERIFY(!dialog.taskTexts().mmoCopyOptions.isEmpty());
            QVERIFY(!dialog.taskTexts().mmoTaskData.isEmpty());
            QCOMPARE(child<QLineEdit>(dialog, "edtSource")->text(), QString("/data"));
            click(dialog, "btnOK");
        });
        QVERIFY(ok);
        QVERIFY(fs::exists(context_.workDirectory + "Scripts/Nightly_ExcludeOptions.rcj"));
        QCOMPARE(QString::fromStdString(script("_CopyOptions.rcj")),
                 QString::fromStdString(copyOptions));
    }

    void applyThenCancelKeepsWhatApplySaved_data() { bothGenerations_data(); }
    void applyThenCancelKeepsWhatApplySaved() {
        QFETCH(bool, generation2);
        makeTask(generation2);
        // Apply writes destination and comment at once; Cancel afterwards drops only the later
        // edits, with no prompt.
        const bool ok = show([](TPropsDlg& dialog) {
            child<QLineEdit>(dialog, "edtDestination")->setText("/applied");
            child<QPlainTextEdit>(dialog, "mmoComments")->setPlainText("Applied");
            click(dialog, "btnApply");
            QVERIFY(dialog.isVisible());
            child<QLineEdit>(dialog, "edtDestination")->setText("/cancelled");
            child<QPlainTextEdit>(dialog, "mmoComments")->setPlainText("Cancelled");
            click(dialog, "btnCancel");
        });
        QVERIFY(!ok);
        QVERIFY(prompts_.prompts().empty());
        QVERIFY(script(".rcj").find("/DD:/applied") != std::string::npos);
        QVERIFY(script(".cmd").find("/applied") != std::string::npos);
        scheduler_->Refresh();
        task().Activate();
        QCOMPARE(task().Comment(), std::string("Applied"));
    }

    void aFileThatCannotBeWrittenIsReported_data() { bothGenerations_data(); }
    void aFileThatCannotBeWrittenIsReported() {
        QFETCH(bool, generation2);
        makeTask(generation2);
        // A folder where the try-run script belongs cannot be replaced by a file.
        const fs::path tryRun = context_.workDirectory + "Scripts/Nightly_TryRun.cmd";
        // A directory at the try-run script's path makes writing that script fail.
        fs::remove(tryRun);
        fs::create_directory(tryRun);
        bool threw = false;
        try {
            // The failure comes out of show() as an exception naming the file, and one error
            // prompt naming it is recorded.
            show([](TPropsDlg& dialog) {
                click(dialog, "btnApply");
                QVERIFY(dialog.isVisible());
                click(dialog, "btnOK");
            });
        } catch (const std::exception& error) {
            threw = std::string(error.what()).find("Nightly_TryRun.cmd") != std::string::npos;
        }
        QVERIFY(threw);
        QCOMPARE(prompts_.prompts().size(), std::size_t{1});
        QCOMPARE(prompts_.prompts()[0].icon, app::PromptIcon::Error);
        QVERIFY(prompts_.prompts()[0].text.find("Nightly_TryRun.cmd") != std::string::npos);
    }

    void aTaskThatCannotBeLoadedShowsNoDialog() {
        makeTask(false);
        // With every job file removed the task stays listed but cannot be loaded, so no step is
        // queued for a dialog.
        for (const auto& entry : fs::directory_iterator(root() / "store" / "jobs")) {
            fs::remove(entry.path());
        }
        // The error comes before the dialog is shown: nothing waits for an answer here.
        QVERIFY_THROWS_EXCEPTION(scheduler::ESchedulerError,
                                 ShowTaskProperties(task(), context_, prompts_, nullptr));
        QVERIFY(prompts_.prompts().empty());
    }

    void aTaskWithoutTriggersShowsThePlaceholderOnly_data() { bothGenerations_data(); }
    void aTaskWithoutTriggersShowsThePlaceholderOnly() {
        QFETCH(bool, generation2);
        makeTask(generation2, TTriggerType::ttUnknown);
        const bool ok = show([](TPropsDlg& dialog) {
            auto* schedule = child<QListView>(dialog, "lstSchedule");
            QCOMPARE(schedule->model()->rowCount(), 1);
            // Without a trigger the list holds one placeholder row, and the trigger panel stays
            // hidden under both generations.
            QCOMPARE(schedule->model()->index(0, 0).data().toString(),
                     QString("<Task not scheduled>"));
            QVERIFY(child<QWidget>(dialog, "pnlTrigger")->isHidden());
            // Comments take up to 128 typed characters.
            auto* comments = child<QPlainTextEdit>(dialog, "mmoComments");
            comments->clear();
            comments->setFocus();
            // 130 characters typed, 128 kept, and those 128 are saved as the comment.
            QTest::keyClicks(comments, QString(130, 'x'));
            QCOMPARE(comments->toPlainText(), QString(128, 'x'));
            click(dialog, "btnOK");
        });
        QVERIFY(ok);
        scheduler_->Refresh();
        task().Activate();
        QCOMPARE(task().Triggers().Count(), 0);
        QCOMPARE(task().Comment(), std::string(128, 'x'));
    }

    void theTriggerPanelEditsTheSelectedTrigger() {
        // Generation 2.0 only, where the trigger panel is shown.
        makeTask(true, TTriggerType::ttWeekly);
        const bool ok = show([](TPropsDlg& dialog) {
            QVERIFY(child<QCheckBox>(dialog, "chk_Tuesday")->isChecked());
            QVERIFY(child<QCheckBox>(dialog, "chk_Thursday")->isChecked());
            QVERIFY(!child<QCheckBox>(dialog, "chk_Monday")->isChecked());
            QCOMPARE(child<QSpinBox>(dialog, "se_Weeks")->value(), 1);
            child<QCheckBox>(dialog, "chk_Monday")->setChecked(true);
            child<QSpinBox>(dialog, "se_Weeks")->setValue(3);
            click(dialog, "btnOK");
        });
        QVERIFY(ok);
        scheduler_->Refresh();
        task().Activate();
        const scheduler::TTrigger& trigger = task().Triggers().Items(0);
        // Ticking Monday adds 2 to 4|16, giving 22; the weeks interval is stored as 3.
        QCOMPARE(trigger.Details().Weekly.rgfDaysOfTheWeek, 2 | 4 | 16);
        QCOMPARE(trigger.Details().Weekly.WeeksInterval, 3);
        // A weekly trigger begins today once the dialog stored it.
        const scheduler::DateTimeParts begin = scheduler::DecodeDateTime(trigger.BeginDate());
        // QDate::currentDate is the machine's date, not the store's fixed clock.
        const QDate today = QDate::currentDate();
        QCOMPARE(QDate(begin.year, begin.month, begin.day), today);
    }

    // The real options editor on the dialog's texts: Cancel there drops the change; OK there,
    // then OK here, rewrites the option file and both scripts.
    void optionsEditorChangesAreWrittenOnOk_data() { bothGenerations_data(); }
    void optionsEditorChangesAreWrittenOnOk() {
        QFETCH(bool, generation2);
        makeTask(generation2);
        const Files before = taskFiles();
        // Queues a step for the options editor: select node 1, type an entry, add it and close
        // with the given button; it must be queued before btnOptions opens the editor.
        const auto addInclude = [](const char* entry, const char* closeWith) {
            whenShown<options::TfrmTaskOptions>(
                [entry, closeWith](options::TfrmTaskOptions& editor) {
                    QCOMPARE(editor.windowTitle(), QString("Task Options"));
                    editor.selectNode(1);
                    child<QComboBox>(editor, "edtIncludeFile")->setEditText(entry);
                    click(editor, "btnAdd");
                    click(editor, closeWith);
                });
        };
        QVERIFY(show([&](TPropsDlg& dialog) {
            addInclude("*.raw", "btnCancel");
            click(dialog, "btnOptions");
            click(dialog, "btnOK");
        }));
        // Loading trims the option texts (so their last line break goes); the entry is dropped.
        QVERIFY(script("_IncludeOptions.rcj").find("*.raw") == std::string::npos);
        // The main script stays byte for byte as before.
        QCOMPARE(script(".cmd"), before.at(context_.workDirectory + "Scripts/Nightly.cmd"));

        QVERIFY(show([&](TPropsDlg& dialog) {
            addInclude("/data/ISOs/*.iso", "btnOk");
            click(dialog, "btnOptions");
            click(dialog, "btnOK");
        }));
        // OK in the editor and then here puts the entry after /IF in the include file, quoted into
        // both scripts, while the main job file stays unchanged.
        QVERIFY(script("_IncludeOptions.rcj").find("/IF\r\n/data/ISOs/*.iso") != std::string::npos);
        QVERIFY(script("_IncludeOptions.rcj").find("\r\n/IS") == std::string::npos);
        QVERIFY(script(".cmd").find("/IF \"/data/ISOs/*.iso\"") != std::string::npos);
        QVERIFY(script("_TryRun.cmd").find("/IF \"/data/ISOs/*.iso\"") != std::string::npos);
        QCOMPARE(script(".rcj"), before.at(context_.workDirectory + "Scripts/Nightly.rcj"));
    }

    void editOpensTheTaskPagesAndRefreshesTheSchedule() {
        makeTask(false);
        const bool ok = show([](TPropsDlg& dialog) {
            // Edit opens the pages with Schedule and Settings only; New adds a trigger and Apply
            // stores it before Cancel, so the list shows two rows and the task keeps both
            // triggers.
            whenShown<TTaskPagesDlg>([](TTaskPagesDlg& pages) {
                QCOMPARE(pages.windowTitle(), QString("Task Properties"));
                auto* tabs = pages.findChild<QTabWidget*>();
                QCOMPARE(tabs->count(), 2);
                QCOMPARE(tabs->tabText(0), QString("Schedule"));
                QCOMPARE(tabs->tabText(1), QString("Settings"));
                click(pages, "btnNew");
                click(pages, "btnApply");
                click(pages, "btnCancel");
            });
            click(dialog, "btnEdit");
            QCOMPARE(child<QListView>(dialog, "lstSchedule")->model()->rowCount(), 2);
            click(dialog, "btnOK");
        });
        QVERIFY(ok);
        scheduler_->Refresh();
        task().Activate();
        QCOMPARE(task().Triggers().Count(), 2);
    }

    // ZANTREL_SCREENSHOT_DIR=<folder>: saves every page of both windows under both
    // generations there, to be looked at.
    void screenshots_data() { bothGenerations_data(); }
    void screenshots() {
        QFETCH(bool, generation2);
        const QString folder = qEnvironmentVariable("ZANTREL_SCREENSHOT_DIR");
        if (folder.isEmpty()) {
            QSKIP("ZANTREL_SCREENSHOT_DIR not set");
        }
        makeTask(generation2, generation2 ? TTriggerType::ttMonthlyDow : TTriggerType::ttDaily);
        const QString generation = generation2 ? "gen2" : "gen1";
        // One picture per tab, named by window, generation and tab text with spaces as
        // underscores, e.g. "props-gen1-Task_Options.png".
        auto grabPages = [&](QWidget& dialog, const QString& name) {
            auto* tabs = dialog.findChild<QTabWidget*>();
            for (int index = 0; index < tabs->count(); ++index) {
                tabs->setCurrentIndex(index);
                QApplication::processEvents();
                dialog.grab().save(folder + "/" + name + "-" + generation + "-" +
                                   tabs->tabText(index).replace(' ', '_') + ".png");
            }
        };
        show([&](TPropsDlg& dialog) {
            grabPages(dialog, "props");
            dialog.reject();
        });
        // Task pages are only shot under 1.0, and the item is activated first, since a listed but
        // not activated task has no work item.
        if (!generation2) {
            task().Activate();
            whenShown<TTaskPagesDlg>([&](TTaskPagesDlg& pages) {
                grabPages(pages, "pages");
                pages.reject();
            });
            DisplayTaskPages(task(), nullptr,
                             {TPageType::ptTask, TPageType::ptSchedule, TPageType::ptSettings}, "");
        }
    }

    void taskPagesRefuseWhatHasNoPages() {
        makeTask(true);
        task().Activate();
        // Under 2.0 the pages call throws even on an activated task.
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 DisplayTaskPages(task(), nullptr, {TPageType::ptSchedule}, ""));
        makeTask(false);
        // Listed but not activated: no work item.
        try {
            DisplayTaskPages(task(), nullptr, {TPageType::ptSchedule}, "");
            QFAIL("no error");
        } catch (const scheduler::ETaskError& error) {
            QCOMPARE(std::string(error.what()),
                     std::string("Task \"Zantrel - Nightly\" is not activated."));
        }
        task().Activate();
        // An empty page list shows nothing and returns false.
        QVERIFY(!DisplayTaskPages(task(), nullptr, {}, ""));
    }

    void taskPagesOnANewWorkItem() {
        makeTask(false);
        // A new item not yet saved: the pages take the title passed in, and New gives it its first
        // trigger.
        TTaskItem& item = scheduler_->CreateNewItem("Zantrel - Fresh");
        item.SetApplicationName("/bin/true");
        whenShown<TTaskPagesDlg>([](TTaskPagesDlg& pages) {
            QCOMPARE(pages.windowTitle(), QString("Fresh Properties"));
            click(pages, "btnNew");
            click(pages, "btnOK");
        });
        QVERIFY(DisplayTaskPages(item, nullptr, {TPageType::ptSchedule, TPageType::ptSettings},
                                 "Fresh Properties"));
        QCOMPARE(item.Triggers().Count(), 1);
    }

    void taskPagesStoreTheirChanges() {
        makeTask(false);
        task().Activate();
        // Counts calls of the apply callback; Apply makes the only one, and the count is still 1
        // after OK.
        int applied = 0;
        whenShown<TTaskPagesDlg>([&applied](TTaskPagesDlg& pages) {
            QCOMPARE(pages.windowTitle(), QString("Zantrel - Nightly Properties"));
            QCOMPARE(pages.findChild<QTabWidget*>()->count(), 3);
            child<QLineEdit>(pages, "edtParameters")->setText("-quiet");
            // The space typed after setText is kept, so the stored parameters end with a space.
            QTest::keyClick(child<QLineEdit>(pages, "edtParameters"), Qt::Key_Space);
            child<QCheckBox>(pages, "chkDeleteWhenDone")->setChecked(true);
            click(pages, "btnApply");
            QCOMPARE(applied, 1);
            click(pages, "btnOK");
        });
        const bool stored = DisplayTaskPages(
            task(), nullptr, {TPageType::ptTask, TPageType::ptSchedule, TPageType::ptSettings}, "",
            [&applied] { ++applied; });
        QVERIFY(stored);
        QCOMPARE(applied, 1);
        // Deactivate and Refresh reread the item from the store, so the checks see what was saved
        // rather than the in-memory state.
        task().Deactivate(false);
        scheduler_->Refresh();
        task().Activate();
        QCOMPARE(task().Parameters(), std::string("-quiet "));
        QVERIFY(task().Flags().contains(scheduler::TTaskFlag::tfDeleteWhenDone));
    }
};

QTEST_MAIN(PropsDlgTest)
#include "PropsDlgTest.moc"
