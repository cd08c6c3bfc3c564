/*
 * Builds a modal sheet of up to three pages (task, schedule, settings) over one scheduled task,
 * fills them from the task, and writes back only what was edited. Each page is built only when
 * requested, so the widgets of absent pages stay null, and loadValues and StoreChanges test for
 * that before using them. Edits set one of three change flags. The Schedule page edits a local
 * copy of the trigger records, which StoreChanges copies into the task's trigger list. The
 * loading_ flag blocks change handlers while code fills the widgets, and the task is saved only
 * when some flag is set.
 */
#include "TaskPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "DialogParts.h"
#include "Locale.h"
#include "QtText.h"
#include "TTaskItem.h"
#include "TTrigger.h"
#include "TTriggers.h"
#include "TaskPagesDlg.h"
#include "TriggerText.h"

namespace zantrel::properties {

using scheduler::TTaskFlag;
using taskservice::TaskTrigger;

namespace {

// Stored as the maximum run time when there is no limit. loadValues also compares against it to
// decide whether the "Stop after" box is checked.
constexpr std::uint32_t kNoTimeLimit = 0xFFFFFFFF;
// The task keeps its maximum run time in milliseconds, while the page shows hours and minutes.
constexpr std::uint32_t kMillisecondsPerMinute = 60000;

// The kinds of trigger the Schedule page offers, in record order.
const QStringList kTriggerKinds = {"Once",
                                   "Daily",
                                   "Weekly",
                                   "Monthly, on days",
                                   "Monthly, on a weekday",
                                   "When idle",
                                   "At system startup",
                                   "At logon"};

using app::qs;

QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    // Zero margins and a trailing stretch keep the row flush with its form and pack its widgets to
    // the left.
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets) {
        layout->addWidget(widget);
    }
    layout->addStretch();
    return holder;
}

QSpinBox* spin(QWidget* parent, const QString& name, int low, int high) {
    auto* box = new QSpinBox(parent);
    // The object name and the accessible name are the same, so the box can be found by either.
    box->setObjectName(name);
    box->setAccessibleName(name);
    box->setRange(low, high);
    return box;
}

// Details a trigger gets when it is made or turned into another kind.
void giveDefaults(TaskTrigger& trigger, QDate today) {
    // QDate::dayOfWeek counts Monday as 1 and Sunday as 7, so % 7 puts Sunday at bit 0. A
    // Wednesday (3) gives bit 3, mask 8, the same bit order showTrigger uses for the weekday
    // boxes.
    const auto weekday = static_cast<std::uint16_t>(1u << (today.dayOfWeek() % 7));
    // The whole per-kind union is cleared first, so no details of the previous kind survive a
    // change of kind.
    trigger.Type = {};
    switch (trigger.TriggerType) {
        case taskservice::TASK_TIME_TRIGGER_DAILY:
            trigger.Type.Daily.DaysInterval = 1;
            break;
        case taskservice::TASK_TIME_TRIGGER_WEEKLY:
            trigger.Type.Weekly = {1, weekday};
            break;
        case taskservice::TASK_TIME_TRIGGER_MONTHLYDATE:
            // The day bit is today's date minus one, so the 15th sets bit 14. 0xFFF sets the
            // twelve month bits, so every month box starts checked.
            trigger.Type.MonthlyDate = {1u << (today.day() - 1), 0xFFF};
            break;
        case taskservice::TASK_TIME_TRIGGER_MONTHLYDOW:
            trigger.Type.MonthlyDOW = {taskservice::TASK_FIRST_WEEK, weekday, 0xFFF};
            break;
        default:
            break;
    }
}

}  // namespace

TTaskPagesDlg::TTaskPagesDlg(scheduler::TTaskItem& task, TPageTypes pages,
                             const std::string& caption, QWidget* parent)
    : QDialog(parent), task_(task), pages_(pages) {
    setObjectName("TTaskPagesDlg");
    // An empty caption falls back to the task's name followed by " Properties".
    setWindowTitle(qs(caption.empty() ? task.Name() + " Properties" : caption));
    setModal(true);
    tabs_ = new QTabWidget(this);
    if (pages.contains(TPageType::ptTask)) {
        tabs_->addTab(buildTaskPage(), "Task");
    }
    if (pages.contains(TPageType::ptSchedule)) {
        tabs_->addTab(buildSchedulePage(), "Schedule");
    }
    if (pages.contains(TPageType::ptSettings)) {
        tabs_->addTab(buildSettingsPage(), "Settings");
    }
    // The sheet's apply callback is apply(). loadValues runs last, after every requested page
    // exists.
    layOutSheet(this, tabs_, [this] { apply(); });
    loadValues();
}

