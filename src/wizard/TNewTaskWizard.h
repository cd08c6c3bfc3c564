#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "AccountCheck.h"
#include "TaskTexts.h"
#include "TaskTypes.h"
#include "WizardRules.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimeEdit;
class QWidget;

namespace zantrel::app {
class ErrorReporter;
class NumberBox;
class PromptService;
struct AppContext;
}  // namespace zantrel::app
namespace zantrel::scheduler {
class TTaskItem;
class TTaskScheduler;
}  // namespace zantrel::scheduler

namespace zantrel::wizard {

// True exactly when a local account of that name exists.
using AccountCheck = std::function<bool(const std::string&)>;

// The folder picker: the chosen folder, or nothing when the user cancels.
using FolderPicker = std::function<std::optional<std::string>(
    QWidget* owner, const std::string& title, const std::string& startFolder)>;

// What the wizard works with besides its owner window.
struct WizardCollaborators {
    scheduler::TTaskScheduler& scheduler;  // borrowed, never freed here
    const app::AppContext& context;
    app::PromptService& prompts;
    std::string programDirectory;  // the running program's folder, ends in "/"
    AccountCheck accountExists = &mainwindow::AccountExists;
    FolderPicker pickFolder = {};  // empty: the desktop's folder dialog
};

// "Task wizard": leads the user through seven pages and builds the scheduled task (from
// the moment the schedule page is left) and, on Finish, the task's files.
class TNewTaskWizard : public QDialog {
    Q_OBJECT

  public:
    // A duplicate name prefills the wizard from that task's files, which must be readable
    // (otherwise this throws the read error).
    TNewTaskWizard(WizardCollaborators collaborators, const std::string& duplicateName,
                   QWidget* parent = nullptr);
    ~TNewTaskWizard() override;

    WizardPage CurrentPage() const { return page_; }
    // The wizard task: none on pages 1 to 4 and after a discard.
    scheduler::TTaskItem* Task() const { return FTask; }
    TTriggerType TriggerType() const { return FTriggerType; }
    const options::TaskTexts& Texts() const { return texts_; }

    // Finish: saves the task and writes its files. False (error shown) when the save or a
    // write failed; the task is then not handed on.
    bool CompleteTask();
    // Cancel, and the Back discard: deletes the wizard task, ignoring deletion errors.
    void DiscardTask();

  public slots:
    void NextClick();
    void BackClick();

  private:
    // Page building.
    QWidget* buildStartPage();
    QWidget* buildCustomDataPage();
    QWidget* buildOptionsPage();
    QWidget* buildSchedulePage();
    QWidget* buildTriggerDetailsPage();
    QWidget* buildAccountPage();
    QWidget* buildFinishPage();
    QWidget* buildOncePanel();
    QWidget* buildDailyPanel();
    QWidget* buildWeeklyPanel();
    QWidget* buildMonthlyPanel();
    // Check boxes named after `names`, four a row from `firstRow`, shown from `firstShown` on.
    template <std::size_t N>
    void addFlagBoxes(QGridLayout* grid, int firstRow, const std::array<std::string_view, N>& names,
                      QCheckBox* (&boxes)[N], std::size_t firstShown, QWidget* panel);

    void showPage(WizardPage page);
    void UpdateButtons();
    void UpdateNextEnabled();
    void ScheduleListClick();
    void BrowseClick(QLineEdit* box);
    void OptionsClick();
    void AdvancedClick();
    void RefreshSummary();
    void DuplicatePrefill();

    // Next steps; true when the wizard may advance.
    bool leaveStartPage();
    bool leaveCustomDataPage();
    bool leaveSchedulePage();
    bool leaveTriggerDetailsPage();
    bool leaveAccountPage();
    bool AccountCheckPassed();

    TTriggerType kindFromScheduleList() const;
    ScheduleChoice scheduleChoice() const;
    std::string taskNameText() const;
    std::string scheduledTaskName() const;
    void warn(const std::string& text, bool question = false) const;

    WizardCollaborators collaborators_;
    std::unique_ptr<app::ErrorReporter> errors_;
    std::string FDuplicate;
    scheduler::TTaskItem* FTask = nullptr;
    TTriggerType FTriggerType = TTriggerType::ttOnce;
    options::TaskTexts texts_;
    WizardPage page_ = WizardPage::wpStart;
    std::string currentUser_;

    QLabel* imgPicture_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QPushButton* btnBack_ = nullptr;
    QPushButton* btnNext_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    // Page 1.
    QLineEdit* edtTaskName_ = nullptr;
    QLineEdit* edtCreator_ = nullptr;
    QPlainTextEdit* memComments_ = nullptr;
    // Page 2.
    QLineEdit* edtSourceDirectory_ = nullptr;
    QLineEdit* edtDestinationDirectory_ = nullptr;
    // Page 4.
    QListWidget* lbSchedule_ = nullptr;
    QWidget* pnlLogonUser_ = nullptr;
    QRadioButton* rb_AnyUser_ = nullptr;
    QRadioButton* rb_SpecificUser_ = nullptr;
    QLineEdit* edtLogonUser_ = nullptr;
    // Page 5.
    QStackedWidget* panels_ = nullptr;
    QTimeEdit* dtpOnceTime_ = nullptr;
    QDateEdit* dtpOnceDate_ = nullptr;
    QTimeEdit* dtpDailyTime_ = nullptr;
    QRadioButton* rb_EveryDay_ = nullptr;
    QRadioButton* rb_EveryNDays_ = nullptr;
    app::NumberBox* se_DailyInterval_ = nullptr;
    QLabel* lblDays_ = nullptr;
    QDateEdit* dtpDailyDate_ = nullptr;
    QTimeEdit* dtpWeeklyTime_ = nullptr;
    app::NumberBox* se_WeeklyInterval_ = nullptr;
    QCheckBox* chk_Weekdays_[7] = {};  // Sunday .. Saturday
    QTimeEdit* dtpMonthlyTime_ = nullptr;
    QRadioButton* rb_Day_ = nullptr;
    app::NumberBox* se_MonthDay_ = nullptr;
    QRadioButton* rb_The_ = nullptr;
    QComboBox* cb_Week_ = nullptr;
    QComboBox* cb_Weekday_ = nullptr;
    QCheckBox* chk_Months_[12] = {};
    // Page 6.
    QLineEdit* edtAccount_ = nullptr;
    QLineEdit* edtPassword1_ = nullptr;
    QLineEdit* edtPassword2_ = nullptr;
    // Page 7.
    QLabel* lblSummaryTaskName_ = nullptr;
    QLabel* lblSummarySchedule_ = nullptr;
    QLabel* lblAdvanced_ = nullptr;
    QPushButton* btnAdvanced_ = nullptr;
};

}  // namespace zantrel::wizard
