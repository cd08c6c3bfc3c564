#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "CarriedSettings.h"
#include "TaskTexts.h"
#include "TriggerPanel.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QStandardItemModel;
class QStringListModel;
class QTabWidget;
class QTimeEdit;

namespace zantrel::app {
class PromptService;
struct AppContext;
}  // namespace zantrel::app
namespace zantrel::scheduler {
class TTaskItem;
}

namespace zantrel::properties {

// The password prompt: true with the password when the user confirmed it.
using PasswordPrompt = std::function<bool(std::string& password, QWidget* centreOver)>;

// "Task Properties": one existing replication task, its scheduled task and its files. The
// rules live in the plain classes (CarriedSettings, TriggerPanelValues, VerifyTaskFields);
// this window shows them and passes the user's choices on.
class TPropsDlg : public QDialog {
    Q_OBJECT

  public:
    TPropsDlg(scheduler::TTaskItem& task, const app::AppContext& context,
              app::PromptService& prompts, PasswordPrompt askPassword, QWidget* parent);
    ~TPropsDlg() override;

    // Reads the activated task (not yet its files, which are read when the dialog is shown).
    void LoadTask();
    // VerifyData: checks the boxes, putting their trimmed values back; warns and answers
    // false on the first failure.
    bool VerifyData();
    // Stores the dialog's values and the carried settings into the task (not saved).
    void StoreValues();
    // Rewrites the job file, the three option files and both scripts.
    void WriteTaskFiles();
    // Loads the task texts and the directories (when the dialog is shown).
    void GetMyTaskProperties();

    const options::TaskTexts& taskTexts() const { return texts_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

  private:
    QWidget* buildTaskPage();
    QWidget* buildOptionsPage();
    QWidget* buildSchedulePage();
    QWidget* buildSettingsPage();
    QWidget* buildTriggerPanels();
    void updateButtons();
    void browse(QLineEdit* box);
    void showIcon(const std::string& programName);
    void refreshSchedule();
    void showSelectedTrigger();
    TriggerPanelValues panelValues() const;
    void storeSelectedTrigger();
    void apply();
    void setPassword();
    void editSchedule();
    void warn(const std::string& text);
    std::string comment() const;

    scheduler::TTaskItem& FTask;
    const app::AppContext& context_;
    app::PromptService& prompts_;
    PasswordPrompt askPassword_;
    bool vista_ = false;
    bool userIsAdmin_ = false;
    bool filesLoaded_ = false;
    std::string FOldAccountName;
    std::string loadedComment_;
    options::TaskTexts texts_;
    CarriedSettings carried_;
    TriggerPanelValues shownTrigger_;
    int shownTriggerIndex_ = -1;

    QTabWidget* pages_ = nullptr;
    QLabel* lblIcon_ = nullptr;
    QLineEdit* edtTaskName_ = nullptr;
    QLineEdit* edtSource_ = nullptr;
    QLineEdit* edtDestination_ = nullptr;
    QLineEdit* edtCreator_ = nullptr;
    QLabel* lblCreator_ = nullptr;
    QPlainTextEdit* mmoComments_ = nullptr;
    QLabel* lblLastRun_ = nullptr;
    QLabel* lblNextRun_ = nullptr;
    QStringListModel* scheduleModel_ = nullptr;
    QListView* lstSchedule_ = nullptr;
    QPushButton* btnEdit_ = nullptr;
    QWidget* triggerPanel_ = nullptr;
    QStackedWidget* panels_ = nullptr;
    QTimeEdit* edtStartTime_ = nullptr;
    QDateEdit* edtStartDate_ = nullptr;
    QLabel* lblStartDate_ = nullptr;
    QRadioButton* rbEveryDay_ = nullptr;
    QRadioButton* rbEveryNDays_ = nullptr;
    QSpinBox* seDays_ = nullptr;
    QSpinBox* seWeeks_ = nullptr;
    std::vector<QCheckBox*> chkWeekdays_;  // Sunday first
    QRadioButton* rbDay_ = nullptr;
    QRadioButton* rbThe_ = nullptr;
    QStandardItemModel* monthDaysModel_ = nullptr;
    QStandardItemModel* weeksModel_ = nullptr;
    QStandardItemModel* monthWeekdaysModel_ = nullptr;
    QListView* lstMonthDays_ = nullptr;
    QListView* lstWeeks_ = nullptr;
    QListView* lstMonthWeekdays_ = nullptr;
    std::vector<QCheckBox*> chkMonths_;
    QLineEdit* edtAccount_ = nullptr;
    QPushButton* btnOk_ = nullptr;
    QPushButton* btnApply_ = nullptr;
};

// ShowTaskProperties with the password prompt given (tests answer it themselves).
bool ShowTaskProperties(scheduler::TTaskItem& task, const app::AppContext& context,
                        app::PromptService& prompts, QWidget* parent,
                        const PasswordPrompt& askPassword);

}  // namespace zantrel::properties