QWidget* TTaskPagesDlg::buildTaskPage() {
    auto* page = new QWidget;
    auto line = [&](const QString& name) {
        auto* box = new QLineEdit(page);
        box->setObjectName(name);
        // textEdited fires only when the user types, not for setText in loadValues, so this
        // handler needs no loading_ check.
        connect(box, &QLineEdit::textEdited, this, [this] { taskChanged_ = true; });
        return box;
    };
    edtRun_ = line("edtRun");
    edtParameters_ = line("edtParameters");
    edtStartIn_ = line("edtStartIn");
    mmoComments_ = new QPlainTextEdit(page);
    mmoComments_->setObjectName("mmoComments");
    mmoComments_->setTabChangesFocus(true);
    mmoComments_->setFixedHeight(64);
    // textChanged also fires for setPlainText, so this handler checks loading_.
    connect(mmoComments_, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_) {
            taskChanged_ = true;
        }
    });
    edtRunAs_ = new QLineEdit(page);
    edtRunAs_->setObjectName("edtRunAs");
    edtRunAs_->setReadOnly(true);
    chkEnabled_ = new QCheckBox("Enabled (scheduled task runs at specified time)", page);
    chkEnabled_->setObjectName("chkEnabled");
    // toggled also fires when loadValues sets the box. loadValues clears the change flags at its
    // end, which undoes that.
    connect(chkEnabled_, &QCheckBox::toggled, this, [this] { taskChanged_ = true; });
    auto* form = new QFormLayout(page);
    form->addRow("Run:", edtRun_);
    form->addRow("Parameters:", edtParameters_);
    form->addRow("Start in:", edtStartIn_);
    form->addRow("Comments:", mmoComments_);
    form->addRow("Run as:", edtRunAs_);
    form->addRow(chkEnabled_);
    for (QWidget* field : {static_cast<QWidget*>(edtRun_), static_cast<QWidget*>(edtParameters_),
                           static_cast<QWidget*>(edtStartIn_), static_cast<QWidget*>(mmoComments_),
                           static_cast<QWidget*>(edtRunAs_)}) {
        // The accessible name is the form label without its last character, so "Start in:" gives
        // "Start in".
        field->setAccessibleName(
            qobject_cast<QLabel*>(form->labelForField(field))->text().chopped(1));
    }
    page->setMinimumWidth(460);
    return page;
}

