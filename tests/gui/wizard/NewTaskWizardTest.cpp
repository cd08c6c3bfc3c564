/*
 * Drives the new-task wizard through a WizardHarness and checks each page's input rules, the
 * schedule triggers it stores, the script files it writes and what it cleans up on Cancel. Most
 * tests step pages with the harness's next and back and read prompts from its recording prompt
 * service. Finish, Cancel and Advanced happen inside the wizard's modal run, so those steps go
 * through runWizard. Dialogs that the wizard opens are answered by handlers registered with
 * whenShown before the click that shows them. Data functions repeat many tests under both
 * scheduler generations, chosen by the harness's vista flag.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DateTimeHelpers.h"
#include "InitialTaskTexts.h"
#include "LocalComputer.h"
#include "NumberBox.h"
#include "OptionsNavigation.h"
#include "TTaskItem.h"
#include "TTaskScheduler.h"
#include "TaskFilePaths.h"
#include "TaskInputRules.h"
#include "TaskJobFile.h"
#include "TaskOptionsForm.h"
#include "TaskPagesDlg.h"
#include "TaskScriptInputs.h"
#include "TaskWizard.h"
#include "TextFile.h"
#include "WhenShown.h"
#include "WizardHarness.h"

using namespace zantrel;
using namespace zantrel::wizard;
using zantrel::app::PromptIcon;
using zantrel::scheduler::TTriggerType;
using zantrel::testing::whenShown;
using zantrel::wizard::testing::readBytes;
using zantrel::wizard::testing::StoredTask;
using zantrel::wizard::testing::WizardHarness;

namespace {

// LocalDateTime gives a day count with the time of day as a fraction; trunc drops the fraction,
// leaving today's day number to compare with trigger begin dates.
double today() {
    return std::trunc(scheduler::LocalDateTime(std::time(nullptr)));
}

// Answers the next modal wizard run by `steps`, run inside its message loop.
// In the options editor: adds `folder` to the excluded directories, then closes with `button`.
void excludeDirectory(options::TfrmTaskOptions& editor, const QString& folder, const char* button) {
    // Every node is scanned and each one mapped to the exclude-directory page is selected, so when
    // several match, the last one ends up shown.
    for (int node = 0; node < options::kNodeCount; ++node) {
        if (options::pageOfNode(node) == options::OptionPage::tsExcludeDir) {
            editor.selectNode(node);
        }
    }
    // The folder is typed into the entry and then added to the list; only after that is the editor
    // closed with the given button.
    auto* entry = editor.findChild<QLineEdit*>("edt_ExcludeDir");
    entry->setText(folder);
    QTest::mouseClick(editor.findChild<QPushButton*>("sb_AddExcludeDir"), Qt::LeftButton);
    // `button` is an object name, such as "btnOk" or "btnCancel", and decides whether the added
    // folder is kept.
    QTest::mouseClick(editor.findChild<QPushButton*>(button), Qt::LeftButton);
}

// Runs a wizard to its end while `steps` drives it, and returns the result of that run.
NewTaskWizardResult runWizard(TNewTaskWizard& wizard, const std::function<void()>& steps) {
    // A zero-delay timer fires only once the modal run below has entered its event loop, so
    // `steps` acts on the wizard while it is shown; `steps` is captured by copy, the wizard by
    // reference.
    QTimer::singleShot(0, &wizard, [&wizard, steps] {
        steps();
        // A failed check returns early: close the wizard so the test ends.
        if (QTest::currentTestFailed() && wizard.isVisible()) {
            wizard.reject();
        }
    });
    // This call returns only once `steps`, or the failure handling above, has closed the wizard.
    return RunNewTaskWizard(wizard);
}

}  // namespace

// Each private slot is one test and each `_data` slot supplies its rows; every test builds its own
// WizardHarness, so no state carries over between tests.
class NewTaskWizardTest : public QObject {
    Q_OBJECT

    static void addGenerations() {
        // Row false runs the test under generation 1.0 and row true under 2.0; every `_data` slot
        // that calls this gets both rows.
        QTest::addColumn<bool>("vista");
        QTest::newRow("generation 1.0") << false;
        QTest::newRow("generation 2.0") << true;
    }

    // Finishes the wizard from page 6 on (empty password) and answers the result.
    static NewTaskWizardResult finishFromAccountPage(WizardHarness& h) {
        // Next from the account page with an empty password reaches the summary, whose Next button
        // then finishes the wizard.
        return runWizard(h.wizard(), [&h] {
            QVERIFY(h.next());
            QCOMPARE(h.wizard().CurrentPage(), WizardPage::wpFinish);
            QTest::mouseClick(h.child<QPushButton>("btnNext"), Qt::LeftButton);
        });
    }

  private slots:
    void opensOnPageOneWithItsDefaults() {
        // The harness argument is the generation flag that `_data` rows call vista; here
        // generation 2.0.
        WizardHarness h(true);
        TNewTaskWizard& wizard = h.wizard();
        QCOMPARE(wizard.windowTitle(), QString("Task wizard"));
        QCOMPARE(wizard.CurrentPage(), WizardPage::wpStart);
        // On the first page with an empty name, both Back and Next are disabled.
        QVERIFY(!h.child<QPushButton>("btnBack")->isEnabled());
        QVERIFY(!h.child<QPushButton>("btnNext")->isEnabled());
        const QString user = QString::fromStdString(taskservice::currentUserName());
        QCOMPARE(h.child<QLineEdit>("edtCreator")->text(), user);
        QCOMPARE(h.child<QLineEdit>("edtAccount")->text(), user);
        QCOMPARE(h.child<QPlainTextEdit>("memComments")->toPlainText(),
                 QString("Type your comments here..."));
        QCOMPARE(h.child<QListWidget>("lbSchedule")->currentItem()->text(),
                 QString("One time only"));
        // The six rows are addressed by index in chooseSchedule: 0 once, 1 daily, 2 weekly, 3
        // monthly, 4 start-up and 5 log on, as the other tests use them.
        QCOMPARE(h.child<QListWidget>("lbSchedule")->count(), 6);
        QCOMPARE(h.child<QLineEdit>("edtTaskName")->maxLength(), 64);
        QCOMPARE(h.child<QDateEdit>("dtpOnceDate")->date(), QDate::currentDate());
        QVERIFY(!h.child<QLabel>("imgPicture")->pixmap().isNull());
        // A new wizard starts from the initial option texts, not from any stored task.
        QCOMPARE(wizard.Texts(), options::InitialTaskTexts());
        // Every named control is found by what the user reads.
        for (QWidget* control : wizard.findChildren<QWidget*>()) {
            // Unnamed children and Qt's own internal widgets, whose names start with "qt_", are
            // skipped.
            if (control->objectName().isEmpty() || control->objectName().startsWith("qt_")) {
                continue;
            }
            // Buttons must show text, while input controls, which show no caption of their own,
            // must carry an accessible name instead.
            if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                QVERIFY2(!button->text().isEmpty(), qPrintable(control->objectName()));
            } else if (qobject_cast<QLineEdit*>(control) || qobject_cast<QListWidget*>(control) ||
                       qobject_cast<QComboBox*>(control) ||
                       qobject_cast<QAbstractSpinBox*>(control) ||
                       qobject_cast<QPlainTextEdit*>(control)) {
                QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
            }
        }
    }

    void pageOneRefusesEmptyUnsafeAndClashingNames_data() { addGenerations(); }
    void pageOneRefusesEmptyUnsafeAndClashingNames() {
        QFETCH(bool, vista);
        WizardHarness h(vista);
        auto* name = h.child<QLineEdit>("edtTaskName");

        // Spaces make the box non-empty, so Next is enabled, but the name is trimmed to nothing:
        // it is refused, cleared and answered with a question prompt.
        QTest::keyClicks(name, "   ");
        QVERIFY(h.child<QPushButton>("btnNext")->isEnabled());
        QVERIFY(!h.next());
        QCOMPARE(name->text(), QString());
        QCOMPARE(h.prompts.prompts().back().text, std::string("Please type the task name!"));
        QCOMPARE(h.prompts.prompts().back().icon, PromptIcon::Question);

        // The key filter drops each of the characters / * ? " < > | as it is typed, leaving only
        // the letters.
        QTest::keyClicks(name, "a/b*c?d\"e<f>g|h");
        QCOMPARE(name->text(), QString("abcdefgh"));

        name->setText("..");  // pasted text passes the key filter
        QVERIFY(!h.next());
        QVERIFY(h.prompts.prompts().back().text.find("Invalid task name") != std::string::npos);
        QCOMPARE(h.prompts.prompts().back().icon, PromptIcon::Warning);

        // An existing script file with the same name in the scripts folder is enough to make the
        // name clash.
        std::ofstream(h.scriptsFolder() + "Music.rcj") << "/SD:/x\r\n";
        name->setText("Music");
        QVERIFY(!h.next());
        QCOMPARE(h.prompts.prompts().back().text,
                 std::string("Task name specified conflicts with an existing task name."));

        // The scheduler task is stored with the "Zantrel - " prefix; the lowercase-first "pHOTOS"
        // still clashes, so the comparison ignores case.
        scheduler::TTaskItem& other = h.scheduler->CreateNewItem("Zantrel - Photos");
        other.SetApplicationName("/bin/true");
        other.Save();
        name->setText("pHOTOS");
        QVERIFY(!h.next());
        QCOMPARE(h.prompts.prompts().back().text,
                 std::string("Task name specified conflicts with an existing task name."));
        QCOMPARE(h.prompts.prompts().back().icon, PromptIcon::Warning);

        // The prompt count is recorded so the final check can prove that the valid name shows no
        // prompt.
        const std::size_t shown = h.prompts.prompts().size();
        // Leading and trailing spaces are trimmed, while the inner space is kept.
        name->setText("  Photos 2 ");
        QVERIFY(h.next());
        QCOMPARE(name->text(), QString("Photos 2"));
        QCOMPARE(h.prompts.prompts().size(), shown);
        QCOMPARE(h.wizard().CurrentPage(), WizardPage::wpCustomData);
    }

    void pageTwoAppliesTheDirectoryRuleSourceFirst_data() {
        // Each row gives both boxes, whether Next advances, a piece of the expected warning, and
        // the source text expected afterwards.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<bool>("advances");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sourceAfter");
        const QString home = QString::fromStdString(scripts::currentHomeDirectory());
        // Both boxes are invalid, yet only the source message is expected, so the source is
        // checked first.
        QTest::newRow("both invalid")
            << "data"
            << "\\data" << false << "The source directory name is invalid!"
            << "data";
        QTest::newRow("drive letter") << "c:"
                                      << "/dst" << false << "The source directory name is invalid!"
                                      << "c:";
        // The padded source is trimmed to "/src" before the destination check fails.
        QTest::newRow("destination")
            << " /src "
            << "dst" << false << "The destination directory name is invalid!"
            << "/src";
        QTest::newRow("quote") << "/src"
                               << "/dst\"x" << false << "Destination directory"
                               << "/src";
        // A leading ~ is expanded to the user's home directory, and a //server/share path is
        // accepted as the destination.
        QTest::newRow("home") << "~/src"
                              << "//server/share" << true << "" << home + "/src";
        // The bare root and a URL-style destination containing a space are both accepted.
        QTest::newRow("smb") << "/"
                             << "smb://nas/team docs" << true << ""
                             << "/";
    }
    void pageTwoAppliesTheDirectoryRuleSourceFirst() {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(bool, advances);
        QFETCH(QString, message);
        QFETCH(QString, sourceAfter);
        WizardHarness h(true);
        h.child<QLineEdit>("edtTaskName")->setText("Backup");
        QVERIFY(h.next());
        // With both directory boxes still empty, Next is disabled.
        QVERIFY(!h.child<QPushButton>("btnNext")->isEnabled());
        auto* sourceBox = h.child<QLineEdit>("edtSourceDirectory");
        // This box's key filter lets "/" through but still drops "*".
        QTest::keyClicks(sourceBox, "/a*b");  // "/" can be typed here
        QCOMPARE(sourceBox->text(), QString("/ab"));
        sourceBox->setText(source);
        h.child<QLineEdit>("edtDestinationDirectory")->setText(destination);
        QCOMPARE(h.next(), advances);
        QCOMPARE(sourceBox->text(), sourceAfter);
        if (advances) {
            QVERIFY(h.prompts.prompts().empty());
        } else {
            // A refused row shows exactly one prompt, so the first failing check stops the page.
            QCOMPARE(h.prompts.prompts().size(), std::size_t(1));
            QVERIFY2(QString::fromStdString(h.prompts.prompts()[0].text).contains(message),
                     h.prompts.prompts()[0].text.c_str());
            QCOMPARE(h.prompts.prompts()[0].icon, PromptIcon::Warning);
        }
    }

    void browseStartsAtTheBoxAndPutsThePickedFolderIn() {
        WizardHarness h(true);
        std::vector<std::string> asked;
        std::optional<std::string> answer = "/srv/picked folder";
        // The stub records the dialog title and start folder of each browse, and returns whatever
        // `answer` holds at that moment.
        h.pickFolder = [&](QWidget*, const std::string& title, const std::string& start) {
            asked.push_back(title + "|" + start);
            return answer;
        };
        h.child<QLineEdit>("edtTaskName")->setText("Backup");
        QVERIFY(h.next());
        auto* source = h.child<QLineEdit>("edtSourceDirectory");
        // Browsing starts from the box's current text.
        source->setText("/home");
        QTest::mouseClick(h.child<QPushButton>("btnBrowseSource"), Qt::LeftButton);
        QCOMPARE(source->text(), QString("/srv/picked folder"));
        // An empty answer acts as a cancelled picker: the destination stays empty and Next stays
        // disabled.
        answer.reset();
        QTest::mouseClick(h.child<QPushButton>("btnBrowseDestination"), Qt::LeftButton);
        QCOMPARE(h.child<QLineEdit>("edtDestinationDirectory")->text(), QString());
        QVERIFY(!h.child<QPushButton>("btnNext")->isEnabled());
        QCOMPARE(asked, (std::vector<std::string>{"Please select folder..|/home",
                                                  "Please select folder..|"}));
    }

    void detailsPageNeedsADayOrAMonth() {
        WizardHarness h(true);
        h.fillFirstPages("Backup", "/src", "/dst");
        // Row 2 is the weekly schedule; its details panel needs at least one day before Next is
        // enabled.
        h.chooseSchedule(2);
        QVERIFY(h.next());
        QCOMPARE(h.child<QStackedWidget>("pnlSchedules")->currentWidget()->objectName(),
                 QString("pnlWeekly"));
        auto* next = h.child<QPushButton>("btnNext");
        QVERIFY(!next->isEnabled());
        h.child<QCheckBox>("chk_Friday")->setChecked(true);
        QVERIFY(next->isEnabled());
        // The same Next button is reused for the monthly panel shown after going back and choosing
        // row 3.
        h.back();
        h.chooseSchedule(3);
        QVERIFY(h.next());
        QCOMPARE(h.child<QStackedWidget>("pnlSchedules")->currentWidget()->objectName(),
                 QString("pnlMonthly"));
        QVERIFY(!next->isEnabled());
        // Switching to the week-and-weekday form enables the week combo and disables the
        // day-of-month box, but a month is still required.
        h.child<QRadioButton>("rb_The")->setChecked(true);
        QVERIFY(h.child<QComboBox>("cb_Week")->isEnabled());
        QVERIFY(!h.child<app::NumberBox>("se_MonthDay")->isEnabled());
        QVERIFY(!next->isEnabled());
        h.child<QCheckBox>("chk_March")->setChecked(true);
        QVERIFY(next->isEnabled());
    }

    void triggerValuesReachTheScheduler_data() {
        QTest::addColumn<bool>("vista");
        QTest::addColumn<QString>("kind");
        // Five schedule kinds under two generations give ten rows, each named with its generation
        // prefix.
        for (const char* kind : {"weekly", "monthly day", "monthly third", "daily", "once"}) {
            QTest::newRow(qPrintable(QString("1.0 ") + kind)) << false << kind;
            QTest::newRow(qPrintable(QString("2.0 ") + kind)) << true << kind;
        }
    }
    void triggerValuesReachTheScheduler() {
        QFETCH(bool, vista);
        QFETCH(QString, kind);
        WizardHarness h(vista);
        h.fillFirstPages("Backup", "/src", "/dst");
        // One fixed date and time serve every kind, so the stored values can be checked against
        // them.
        const QDate date(2031, 5, 17);
        const QTime time(6, 45);
        if (kind == "weekly") {
            h.chooseSchedule(2);
            QVERIFY(h.next());
            h.child<QTimeEdit>("dtpWeeklyTime")->setTime(time);
            h.child<app::NumberBox>("se_WeeklyInterval")->setValue(3);
            h.child<QCheckBox>("chk_Monday")->setChecked(true);
            h.child<QCheckBox>("chk_Friday")->setChecked(true);
        } else if (kind.startsWith("monthly")) {
            h.chooseSchedule(3);
            QVERIFY(h.next());
            h.child<QTimeEdit>("dtpMonthlyTime")->setTime(time);
            if (kind == "monthly day") {
                h.child<app::NumberBox>("se_MonthDay")->setValue(31);
            } else {
                h.child<QRadioButton>("rb_The")->setChecked(true);
                h.child<QComboBox>("cb_Week")->setCurrentText("Third");
                h.child<QComboBox>("cb_Weekday")->setCurrentText("Wednesday");
            }
            h.child<QCheckBox>("chk_January")->setChecked(true);
            h.child<QCheckBox>("chk_December")->setChecked(true);
        } else if (kind == "daily") {
            h.chooseSchedule(1);
            QVERIFY(h.next());
            h.child<QTimeEdit>("dtpDailyTime")->setTime(time);
            h.child<QDateEdit>("dtpDailyDate")->setDate(date);
            h.child<QRadioButton>("rb_EveryNDays")->setChecked(true);
            h.child<app::NumberBox>("se_DailyInterval")->setValue(9);
        } else {
            // The once kind uses the default schedule row, "One time only", so no row is chosen.
            QVERIFY(h.next());
            h.child<QTimeEdit>("dtpOnceTime")->setTime(time);
            h.child<QDateEdit>("dtpOnceDate")->setDate(date);
        }
        // Next from any details panel leads to the account page.
        QVERIFY(h.next());
        QCOMPARE(h.wizard().CurrentPage(), WizardPage::wpAccount);
        QVERIFY(!h.stored("Backup").exists);  // nothing saved before Finish without a password
        NewTaskWizardResult result = finishFromAccountPage(h);
        QVERIFY(result.finished);
        QVERIFY(result.task != nullptr);

        StoredTask task = h.stored("Backup");
        QVERIFY(task.exists);
        QCOMPARE(task.triggers.size(), std::size_t(1));
        const StoredTask::Trigger& trigger = task.triggers[0];
        // Start times are stored as fractions of a day: 6:45 is 6.75 hours, and 6.75 / 24 =
        // 0.28125.
        QCOMPARE(trigger.startTime, 6.75 / 24);
        // Begin dates are stored as whole days counted from 1899-12-30, so the picked date is
        // converted the same way here.
        const double pickedDate = double(QDate(1899, 12, 30).daysTo(date));
        if (kind == "weekly") {
            QCOMPARE(trigger.type, TTriggerType::ttWeekly);
            // Expected mask for Monday and Friday, with an interval of every third week.
            QCOMPARE(int(trigger.details.Weekly.rgfDaysOfTheWeek), 34);
            QCOMPARE(int(trigger.details.Weekly.WeeksInterval), 3);
            // The weekly panel sets no date, so its begin date is the day the task was made.
            QCOMPARE(trigger.beginDate, today());
        } else if (kind == "monthly day") {
            QCOMPARE(trigger.type, TTriggerType::ttMonthlyDate);
            // Expected day mask for day 31 and expected month mask for January and December.
            QCOMPARE(trigger.details.MonthlyDate.rgfDays, 1U << 30);
            QCOMPARE(int(trigger.details.MonthlyDate.rgfMonths), 2049);
        } else if (kind == "monthly third") {
            QCOMPARE(trigger.type, TTriggerType::ttMonthlyDow);
            // The stored week number for "Third" differs between the two generations.
            QCOMPARE(int(trigger.details.MonthlyDOW.wWhichWeek), vista ? 4 : 3);
            QCOMPARE(int(trigger.details.MonthlyDOW.rgfDaysOfTheWeek), 8);
            QCOMPARE(int(trigger.details.MonthlyDOW.rgfMonths), 2049);
        } else if (kind == "daily") {
            QCOMPARE(trigger.type, TTriggerType::ttDaily);
            QCOMPARE(int(trigger.details.Daily.DaysInterval), 9);
            QCOMPARE(trigger.beginDate, pickedDate);
        } else {
            QCOMPARE(trigger.type, TTriggerType::ttOnce);
            QCOMPARE(trigger.beginDate, pickedDate);
        }
        // The task runs the generated .cmd script named after the task, without parameters.
        QCOMPARE(task.program, h.scriptsFolder() + "Backup.cmd");
        QCOMPARE(task.parameters, std::string());
        // The working directory is the program directory without its last character, its trailing
        // separator.
        QCOMPARE(task.workingDirectory,
                 h.programDirectory.substr(0, h.programDirectory.size() - 1));
        // Comments left at the placeholder text are stored as they are.
        QCOMPARE(task.comment, std::string("Type your comments here..."));
        QCOMPARE(task.creator, taskservice::currentUserName());
        // Run-only-if-logged-on is stored for generation 1.0 and not for 2.0.
        QCOMPARE(task.runOnlyIfLoggedOn, !vista);
        auto files = scripts::TaskFilePaths::of(h.context.workDirectory, "Backup");
        // Finish writes all six files of the task's script set.
        for (const std::string& file :
             {files.jobFile, files.includeOptionsFile, files.excludeOptionsFile,
              files.copyOptionsFile, files.commandScript, files.tryRunScript}) {
            QVERIFY2(std::filesystem::exists(file), file.c_str());
        }
        QVERIFY(h.prompts.prompts().empty());
    }

    void backFromDetailsThenAnotherKindKeepsOnlyTheNewTrigger_data() { addGenerations(); }
    void backFromDetailsThenAnotherKindKeepsOnlyTheNewTrigger() {
        QFETCH(bool, vista);
        WizardHarness h(vista);
        h.fillFirstPages("Backup", "/src", "/dst");
        h.chooseSchedule(1);
        QVERIFY(h.next());
        // Reaching the details page creates the wizard's task object, and going back to the
        // schedule page drops it.
        QVERIFY(h.wizard().Task() != nullptr);
        h.back();
        QCOMPARE(h.wizard().CurrentPage(), WizardPage::wpSchedule);
        QVERIFY(h.wizard().Task() == nullptr);
        // The start-up row has no details panel, so Next goes straight to the account page.
        h.chooseSchedule(4);
        QVERIFY(h.next());
        QCOMPARE(h.wizard().CurrentPage(), WizardPage::wpAccount);
        QVERIFY(finishFromAccountPage(h).finished);
        StoredTask task = h.stored("Backup");
        // Only the start-up trigger is stored; the daily choice left behind no trigger.
        QCOMPARE(task.triggers.size(), std::size_t(1));
        QCOMPARE(task.triggers[0].type, TTriggerType::ttAtStartup);
        if (!vista) {  // a generation-2.0 start-up trigger reads back without its begin date
            QCOMPARE(task.triggers[0].beginDate, today());
        }
        QCOMPARE(h.child<QLabel>("lblSummarySchedule")->text(), QString("On system startup"));
    }

    void renameAfterGoingBackFromTheAccountPage_data() { addGenerations(); }
    void renameAfterGoingBackFromTheAccountPage() {
        QFETCH(bool, vista);
        WizardHarness h(vista);
        h.fillFirstPages("Old name", "/src", "/dst");
        h.chooseSchedule(5);
        // The log-on user panel is shown only under generation 2.0.
        QCOMPARE(h.child<QWidget>("pnlLogonUser")->isVisible(), vista);
        if (vista) {
            // Choosing a specific user enables the user name box.
            h.child<QRadioButton>("rb_SpecificUser")->setChecked(true);
            QVERIFY(h.child<QLineEdit>("edtLogonUser")->isEnabled());
            h.child<QLineEdit>("edtLogonUser")->setText("ana");
        }
        QVERIFY(h.next());
        QCOMPARE(h.wizard().CurrentPage(), WizardPage::wpAccount);
        // Back from the account page skips the details page and again drops the task.
        h.back();
        QCOMPARE(h.wizard().CurrentPage(), WizardPage::wpSchedule);
        QVERIFY(h.wizard().Task() == nullptr);
        // Three more steps back lead from the schedule page through options and custom data to the
        // start page.
        h.back();
        h.back();
        h.back();
        QCOMPARE(h.wizard().CurrentPage(), WizardPage::wpStart);
        h.child<QLineEdit>("edtTaskName")->setText("New name");
        // Four steps forward go start, custom data, options, schedule, then account, since log on
        // has no details page.
        QVERIFY(h.next());
        QVERIFY(h.next());
        QVERIFY(h.next());
        QVERIFY(h.next());
        QCOMPARE(h.wizard().CurrentPage(), WizardPage::wpAccount);
        QVERIFY(finishFromAccountPage(h).finished);
        // Nothing remains under the old name: neither a stored task nor its script.
        QVERIFY(!h.stored("Old name").exists);
        StoredTask task = h.stored("New name");
        QVERIFY(task.exists);
        QCOMPARE(task.program, h.scriptsFolder() + "New name.cmd");
        QCOMPARE(task.triggers.size(), std::size_t(1));
        QCOMPARE(task.triggers[0].type, TTriggerType::ttAtLogon);
        // A specific log-on user is stored only under generation 2.0.
        QCOMPARE(task.triggers[0].userName, std::string(vista ? "ana" : ""));
        QCOMPARE(h.child<QLabel>("lblSummarySchedule")->text(), QString("At log on"));
        QVERIFY(std::filesystem::exists(h.scriptsFolder() + "New name.cmd"));
        QVERIFY(!std::filesystem::exists(h.scriptsFolder() + "Old name.cmd"));
    }

    void accountPageChecks_data() { addGenerations(); }
    void accountPageChecks() {
        QFETCH(bool, vista);
        WizardHarness h(vista);
        h.fillFirstPages("Backup", "/src", "/dst");
        h.chooseSchedule(4);
        QVERIFY(h.next());
        auto* account = h.child<QLineEdit>("edtAccount");
        auto* password = h.child<QLineEdit>("edtPassword1");
        auto* confirmation = h.child<QLineEdit>("edtPassword2");
        auto* next = h.child<QPushButton>("btnNext");
        const std::string user = taskservice::currentUserName();

        // A blank account enables Next, but Next refuses silently, without a prompt.
        account->setText("   ");
        QVERIFY(next->isEnabled());
        QVERIFY(!h.next());
        QVERIFY(h.prompts.prompts().empty());

        for (const std::string& invalid :
             {std::string("no-such-user-zq"), user + "@example.org", "EXAMPLE\\" + user}) {
            account->setText(QString::fromStdString(invalid));
            QVERIFY(!h.next());
            QCOMPARE(h.prompts.prompts().back().text, std::string("The account name is invalid!"));
        }

        account->setText(QString::fromStdString(user));
        // A confirmation differing only in case disables Next.
        password->setText("Wrong");
        confirmation->setText("wrong");
        QVERIFY(!next->isEnabled());
        confirmation->setText("Wrong");
        // With a padded account and a wrong password, the check fails; its message carries extra
        // text before the fixed sentence.
        account->setText(QString::fromStdString(" " + user + " "));
        QVERIFY(!h.next());
        const std::string& text = h.prompts.prompts().back().text;
        QVERIFY2(text.ends_with("The account name or password is invalid!"), text.c_str());
        QVERIFY2(text.size() > std::string("The account name or password is invalid!").size(),
                 text.c_str());
        QCOMPARE(h.prompts.prompts().back().icon, PromptIcon::Warning);
        // After the failure the account is left trimmed, both password boxes are cleared, and no
        // task has been stored.
        QCOMPARE(account->text(), QString::fromStdString(user));
        QVERIFY(password->text().isEmpty());
        QVERIFY(confirmation->text().isEmpty());
        QVERIFY(!h.stored("Backup").exists);

        // The right password: the check saves the task; Cancel on the summary deletes it.
        password->setText("right-horse");
        confirmation->setText("right-horse");
        QVERIFY(h.next());
        QCOMPARE(h.wizard().CurrentPage(), WizardPage::wpFinish);
        QVERIFY(h.stored("Backup").exists);
        QCOMPARE(h.child<QPushButton>("btnNext")->text(), QString("&Finish"));
        // The Advanced button is hidden only under generation 2.0.
        QCOMPARE(h.child<QPushButton>("btnAdvanced")->isHidden(), vista);
        QCOMPARE(h.child<QLabel>("lblSummaryTaskName")->text(), QString("Backup"));
        // Cancel on the summary is clicked inside the modal run; it returns no task and removes
        // both the stored task and its script file.
        NewTaskWizardResult result = runWizard(h.wizard(), [&h] {
            QTest::mouseClick(h.child<QPushButton>("btnCancel"), Qt::LeftButton);
        });
        QVERIFY(!result.finished);
        QVERIFY(result.task == nullptr);
        QVERIFY(!h.stored("Backup").exists);
        QVERIFY(!std::filesystem::exists(h.scriptsFolder() + "Backup.rcj"));
    }

    void duplicatePrefillWritesANewSetAndLeavesTheSourceAlone_data() { addGenerations(); }
    void duplicatePrefillWritesANewSetAndLeavesTheSourceAlone() {
        QFETCH(bool, vista);
        WizardHarness h(vista);
        // Custom include and exclude options make the duplicated texts distinguishable from the
        // initial ones.
        options::TaskTexts source = options::InitialTaskTexts();
        source.mmoIncludeOptions = options::TaskText::fromString("/IF\r\n*.jpg\r\n");
        source.mmoExcludeOptions = options::TaskText::fromString("/XF\r\nThumbs.db\r\n");
        // An existing "Backup" script set is written directly, with its own source and
        // destination, to serve as the task being duplicated.
        scripts::SaveScriptToFile({h.context.workDirectory, h.programDirectory, "Backup",
                                   "/home/ana/My Photos", "//nas/photos"},
                                  source);
        auto files = scripts::TaskFilePaths::of(h.context.workDirectory, "Backup");
        // The bytes of all six source files are saved, so they can be compared after the duplicate
        // is finished.
        std::vector<std::string> before;
        for (const std::string& file :
             {files.jobFile, files.includeOptionsFile, files.excludeOptionsFile,
              files.copyOptionsFile, files.commandScript, files.tryRunScript}) {
            before.push_back(readBytes(file));
        }

        // Opening the wizard on an existing name prefills it: the name gains " Duplicate Task" and
        // the directories and option texts come from that task's files.
        TNewTaskWizard& wizard = h.wizard("Backup");
        QCOMPARE(h.child<QLineEdit>("edtTaskName")->text(), QString("Backup Duplicate Task"));
        QCOMPARE(h.child<QLineEdit>("edtSourceDirectory")->text(), QString("/home/ana/My Photos"));
        QCOMPARE(h.child<QLineEdit>("edtDestinationDirectory")->text(), QString("//nas/photos"));
        QCOMPARE(wizard.Texts().mmoIncludeOptions, scripts::readTextFile(files.includeOptionsFile));
        QCOMPARE(wizard.Texts().mmoExcludeOptions, scripts::readTextFile(files.excludeOptionsFile));
        QCOMPARE(wizard.Texts().mmoCopyOptions, scripts::readTextFile(files.copyOptionsFile));
        // Three steps forward reach the schedule page; the prefilled pages pass unchanged.
        QVERIFY(h.next());
        QVERIFY(h.next());
        QVERIFY(h.next());
        h.chooseSchedule(4);
        QVERIFY(h.next());
        QVERIFY(finishFromAccountPage(h).finished);

        auto copies = scripts::TaskFilePaths::of(h.context.workDirectory, "Backup Duplicate Task");
        // The new set carries the copied include options, the source directory as a /SD: entry,
        // and a log named after the new task.
        QVERIFY(readBytes(copies.includeOptionsFile).find("*.jpg") != std::string::npos);
        QVERIFY(readBytes(copies.jobFile).find("/SD:/home/ana/My Photos") != std::string::npos);
        QVERIFY(readBytes(copies.commandScript).find("Backup Duplicate Task.log") !=
                std::string::npos);
        std::vector<std::string> after;
        for (const std::string& file :
             {files.jobFile, files.includeOptionsFile, files.excludeOptionsFile,
              files.copyOptionsFile, files.commandScript, files.tryRunScript}) {
            after.push_back(readBytes(file));
        }
        // The source task's files are unchanged byte for byte.
        QCOMPARE(after, before);
    }

    void anUnreadableDuplicateShowsTheErrorAndNoWizard() {
        WizardHarness h(true);
        app::PromptService& prompts = h.prompts;
        // No files exist for "Missing", so the wizard is never shown: the call returns unfinished
        // after one error prompt that names the missing .rcj file.
        NewTaskWizardResult result = ShowNewTaskWizard(*h.scheduler, "Missing", h.context, prompts,
                                                       nullptr, h.programDirectory);
        QVERIFY(!result.finished);
        QCOMPARE(h.prompts.prompts().size(), std::size_t(1));
        QCOMPARE(h.prompts.prompts()[0].icon, PromptIcon::Error);
        QVERIFY2(h.prompts.prompts()[0].text.find("Missing.rcj") != std::string::npos,
                 h.prompts.prompts()[0].text.c_str());
    }

    // Walks every page and schedule panel: each fits a 1280x800 screen; with
    // ZANTREL_SCREENSHOT_DIR set, each is saved there as a picture to look at.
    void everyPageAndPanelFitsTheScreen_data() { addGenerations(); }
    void everyPageAndPanelFitsTheScreen() {
        QFETCH(bool, vista);
        WizardHarness h(vista);
        const QString folder = qEnvironmentVariable("ZANTREL_SCREENSHOT_DIR");
        const QString prefix = vista ? "gen2-" : "gen1-";
        auto shoot = [&](const QString& name) {
            // Width is checked against 1280, while height is checked against 760, below the 800
            // mentioned above.
            QVERIFY(h.wizard().width() <= 1280 && h.wizard().height() <= 760);
            if (!folder.isEmpty()) {
                // A short wait lets pending events run before the window is grabbed.
                QTest::qWait(50);
                QVERIFY(h.wizard().grab().save(folder + "/" + prefix + name + ".png"));
            }
        };
        h.child<QLineEdit>("edtTaskName")->setText("Nightly photos");
        shoot("1-start");
        QVERIFY(h.next());
        h.child<QLineEdit>("edtSourceDirectory")->setText("~/Pictures");
        h.child<QLineEdit>("edtDestinationDirectory")->setText("//nas/backup/Pictures");
        shoot("2-custom-data");
        QVERIFY(h.next());
        shoot("3-options");
        QVERIFY(h.next());
        h.chooseSchedule(5);
        // The specific-user choice is set under both generations for the picture.
        h.child<QRadioButton>("rb_SpecificUser")->setChecked(true);
        shoot("4-schedule-logon");
        const char* panels[] = {"once", "daily", "weekly", "monthly"};
        // Each of rows 0 to 3 opens its details panel; weekly needs a day and monthly a month. The
        // first three go back afterwards, so monthly stays open for the next step.
        for (int row = 0; row < 4; ++row) {
            h.chooseSchedule(row);
            QVERIFY(h.next());
            if (row == 2) {
                h.child<QCheckBox>("chk_Monday")->setChecked(true);
            }
            if (row == 3) {
                h.child<QCheckBox>("chk_January")->setChecked(true);
            }
            shoot(QString("5-details-") + panels[row]);
            if (row < 3) {
                h.back();
            }
        }
        // From the monthly panel, Next reaches the account page and then the summary.
        QVERIFY(h.next());
        shoot("6-account");
        QVERIFY(h.next());
        shoot("7-finish");
        QVERIFY(!h.child<QLabel>("lblSummarySchedule")->text().isEmpty());
    }

    // The real options editor on the wizard's texts: OK keeps the change, Cancel drops it,
    // and what was kept reaches the files Finish writes.
    void optionsEditorChangesReachTheFilesWrittenAtFinish_data() { addGenerations(); }
    void optionsEditorChangesReachTheFilesWrittenAtFinish() {
        QFETCH(bool, vista);
        WizardHarness h(vista);
        h.child<QLineEdit>("edtTaskName")->setText("Backup");
        QVERIFY(h.next());
        h.child<QLineEdit>("edtSourceDirectory")->setText("/data");
        h.child<QLineEdit>("edtDestinationDirectory")->setText("/backup");
        QVERIFY(h.next());
        QCOMPARE(h.wizard().CurrentPage(), WizardPage::wpOptions);
        auto* options = h.child<QPushButton>("btnOptions");

        // Each handler answers the next options editor that is shown, so it must be registered
        // before the click that opens the editor.
        whenShown<options::TfrmTaskOptions>([](options::TfrmTaskOptions& editor) {
            excludeDirectory(editor, "/data/XLarge", "btnOk");
        });
        QTest::mouseClick(options, Qt::LeftButton);
        whenShown<options::TfrmTaskOptions>([](options::TfrmTaskOptions& editor) {
            excludeDirectory(editor, "/data/Dropped", "btnCancel");
        });
        QTest::mouseClick(options, Qt::LeftButton);

        QVERIFY(h.next());
        h.chooseSchedule(4);
        QVERIFY(h.next());
        QVERIFY(finishFromAccountPage(h).finished);
        auto files = scripts::TaskFilePaths::of(h.context.workDirectory, "Backup");
        const std::string excluded = readBytes(files.excludeOptionsFile);
        // The kept folder is written under a /XD line with CRLF line ends, and the cancelled one
        // is absent.
        QVERIFY2(excluded.find("/XD\r\n/data/XLarge\r\n") != std::string::npos, excluded.c_str());
        QVERIFY(excluded.find("Dropped") == std::string::npos);
        // The folder reaches the engine as a quoted /XD entry, never as a switch.
        const std::string script = readBytes(files.commandScript);
        QVERIFY2(script.find("/XD \"/data/XLarge\"") != std::string::npos, script.c_str());
        QVERIFY(script.find(" /XL ") == std::string::npos);
    }

    // Under generation 1.0 Advanced opens the real task pages on the wizard task; a trigger
    // added there is in the summary and in the stored task.
    void advancedOpensTheTaskPagesOnTheWizardTask() {
        // Generation 1.0 only, since under 2.0 the summary hides Advanced.
        WizardHarness h(false);
        h.fillFirstPages("Backup", "/data", "/backup");
        h.chooseSchedule(4);
        QVERIFY(h.next());
        NewTaskWizardResult result = runWizard(h.wizard(), [&h] {
            QVERIFY(h.next());
            QCOMPARE(h.wizard().CurrentPage(), WizardPage::wpFinish);
            // The handler checks the properties dialog, adds a trigger with New, then confirms
            // with OK.
            whenShown<properties::TTaskPagesDlg>([](properties::TTaskPagesDlg& pages) {
                QCOMPARE(pages.windowTitle(), QString("Zantrel - Backup Properties"));
                auto* tabs = pages.findChild<QTabWidget*>();
                QCOMPARE(tabs->count(), 2);
                QCOMPARE(tabs->tabText(0), QString("Schedule"));
                QTest::mouseClick(pages.findChild<QPushButton*>("btnNew"), Qt::LeftButton);
                QTest::mouseClick(pages.findChild<QPushButton*>("btnOK"), Qt::LeftButton);
            });
            // Advanced opens the dialog handled above; Next then finishes with both triggers in
            // place.
            QTest::mouseClick(h.child<QPushButton>("btnAdvanced"), Qt::LeftButton);
            QTest::mouseClick(h.child<QPushButton>("btnNext"), Qt::LeftButton);
        });
        QVERIFY(result.finished);
        // Two triggers: the start-up trigger from the wizard and the one added in the dialog.
        QCOMPARE(h.stored("Backup").triggers.size(), std::size_t(2));
    }

    void cancelBeforeTheSchedulePageLeavesNothing() {
        WizardHarness h(false);
        NewTaskWizardResult result = runWizard(h.wizard(), [&h] {
            h.child<QLineEdit>("edtTaskName")->setText("Backup");
            // Escape on the start page closes the wizard.
            QTest::keyClick(&h.wizard(), Qt::Key_Escape);
        });
        QVERIFY(!result.finished);
        QVERIFY(!h.stored("Backup").exists);
        // The scripts folder is still empty, so nothing was written before the schedule page.
        QVERIFY(std::filesystem::is_empty(h.scriptsFolder()));
    }
};

// QTEST_MAIN makes the application and runs every private slot; the .moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(NewTaskWizardTest)
#include "NewTaskWizardTest.moc"
