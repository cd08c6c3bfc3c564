/*
 * Declares the dialog that puts the Task, Schedule and Settings pages on one QTabWidget, each
 * built by its own build method and filled by loadValues. The Schedule page pairs a list of
 * triggers with a detail editor whose per-type rows (interval, weekdays, month days, week, months)
 * are separate widgets, and the trigger handlers work on the triggers_ vector through the index
 * current_. A caller may set an onApplied handler and reads stored() once the dialog has closed.
 */
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "TaskPages.h"
#include "TaskTrigger.h"
#include "TaskTypes.h"

// Forward declarations are enough because the header only holds pointers to these Qt classes;
// their headers are needed only where the widgets are created.
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QStringListModel;
class QTabWidget;
class QTimeEdit;
class QWidget;
class QLabel;

namespace zantrel::properties {

// Our own Task, Schedule and Settings pages for a generation-1.0 work item. Trigger edits
// are made on copies and reach the work item only on OK or Apply.
class TTaskPagesDlg : public QDialog {
    Q_OBJECT

  public:
    TTaskPagesDlg(scheduler::TTaskItem& task, TPageTypes pages, const std::string& caption,
                  QWidget* parent);

    // The handler is moved into onApplied_, and an empty std::function is accepted, matching the
    // default argument of DisplayTaskPages.
    void setOnApplied(std::function<void()> handler) { onApplied_ = std::move(handler); }
    // Stores what the pages changed in the work item and saves it.
    void StoreChanges();
    // Starts false, so a dialog closed before anything was stored reports false.
    bool stored() const { return stored_; }

  protected:
    // Overrides QDialog::accept, the slot the OK button of a dialog normally reaches before the
    // dialog closes with the Accepted result.
    void accept() override;

  private:
    QWidget* buildTaskPage();
    QWidget* buildSchedulePage();
    QWidget* buildSettingsPage();
    void loadValues();
    void showTrigger();
    void triggerEdited();
    void refreshTriggerList();
    void newTrigger();
    void deleteTrigger();
    void apply();

    // A reference, not a copy, so the TTaskItem passed to the constructor must outlive the dialog.
    scheduler::TTaskItem& task_;
    TPageTypes pages_;
    std::function<void()> onApplied_;
    bool stored_ = false;
    bool loading_ = false;
    bool taskChanged_ = false;
    bool triggersChanged_ = false;
    bool settingsChanged_ = false;
    std::string loadedComment_;
    std::vector<taskservice::TaskTrigger> triggers_;
    // Index into triggers_ of the trigger shown in the detail editor; it starts at -1, so no
    // trigger is selected before one is shown.
    int current_ = -1;

    QTabWidget* tabs_ = nullptr;
    // Task page
    QLineEdit* edtRun_ = nullptr;
    QLineEdit* edtParameters_ = nullptr;
    QLineEdit* edtStartIn_ = nullptr;
    QPlainTextEdit* mmoComments_ = nullptr;
    QLineEdit* edtRunAs_ = nullptr;
    QCheckBox* chkEnabled_ = nullptr;
    // Schedule page
    QStringListModel* triggerModel_ = nullptr;
    QListView* lstTriggers_ = nullptr;
    QPushButton* btnDelete_ = nullptr;
    QWidget* triggerEditor_ = nullptr;
    QComboBox* cbType_ = nullptr;
    QTimeEdit* edtTime_ = nullptr;
    QDateEdit* edtDate_ = nullptr;
    QWidget* intervalRow_ = nullptr;
    QSpinBox* seInterval_ = nullptr;
    QLabel* lblIntervalUnit_ = nullptr;
    QWidget* weekdayRow_ = nullptr;
    std::vector<QCheckBox*> chkWeekdays_;  // Sunday first
    QWidget* monthDayRow_ = nullptr;
    QStandardItemModel* monthDays_ = nullptr;
    QWidget* weekRow_ = nullptr;
    QComboBox* cbWeek_ = nullptr;
    QWidget* monthRow_ = nullptr;
    std::vector<QCheckBox*> chkMonths_;
    // Settings page
    QCheckBox* chkDeleteWhenDone_ = nullptr;
    QCheckBox* chkStopAfter_ = nullptr;
    QSpinBox* seStopHours_ = nullptr;
    QSpinBox* seStopMinutes_ = nullptr;
    QCheckBox* chkStartIfIdle_ = nullptr;
    QSpinBox* seIdleMinutes_ = nullptr;
    QSpinBox* seDeadlineMinutes_ = nullptr;
    QCheckBox* chkStopOnIdleEnd_ = nullptr;
    QCheckBox* chkNoStartOnBatteries_ = nullptr;
    QCheckBox* chkStopOnBatteries_ = nullptr;
    QCheckBox* chkWake_ = nullptr;
};

}  // namespace zantrel::properties