QWidget* TTaskPagesDlg::buildSchedulePage() {
    auto* page = new QWidget;
    triggerModel_ = new QStringListModel(this);
    lstTriggers_ = new QListView(page);
    lstTriggers_->setObjectName("lstTriggers");
    lstTriggers_->setAccessibleName("Schedules");
    lstTriggers_->setModel(triggerModel_);
    lstTriggers_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstTriggers_->setFixedHeight(72);
    // Changing the selected row shows that record. This also runs while loading, because
    // showTrigger is not blocked by loading_.
    connect(lstTriggers_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TTaskPagesDlg::showTrigger);
    auto* btnNew = new QPushButton("&New", page);
    btnNew->setObjectName("btnNew");
    btnDelete_ = new QPushButton("&Delete", page);
    btnDelete_->setObjectName("btnDelete");
    connect(btnNew, &QPushButton::clicked, this, &TTaskPagesDlg::newTrigger);
    connect(btnDelete_, &QPushButton::clicked, this, &TTaskPagesDlg::deleteTrigger);

    triggerEditor_ = new QWidget(page);
    cbType_ = new QComboBox(triggerEditor_);
    cbType_->setObjectName("cbType");
    cbType_->setAccessibleName("Schedule Task");
    cbType_->addItems(kTriggerKinds);
    edtTime_ = new QTimeEdit(triggerEditor_);
    edtTime_->setObjectName("edtTime");
    edtTime_->setAccessibleName("Start time");
    edtTime_->setDisplayFormat("HH:mm");
    edtDate_ = new QDateEdit(triggerEditor_);
    edtDate_->setObjectName("edtDate");
    edtDate_->setAccessibleName("Start date");
    edtDate_->setCalendarPopup(true);
    seInterval_ = spin(triggerEditor_, "seInterval", 1, 999);
    lblIntervalUnit_ = new QLabel(triggerEditor_);
    intervalRow_ =
        row(triggerEditor_, {new QLabel("Every", triggerEditor_), seInterval_, lblIntervalUnit_});
    auto* weekdays = new QWidget(triggerEditor_);
    auto* weekdayLayout = new QGridLayout(weekdays);
    weekdayLayout->setContentsMargins(0, 0, 0, 0);
    chkWeekdays_ = addWeekdayBoxes(weekdays, weekdayLayout, 0, 4);
    for (QCheckBox* box : chkWeekdays_) {
        connect(box, &QCheckBox::toggled, this, &TTaskPagesDlg::triggerEdited);
    }
    weekdayRow_ = weekdays;
    // The day list's checked rows are read and set as the rgfDays bitmask through checkedFlags and
    // checkFlags.
    monthDays_ = makeCheckList(this, monthDayNames());
    QListView* days = checkListView(monthDays_, "lstDays", triggerEditor_);
    days->setFlow(QListView::LeftToRight);
    days->setWrapping(true);
    days->setFixedHeight(84);
    monthDayRow_ = days;
    connect(monthDays_, &QStandardItemModel::itemChanged, this, &TTaskPagesDlg::triggerEdited);
    cbWeek_ = new QComboBox(triggerEditor_);
    cbWeek_->setObjectName("cbWeek");
    cbWeek_->setAccessibleName("Week of the month");
    cbWeek_->addItems(kWeekNames);
    weekRow_ = row(triggerEditor_, {new QLabel("The", triggerEditor_), cbWeek_,
                                    new QLabel("week of the month", triggerEditor_)});
    auto* months = new QWidget(triggerEditor_);
    auto* monthLayout = new QGridLayout(months);
    monthLayout->setContentsMargins(0, 0, 0, 0);
    for (int month = 0; month < 12; ++month) {
        auto* box = new QCheckBox(kMonthNames[month].left(3), months);
        box->setObjectName("chk_" + kMonthNames[month]);
        box->setAccessibleName(kMonthNames[month]);
        chkMonths_.push_back(box);
        // Two rows of six: July (index 6) lands at row 1, column 0. Box i stands for bit i of the
        // months mask.
        monthLayout->addWidget(box, month / 6, month % 6);
        connect(box, &QCheckBox::toggled, this, &TTaskPagesDlg::triggerEdited);
    }
    monthRow_ = months;

    auto* form = new QFormLayout(triggerEditor_);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow("Schedule Task:", cbType_);
    form->addRow("Start time:", edtTime_);
    form->addRow("Start date:", edtDate_);
    form->addRow(intervalRow_);
    form->addRow(weekdayRow_);
    form->addRow(weekRow_);
    form->addRow(monthDayRow_);
    form->addRow(monthRow_);
    // The combo index is stored as the trigger type, which relies on kTriggerKinds following
    // record order. The new kind gets fresh defaults, then the editor and the list are redrawn for
    // it.
    connect(cbType_, &QComboBox::currentIndexChanged, this, [this] {
        if (loading_ || current_ < 0) {
            return;
        }
        TaskTrigger& trigger = triggers_[static_cast<std::size_t>(current_)];
        trigger.TriggerType = static_cast<std::uint32_t>(cbType_->currentIndex());
        giveDefaults(trigger, QDate::currentDate());
        triggersChanged_ = true;
        showTrigger();
        refreshTriggerList();
    });
    // Every editor widget feeds triggerEdited, which rewrites the selected record from all the
    // widgets at once.
    connect(edtTime_, &QTimeEdit::timeChanged, this, &TTaskPagesDlg::triggerEdited);
    connect(edtDate_, &QDateEdit::dateChanged, this, &TTaskPagesDlg::triggerEdited);
    connect(seInterval_, &QSpinBox::valueChanged, this, &TTaskPagesDlg::triggerEdited);
    connect(cbWeek_, &QComboBox::currentIndexChanged, this, &TTaskPagesDlg::triggerEdited);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnNew);
    buttons->addWidget(btnDelete_);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(lstTriggers_);
    layout->addLayout(buttons);
    layout->addWidget(triggerEditor_);
    layout->addStretch();
    return page;
}

QWidget* TTaskPagesDlg::buildSettingsPage() {
    auto* page = new QWidget;
    auto check = [&](const QString& text, const QString& name) {
        auto* box = new QCheckBox(text, page);
        box->setObjectName(name);
        connect(box, &QCheckBox::toggled, this, [this] { settingsChanged_ = true; });
        return box;
    };
    auto number = [&](const QString& name, int high) {
        QSpinBox* box = spin(page, name, 0, high);
        connect(box, &QSpinBox::valueChanged, this, [this] { settingsChanged_ = true; });
        return box;
    };
    chkDeleteWhenDone_ =
        check("Delete the task if it is not scheduled to run again", "chkDeleteWhenDone");
    chkStopAfter_ = check("Stop the task if it runs for:", "chkStopAfter");
    // The hours, up to 999, and minutes, 0 to 59, are combined into one run time in StoreChanges.
    seStopHours_ = number("seStopHours", 999);
    seStopMinutes_ = number("seStopMinutes", 59);
    chkStartIfIdle_ =
        check("Only start the task if the computer has been idle for:", "chkStartIfIdle");
    // Both idle values are stored as 16-bit numbers, and the upper bound of 10000 fits in that
    // range.
    seIdleMinutes_ = number("seIdleMinutes", 10000);
    seDeadlineMinutes_ = number("seDeadlineMinutes", 10000);
    chkStopOnIdleEnd_ =
        check("Stop the task if the computer ceases to be idle", "chkStopOnIdleEnd");
    chkNoStartOnBatteries_ = check("Don't start the task if the computer is running on batteries",
                                   "chkNoStartOnBatteries");
    chkStopOnBatteries_ = check("Stop the task if battery mode begins", "chkStopOnBatteries");
    chkWake_ = check("Wake the computer to run this task", "chkWake");

    auto* layout = new QVBoxLayout(page);
    auto* completed = new QLabel("<b>Scheduled Task Completed</b>", page);
    layout->addWidget(completed);
    layout->addWidget(chkDeleteWhenDone_);
    layout->addWidget(row(page, {chkStopAfter_, seStopHours_, new QLabel("hour(s)", page),
                                 seStopMinutes_, new QLabel("minute(s)", page)}));
    layout->addWidget(new QLabel("<b>Idle Time</b>", page));
    layout->addWidget(row(page, {chkStartIfIdle_, seIdleMinutes_, new QLabel("minutes", page)}));
    layout->addWidget(row(page, {new QLabel("If the computer has not been idle that long, retry "
                                            "for up to:",
                                            page),
                                 seDeadlineMinutes_, new QLabel("minutes", page)}));
    layout->addWidget(chkStopOnIdleEnd_);
    layout->addWidget(new QLabel("<b>Power Management</b>", page));
    layout->addWidget(chkNoStartOnBatteries_);
    layout->addWidget(chkStopOnBatteries_);
    layout->addWidget(chkWake_);
    layout->addStretch();
    seStopHours_->setAccessibleName("Stop after hours");
    seStopMinutes_->setAccessibleName("Stop after minutes");
    seIdleMinutes_->setAccessibleName("Idle minutes");
    seDeadlineMinutes_->setAccessibleName("Retry minutes");
    return page;
}

void TTaskPagesDlg::loadValues() {
    // Every built page is filled with loading_ set, and all three change flags are cleared at the
    // end. This way the signals fired by filling the widgets leave nothing marked as changed.
    loading_ = true;
    const scheduler::TTaskFlags flags = task_.Flags();
    if (edtRun_ != nullptr) {
        edtRun_->setText(qs(task_.ApplicationName()));
        edtParameters_->setText(qs(task_.Parameters()));
        edtStartIn_->setText(qs(task_.WorkingDirectory()));
        loadedComment_ = task_.Comment();
        mmoComments_->setPlainText(qs(loadedComment_));
        edtRunAs_->setText(qs(task_.AccountName()));
        chkEnabled_->setChecked(!flags.contains(TTaskFlag::tfDisabled));
    }
    if (lstTriggers_ != nullptr) {
        triggers_.clear();
        scheduler::TTriggers& triggers = task_.Triggers();
        for (int index = 0; index < triggers.Count(); ++index) {
            // The dialog works on copies of the trigger records. The task's own list changes only
            // in StoreChanges.
            triggers_.push_back(triggers.Items(index).Record());
        }
        refreshTriggerList();
        // Selecting row 0 fires currentChanged and so showTrigger. With no triggers, that row is
        // the "<Task not scheduled>" placeholder and the editor is hidden.
        lstTriggers_->setCurrentIndex(triggerModel_->index(0));
        // loading_ stays set for the explicit showTrigger call. That call also covers a selection
        // that did not change and therefore fired no signal.
        loading_ = true;
        showTrigger();
    }
    if (chkDeleteWhenDone_ != nullptr) {
        chkDeleteWhenDone_->setChecked(flags.contains(TTaskFlag::tfDeleteWhenDone));
        const std::uint32_t maxRun = task_.MaxRunTime();
        chkStopAfter_->setChecked(maxRun != kNoTimeLimit);
        const std::uint32_t minutes =
            maxRun == kNoTimeLimit ? 72 * 60 : maxRun / kMillisecondsPerMinute;
        seStopHours_->setValue(static_cast<int>(minutes / 60));
        seStopMinutes_->setValue(static_cast<int>(minutes % 60));
        const scheduler::TIdleTime idle = task_.IdleTime();
        chkStartIfIdle_->setChecked(flags.contains(TTaskFlag::tfStartOnlyIfIdle));
        seIdleMinutes_->setValue(idle.wIdleMinutes);
        seDeadlineMinutes_->setValue(idle.wDeadlineMinutes);
        chkStopOnIdleEnd_->setChecked(flags.contains(TTaskFlag::tfKillOnIdleEnd));
        chkNoStartOnBatteries_->setChecked(flags.contains(TTaskFlag::tfDontStartIfOnBatteries));
        chkStopOnBatteries_->setChecked(flags.contains(TTaskFlag::tfKillIfGoingOnBatteries));
        chkWake_->setChecked(flags.contains(TTaskFlag::tfSystemRequired));
    }
    taskChanged_ = triggersChanged_ = settingsChanged_ = false;
    loading_ = false;
}

void TTaskPagesDlg::refreshTriggerList() {
    // Each record is described in the current locale. Rows are numbered only when there are two or
    // more, as "1. …" and "2. …", and an empty list gets one placeholder row.
    QStringList rows;
    for (std::size_t index = 0; index < triggers_.size(); ++index) {
        const QString text =
            qs(taskservice::describeTrigger(triggers_[index], platform::currentLocale()));
        rows << (triggers_.size() == 1 ? text : QString("%1. %2").arg(index + 1).arg(text));
    }
    if (rows.isEmpty()) {
        rows << "<Task not scheduled>";
    }
    const int selected = lstTriggers_->currentIndex().row();
    // The model is replaced only when some text differs, because setStringList drops the
    // selection. Afterwards the old row is reselected, or row 0 when none was selected.
    if (rows != triggerModel_->stringList()) {
        const bool wasLoading = loading_;
        loading_ = true;
        triggerModel_->setStringList(rows);
        lstTriggers_->setCurrentIndex(triggerModel_->index(std::max(selected, 0)));
        loading_ = wasLoading;
    }
}

void TTaskPagesDlg::showTrigger() {
    const int selected = lstTriggers_->currentIndex().row();
    // No selection, or a row beyond the records such as the placeholder, gives current_ = -1. That
    // hides the editor and disables Delete.
    current_ = selected >= 0 && selected < static_cast<int>(triggers_.size()) ? selected : -1;
    triggerEditor_->setVisible(current_ >= 0);
    btnDelete_->setEnabled(current_ >= 0);
    if (current_ < 0) {
        return;
    }
    const bool wasLoading = loading_;
    loading_ = true;
    const TaskTrigger& trigger = triggers_[static_cast<std::size_t>(current_)];
    const auto type = trigger.TriggerType;
    cbType_->setCurrentIndex(
        type < static_cast<std::uint32_t>(kTriggerKinds.size()) ? static_cast<int>(type) : -1);
    edtTime_->setTime(QTime(trigger.wStartHour, trigger.wStartMinute));
    edtDate_->setDate(QDate(trigger.wBeginYear, trigger.wBeginMonth, trigger.wBeginDay));
    // Only the first five kinds, Once through "Monthly, on a weekday", run at a set time. For the
    // idle, startup and logon kinds, the time and date boxes are disabled.
    const bool timed = type <= taskservice::TASK_TIME_TRIGGER_MONTHLYDOW;
    edtTime_->setEnabled(timed);
    edtDate_->setEnabled(timed);
    intervalRow_->setVisible(type == taskservice::TASK_TIME_TRIGGER_DAILY ||
                             type == taskservice::TASK_TIME_TRIGGER_WEEKLY);
    if (type == taskservice::TASK_TIME_TRIGGER_DAILY) {
        lblIntervalUnit_->setText("day(s)");
        seInterval_->setValue(trigger.Type.Daily.DaysInterval);
    } else if (type == taskservice::TASK_TIME_TRIGGER_WEEKLY) {
        lblIntervalUnit_->setText("week(s) on:");
        seInterval_->setValue(trigger.Type.Weekly.WeeksInterval);
    }
    std::uint16_t weekdays = 0;
    if (type == taskservice::TASK_TIME_TRIGGER_WEEKLY) {
        weekdays = trigger.Type.Weekly.rgfDaysOfTheWeek;
    } else if (type == taskservice::TASK_TIME_TRIGGER_MONTHLYDOW) {
        weekdays = trigger.Type.MonthlyDOW.rgfDaysOfTheWeek;
    }
    weekdayRow_->setVisible(type == taskservice::TASK_TIME_TRIGGER_WEEKLY ||
                            type == taskservice::TASK_TIME_TRIGGER_MONTHLYDOW);
    for (std::size_t day = 0; day < chkWeekdays_.size(); ++day) {
        // Bit n of the mask checks box n, so a mask of 8 checks only box 3.
        chkWeekdays_[day]->setChecked((weekdays & (1u << day)) != 0);
    }
    monthDayRow_->setVisible(type == taskservice::TASK_TIME_TRIGGER_MONTHLYDATE);
    weekRow_->setVisible(type == taskservice::TASK_TIME_TRIGGER_MONTHLYDOW);
    const bool monthly = type == taskservice::TASK_TIME_TRIGGER_MONTHLYDATE ||
                         type == taskservice::TASK_TIME_TRIGGER_MONTHLYDOW;
    monthRow_->setVisible(monthly);
    std::uint16_t months = 0;
    if (type == taskservice::TASK_TIME_TRIGGER_MONTHLYDATE) {
        checkFlags(monthDays_, trigger.Type.MonthlyDate.rgfDays);
        months = trigger.Type.MonthlyDate.rgfMonths;
    } else if (type == taskservice::TASK_TIME_TRIGGER_MONTHLYDOW) {
        // The combo holds five weeks. wWhichWeek is clamped to 1..5 and shifted to a 0-based
        // index, so 1 selects the first entry and a stored 7 selects the last.
        cbWeek_->setCurrentIndex(std::clamp<int>(trigger.Type.MonthlyDOW.wWhichWeek, 1, 5) - 1);
        months = trigger.Type.MonthlyDOW.rgfMonths;
    }
    for (std::size_t month = 0; month < chkMonths_.size(); ++month) {
        chkMonths_[month]->setChecked((months & (1u << month)) != 0);
    }
    // The caller's state is restored rather than cleared, so a call from loadValues stays under
    // loading_.
    loading_ = wasLoading;
}

void TTaskPagesDlg::triggerEdited() {
    // This is ignored while loading and when no record is selected. Time and date are always
    // copied, even for kinds whose boxes are disabled. Details are written only for the four
    // repeating timed kinds, so the other kinds keep theirs.
    if (loading_ || current_ < 0) {
        return;
    }
    TaskTrigger& trigger = triggers_[static_cast<std::size_t>(current_)];
    const QTime time = edtTime_->time();
    const QDate date = edtDate_->date();
    trigger.wStartHour = static_cast<std::uint16_t>(time.hour());
    trigger.wStartMinute = static_cast<std::uint16_t>(time.minute());
    trigger.wBeginYear = static_cast<std::uint16_t>(date.year());
    trigger.wBeginMonth = static_cast<std::uint16_t>(date.month());
    trigger.wBeginDay = static_cast<std::uint16_t>(date.day());
    std::uint16_t weekdays = 0;
    for (std::size_t day = 0; day < chkWeekdays_.size(); ++day) {
        if (chkWeekdays_[day]->isChecked()) {
            weekdays = static_cast<std::uint16_t>(weekdays | (1u << day));
        }
    }
    std::uint16_t months = 0;
    for (std::size_t month = 0; month < chkMonths_.size(); ++month) {
        if (chkMonths_[month]->isChecked()) {
            months = static_cast<std::uint16_t>(months | (1u << month));
        }
    }
    const auto interval = static_cast<std::uint16_t>(seInterval_->value());
    switch (trigger.TriggerType) {
        case taskservice::TASK_TIME_TRIGGER_DAILY:
            trigger.Type.Daily.DaysInterval = interval;
            break;
        case taskservice::TASK_TIME_TRIGGER_WEEKLY:
            // Weekly takes the spin box as its interval and the weekday boxes as its mask. An
            // interval of 2 with boxes 1 and 5 checked gives {2, 0x22}.
            trigger.Type.Weekly = {interval, weekdays};
            break;
        case taskservice::TASK_TIME_TRIGGER_MONTHLYDATE:
            trigger.Type.MonthlyDate = {checkedFlags(monthDays_), months};
            break;
        case taskservice::TASK_TIME_TRIGGER_MONTHLYDOW:
            // The 0-based combo index goes back as a 1-based week number, the reverse of
            // showTrigger.
            trigger.Type.MonthlyDOW = {static_cast<std::uint16_t>(cbWeek_->currentIndex() + 1),
                                       weekdays, months};
            break;
        default:
            break;
    }
    triggersChanged_ = true;
    refreshTriggerList();
}

void TTaskPagesDlg::newTrigger() {
    // A new record begins today at hour 9 as a daily trigger repeating every day. It is appended
    // and becomes the selection.
    TaskTrigger trigger;
    const QDate today = QDate::currentDate();
    trigger.wBeginYear = static_cast<std::uint16_t>(today.year());
    trigger.wBeginMonth = static_cast<std::uint16_t>(today.month());
    trigger.wBeginDay = static_cast<std::uint16_t>(today.day());
    trigger.wStartHour = 9;
    trigger.TriggerType = taskservice::TASK_TIME_TRIGGER_DAILY;
    giveDefaults(trigger, today);
    triggers_.push_back(trigger);
    triggersChanged_ = true;
    refreshTriggerList();
    lstTriggers_->setCurrentIndex(triggerModel_->index(static_cast<int>(triggers_.size()) - 1));
    showTrigger();
}

void TTaskPagesDlg::deleteTrigger() {
    if (current_ < 0) {
        return;
    }
    // After the erase, the row before the deleted one is selected, or row 0 when the first was
    // deleted. With nothing left, that is the placeholder row and the editor hides.
    triggers_.erase(triggers_.begin() + current_);
    triggersChanged_ = true;
    refreshTriggerList();
    lstTriggers_->setCurrentIndex(triggerModel_->index(std::max(current_ - 1, 0)));
    showTrigger();
}

void TTaskPagesDlg::StoreChanges() {
    if (taskChanged_) {
        task_.SetApplicationName(edtRun_->text().toStdString());
        task_.SetParameters(edtParameters_->text().toStdString());
        task_.SetWorkingDirectory(edtStartIn_->text().toStdString());
        const QString comment = mmoComments_->toPlainText();
        // The editor holds LF line breaks, while the task's comment may hold CRLF. Comparing
        // against the loaded text with CRLF turned into LF avoids rewriting an unchanged comment.
        // A changed comment is stored with CRLF.
        if (comment != QString::fromStdString(loadedComment_).replace("\r\n", "\n")) {
            task_.SetComment(QString(comment).replace("\n", "\r\n").toStdString());
        }
    }
    if (taskChanged_ || settingsChanged_) {
        // This starts from the task's current flags, so flags that no page shows are kept. Flags
        // belonging to pages that were not built are left as they were.
        scheduler::TTaskFlags flags = task_.Flags();
        auto setFlag = [&flags](TTaskFlag flag, bool on) {
            on ? flags.insert(flag) : flags.erase(flag);
        };
        if (chkEnabled_ != nullptr) {
            setFlag(TTaskFlag::tfDisabled, !chkEnabled_->isChecked());
        }
        if (chkDeleteWhenDone_ != nullptr) {
            setFlag(TTaskFlag::tfDeleteWhenDone, chkDeleteWhenDone_->isChecked());
            setFlag(TTaskFlag::tfStartOnlyIfIdle, chkStartIfIdle_->isChecked());
            setFlag(TTaskFlag::tfKillOnIdleEnd, chkStopOnIdleEnd_->isChecked());
            setFlag(TTaskFlag::tfDontStartIfOnBatteries, chkNoStartOnBatteries_->isChecked());
            setFlag(TTaskFlag::tfKillIfGoingOnBatteries, chkStopOnBatteries_->isChecked());
            setFlag(TTaskFlag::tfSystemRequired, chkWake_->isChecked());
            // For example, 2 hours and 30 minutes gives 150 minutes, stored as 9,000,000
            // milliseconds. An unchecked box stores kNoTimeLimit instead.
            const auto minutes =
                static_cast<std::uint32_t>(seStopHours_->value() * 60 + seStopMinutes_->value());
            task_.SetMaxRunTime(chkStopAfter_->isChecked() ? minutes * kMillisecondsPerMinute
                                                           : kNoTimeLimit);
            task_.SetIdleTime({static_cast<std::uint16_t>(seIdleMinutes_->value()),
                               static_cast<std::uint16_t>(seDeadlineMinutes_->value())});
        }
        task_.SetFlags(flags);
    }
    if (triggersChanged_) {
        scheduler::TTriggers& triggers = task_.Triggers();
        // The task's list is rebuilt from the local records in order. Each record is added with
        // its own type and then overwritten with the whole record.
        triggers.Clear();
        for (const TaskTrigger& record : triggers_) {
            scheduler::TTrigger* trigger =
                triggers.Add(static_cast<scheduler::TTriggerType>(record.TriggerType));
            trigger->Record() = record;
        }
        triggers.UpdateTriggers();
    }
    // The task is saved only when something was edited. stored_ records that at least one save
    // happened, for DisplayTaskPages.
    if (taskChanged_ || settingsChanged_ || triggersChanged_) {
        task_.Save();
        stored_ = true;
    }
    // With the flags cleared, a further Apply or OK with no new edits saves nothing.
    taskChanged_ = triggersChanged_ = settingsChanged_ = false;
}

void TTaskPagesDlg::accept() {
    StoreChanges();
    QDialog::accept();
}

void TTaskPagesDlg::apply() {
    StoreChanges();
    // After storing, the task's trigger list gets InitTriggers, just as DisplayTaskPages calls it
    // after the dialog closes.
    task_.Triggers().InitTriggers();
    if (onApplied_) {
        onApplied_();
    }
}

bool DisplayTaskPages(scheduler::TTaskItem& task, QWidget* parent, TPageTypes pages,
                      const std::string& caption, const std::function<void()>& onApplied) {
    // RequireWorkItem runs before the empty-pages check. With no pages, no dialog opens and the
    // result is false.
    task.RequireWorkItem();
    if (pages.empty()) {
        return false;
    }
    TTaskPagesDlg dialog(task, pages, caption, parent);
    dialog.setOnApplied(onApplied);
    dialog.exec();
    task.Triggers().InitTriggers();
    // The result is true when OK or any Apply saved the task, even if the dialog was cancelled
    // afterwards.
    return dialog.stored();
}

}  // namespace zantrel::properties
