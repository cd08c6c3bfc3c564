/*
 * Shows and stores the properties of one scheduler task in a modal four-tab dialog.
 * ShowTaskProperties activates the task and LoadTask fills the controls from it. The first
 * showEvent loads the task's script texts and directories from the work directory. OK and Apply
 * both run VerifyData; StoreValues then writes the comment, the carried settings and, under
 * generation 2.0, the edited trigger into the task, and WriteTaskFiles saves the script.
 * Generation 1.0 also keeps a creator and edits its schedule through separate task pages, while
 * generation 2.0 edits the selected trigger in an inline panel.
 */
#include "PropsDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QStyle>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>
#include <ctime>
#include <optional>

#include "AppContext.h"
#include "DateTimeHelpers.h"
#include "DialogParts.h"
#include "ErrorReporter.h"
#include "PromptService.h"
#include "PropsRules.h"
#include "QtText.h"
#include "SystemInfo.h"
#include "TTaskItem.h"
#include "TTrigger.h"
#include "TTriggers.h"
#include "TaskDefinition.h"
#include "TaskInputRules.h"
#include "TaskJobFile.h"
#include "TaskOptionsDialog.h"
#include "TaskPages.h"
#include "TaskScriptInputs.h"

namespace zantrel::properties {

using scheduler::TDateTime;
using scheduler::TTriggerType;

namespace {

// This limit applies to typed comment text only; setPlainText in LoadTask is not held to it.
constexpr int kMaxCommentCharacters = 128;
const char* const kCaption = "Task Properties";

using app::qs;

QDate qDateOf(TDateTime value) {
    const scheduler::DateTimeParts parts = scheduler::DecodeDateTime(value);
    return QDate(parts.year, parts.month, parts.day);
}

QTime qTimeOf(TDateTime value) {
    const scheduler::DateTimeParts parts = scheduler::DecodeDateTime(value);
    return QTime(parts.hour, parts.minute, parts.second);
}

TDateTime dateOf(QDate date) {
    TDateTime value = 0;
    scheduler::TryEncodeDate(date.year(), date.month(), date.day(), value);
    return value;
}

TDateTime timeOf(QTime time) {
    TDateTime value = 0;
    // Seconds go in as 0, matching the HH:mm format of edtStartTime_.
    scheduler::TryEncodeTime(time.hour(), time.minute(), 0, value);
    return value;
}

// A run time as the Schedule page shows it: long time, ", ", long date; "Never" up to 1.0.
QString runTimeText(TDateTime value) {
    // Any value up to 1.0, 0 included, reads as "Never".
    if (value <= 1.0) {
        return "Never";
    }
    const QLocale locale;
    return locale.toString(qTimeOf(value), QLocale::LongFormat) + ", " +
           locale.toString(qDateOf(value), QLocale::LongFormat);
}

// Comments take up to 128 typed characters; a longer stored comment is shown whole.
class CommentBox : public QPlainTextEdit {
  public:
    using QPlainTextEdit::QPlainTextEdit;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Only a press whose first character is printable counts as typing. Backspace, Delete,
        // arrows and Enter still pass at the limit, and a press over a selection passes because it
        // replaces text.
        const bool typesText = !event->text().isEmpty() && event->text().at(0).isPrint();
        if (typesText && !textCursor().hasSelection() &&
            toPlainText().size() >= kMaxCommentCharacters) {
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

// The key filter of the directory boxes: characters no path may hold are not typed.
class DirectoryKeyFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            // One blocked character anywhere in the press's text swallows the whole press;
            // returning true keeps the event from the box.
            for (char32_t character : text.toUcs4()) {
                if (scripts::isBlockedDirectoryCharacter(character)) {
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

TPropsDlg::TPropsDlg(scheduler::TTaskItem& task, const app::AppContext& context,
                     app::PromptService& prompts, PasswordPrompt askPassword, QWidget* parent)
    : QDialog(parent),
      FTask(task),
      context_(context),
      prompts_(prompts),
      askPassword_(std::move(askPassword)) {
    setObjectName("TPropsDlg");
    setWindowTitle(kCaption);
    setModal(true);

    // The tab order fixes the indices: Task 0, Task Options 1, Schedule 2, Settings 3. The Task
    // page opens first.
    pages_ = new QTabWidget(this);
    pages_->addTab(buildTaskPage(), "Task");
    pages_->addTab(buildOptionsPage(), "Task Options");
    pages_->addTab(buildSchedulePage(), "Schedule");
    pages_->addTab(buildSettingsPage(), "Settings");
    pages_->setCurrentIndex(0);

    // The buttons are laid out after the pages. btnOk_ and btnApply_ are set here, before any text
    // change can call updateButtons, which uses both.
    const SheetButtons buttons = layOutSheet(this, pages_, [this] { apply(); });
    btnOk_ = buttons.ok;
    btnApply_ = buttons.apply;
}

TPropsDlg::~TPropsDlg() = default;

QWidget* TPropsDlg::buildTaskPage() {
    auto* page = new QWidget;
    lblIcon_ = new QLabel(page);
    lblIcon_->setObjectName("imgIcon");
    edtTaskName_ = new QLineEdit(page);
    edtTaskName_->setObjectName("edtTaskName");
    edtTaskName_->setReadOnly(true);
    edtTaskName_->setFocusPolicy(Qt::NoFocus);
    edtTaskName_->setAccessibleName("Task name");

    // One filter, owned by the dialog, serves both directory boxes.
    auto* filter = new DirectoryKeyFilter(this);
    // Creates the box into the member passed by reference, wires Browse and textChanged to it, and
    // returns the row for the form.
    auto directoryRow = [&](const QString& name, QLineEdit*& box) {
        box = new QLineEdit(page);
        box->setObjectName(name);
        box->installEventFilter(filter);
        auto* button = new QPushButton("Browse...", page);
        button->setObjectName(name + "Browse");
        // The box pointer is captured by value, so each Browse button fills its own box.
        connect(button, &QPushButton::clicked, this, [this, box] { browse(box); });
        connect(box, &QLineEdit::textChanged, this, &TPropsDlg::updateButtons);
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(button);
        return row;
    };
    auto* tip = new QLabel(qs(scripts::kDirectoryTip), page);
    tip->setWordWrap(true);
    edtCreator_ = new QLineEdit(page);
    edtCreator_->setObjectName("edtCreator");
    mmoComments_ = new CommentBox(page);
    mmoComments_->setObjectName("mmoComments");
    mmoComments_->setTabChangesFocus(true);
    mmoComments_->setFixedHeight(72);

    auto* form = new QFormLayout;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(lblIcon_);
    nameRow->addWidget(edtTaskName_, 1);
    form->addRow("Task name:", nameRow);
    form->addRow("Source directory:", directoryRow("edtSource", edtSource_));
    form->addRow("Destination directory:", directoryRow("edtDestination", edtDestination_));
    form->addRow(tip);
    form->addRow("Creator:", edtCreator_);
    // Kept so LoadTask can hide the Creator label with its field under generation 2.0. It can be
    // null, so LoadTask checks it.
    lblCreator_ = qobject_cast<QLabel*>(form->labelForField(edtCreator_));
    form->addRow("Comments:", mmoComments_);
    for (QWidget* field :
         {static_cast<QWidget*>(edtSource_), static_cast<QWidget*>(edtDestination_),
          static_cast<QWidget*>(edtCreator_), static_cast<QWidget*>(mmoComments_)}) {
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(field))) {
            // Field labels end in a colon, which chopped(1) removes: "Source directory:" names the
            // box "Source directory".
            field->setAccessibleName(label->text().chopped(1));
        }
    }
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addStretch();
    page->setMinimumWidth(520);
    return page;
}

QWidget* TPropsDlg::buildOptionsPage() {
    auto* page = new QWidget;
    auto* text =
        new QLabel("Click Setting Task Options to set up additional options for this task.", page);
    text->setWordWrap(true);
    auto* button = new QPushButton("Setting Task Options…", page);
    button->setObjectName("btnOptions");
    connect(button, &QPushButton::clicked, this, [this] {
        // Passes the source text as it is at the click, together with texts_, which the first
        // showEvent loads.
        options::ShowTaskOptions(edtSource_->text().toStdString(), texts_, prompts_, this);
    });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(text);
    layout->addWidget(button, 0, Qt::AlignLeft);
    layout->addStretch();
    return page;
}

QWidget* TPropsDlg::buildSchedulePage() {
    auto* page = new QWidget;
    lblLastRun_ = new QLabel(page);
    lblLastRun_->setObjectName("lblLastRun");
    lblNextRun_ = new QLabel(page);
    lblNextRun_->setObjectName("lblNextRun");
    auto* times = new QFormLayout;
    times->addRow("Last Run Time:", lblLastRun_);
    times->addRow("Next Run Time:", lblNextRun_);

    scheduleModel_ = new QStringListModel(this);
    lstSchedule_ = new QListView(page);
    lstSchedule_->setObjectName("lstSchedule");
    lstSchedule_->setAccessibleName("Schedule");
    lstSchedule_->setModel(scheduleModel_);
    lstSchedule_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstSchedule_->setFixedHeight(64);
    // Connected after setModel, which installs the selection model this signal comes from.
    connect(lstSchedule_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TPropsDlg::showSelectedTrigger);

    btnEdit_ = new QPushButton("&Edit...", page);
    btnEdit_->setObjectName("btnEdit");
    connect(btnEdit_, &QPushButton::clicked, this, &TPropsDlg::editSchedule);

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(times);
    layout->addWidget(lstSchedule_);
    layout->addWidget(btnEdit_, 0, Qt::AlignRight);
    layout->addWidget(buildTriggerPanels());
    layout->addStretch();
    return page;
}

QWidget* TPropsDlg::buildTriggerPanels() {
    triggerPanel_ = new QGroupBox("Select the time and day you want this task to start.");
    triggerPanel_->setObjectName("pnlTrigger");
    edtStartTime_ = new QTimeEdit(triggerPanel_);
    edtStartTime_->setObjectName("edtStartTime");
    edtStartTime_->setAccessibleName("Start time");
    edtStartTime_->setDisplayFormat("HH:mm");
    edtStartDate_ = new QDateEdit(triggerPanel_);
    edtStartDate_->setObjectName("edtStartDate");
    edtStartDate_->setAccessibleName("Start date");
    edtStartDate_->setCalendarPopup(true);
    lblStartDate_ = new QLabel("Start date:", triggerPanel_);
    lblStartDate_->setBuddy(edtStartDate_);

    panels_ = new QStackedWidget(triggerPanel_);
    // These page indices are the ones showSelectedTrigger selects: 0 once, 1 daily, 2 weekly, 3
    // monthly.
    panels_->addWidget(new QWidget);  // once: time and date only

    auto* daily = new QWidget;
    rbEveryDay_ = new QRadioButton("Every day", daily);
    rbEveryDay_->setObjectName("rbEveryDay");
    rbEveryNDays_ = new QRadioButton("Every", daily);
    rbEveryNDays_->setObjectName("rbEveryNDays");
    seDays_ = new QSpinBox(daily);
    seDays_->setObjectName("se_Days");
    seDays_->setAccessibleName("Days");
    seDays_->setRange(1, 255);
    // The day count is editable only while "Every" is checked.
    connect(rbEveryNDays_, &QRadioButton::toggled, seDays_, &QSpinBox::setEnabled);
    auto* dailyLayout = new QHBoxLayout(daily);
    dailyLayout->addWidget(rbEveryDay_);
    dailyLayout->addWidget(rbEveryNDays_);
    dailyLayout->addWidget(seDays_);
    dailyLayout->addWidget(new QLabel("days", daily));
    dailyLayout->addStretch(1);
    panels_->addWidget(daily);

    auto* weekly = new QWidget;
    seWeeks_ = new QSpinBox(weekly);
    seWeeks_->setObjectName("se_Weeks");
    seWeeks_->setAccessibleName("Weeks");
    seWeeks_->setRange(1, 52);
    auto* weeklyLayout = new QGridLayout(weekly);
    weeklyLayout->addWidget(new QLabel("Every", weekly), 0, 0);
    weeklyLayout->addWidget(seWeeks_, 0, 1);
    weeklyLayout->addWidget(new QLabel("week(s) on:", weekly), 0, 2);
    // chkWeekdays_[d] is bit d of the weekday flags, Sunday being bit 0, although the boxes appear
    // Monday first.
    chkWeekdays_ = addWeekdayBoxes(weekly, weeklyLayout, 1, 4);
    weeklyLayout->setColumnStretch(4, 1);
    panels_->addWidget(weekly);

    auto* monthly = new QWidget;
    rbDay_ = new QRadioButton("Day", monthly);
    rbDay_->setObjectName("rbDay");
    rbThe_ = new QRadioButton("The", monthly);
    rbThe_->setObjectName("rbThe");
    // Rows are bits: day d of the month is bit d - 1, First is bit 0 of the weeks, and Sunday is
    // bit 0 of the weekdays.
    monthDaysModel_ = makeCheckList(this, monthDayNames());
    weeksModel_ = makeCheckList(this, kWeekNames);
    monthWeekdaysModel_ = makeCheckList(this, kWeekdayNames);
    lstMonthDays_ = checkListView(monthDaysModel_, "lstMonthDays", monthly);
    lstWeeks_ = checkListView(weeksModel_, "lstWeeks", monthly);
    lstMonthWeekdays_ = checkListView(monthWeekdaysModel_, "lstMonthWeekdays", monthly);
    const QStringList& monthNames = kMonthNames;
    auto* monthsBox = new QGridLayout;
    // chkMonths_[m] is bit m of the month flags, with January as bit 0; each grid row holds six
    // boxes.
    for (int month = 0; month < 12; ++month) {
        chkMonths_.push_back(new QCheckBox(monthNames[month], monthly));
        chkMonths_.back()->setObjectName("chk_" + monthNames[month]);
        monthsBox->addWidget(chkMonths_.back(), month / 6, month % 6);
    }
    auto* monthlyLayout = new QGridLayout(monthly);
    monthlyLayout->addWidget(rbDay_, 0, 0);
    monthlyLayout->addWidget(lstMonthDays_, 1, 0);
    monthlyLayout->addWidget(rbThe_, 0, 1);
    monthlyLayout->addWidget(lstWeeks_, 1, 1);
    monthlyLayout->addWidget(lstMonthWeekdays_, 1, 2);
    monthlyLayout->addLayout(monthsBox, 2, 0, 1, 3);
    monthlyLayout->setColumnStretch(3, 1);
    for (QListView* list : {lstMonthDays_, lstWeeks_, lstMonthWeekdays_}) {
        list->setFixedHeight(96);
    }
    panels_->addWidget(monthly);

    auto* top = new QFormLayout;
    top->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    top->addRow("Start time:", edtStartTime_);
    top->addRow(lblStartDate_, edtStartDate_);
    auto* layout = new QVBoxLayout(triggerPanel_);
    layout->addLayout(top);
    layout->addWidget(panels_);
    // The panel stays hidden until showSelectedTrigger finds a trigger it can show.
    triggerPanel_->hide();
    return triggerPanel_;
}

QWidget* TPropsDlg::buildSettingsPage() {
    auto* page = new QWidget;
    edtAccount_ = new QLineEdit(page);
    edtAccount_->setObjectName("edtAccount");
    edtAccount_->setAccessibleName("Account Name");
    auto* button = new QPushButton("Set Password", page);
    button->setObjectName("btnSetPassword");
    connect(button, &QPushButton::clicked, this, &TPropsDlg::setPassword);
    auto* form = new QFormLayout;
    form->addRow("Account Name:", edtAccount_);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(button, 0, Qt::AlignRight);
    layout->addStretch();
    return page;
}

// --- loading -------------------------------------------------------------------------

void TPropsDlg::LoadTask() {
    // Administrator rights are queried only under generation 2.0. They decide in StoreValues
    // whether the run level is written back.
    vista_ = FTask.RunningVistaOrLater();
    userIsAdmin_ = vista_ && scheduler::IsUserAdmin();
    setWindowTitle(kCaption);
    edtTaskName_->setText(qs(FTask.Name()));
    if (vista_) {
        // Generation 2.0 shows the style's file icon; generation 1.0 uses the icon for the task's
        // application file type.
        showIcon("");
        FOldAccountName = FTask.AccountName();
        carried_ = CarriedSettings::read(FTask);
        refreshSchedule();
        loadedComment_ = FTask.Comment();
    } else {
        showIcon(FTask.ApplicationName());
        edtCreator_->setText(qs(FTask.Creator()));
        loadedComment_ = FTask.Comment();
        FOldAccountName = FTask.AccountName();
        carried_ = CarriedSettings::read(FTask);
        refreshSchedule();
    }
    mmoComments_->setPlainText(qs(loadedComment_));
    edtAccount_->setText(qs(FOldAccountName));
    // The creator is not stored under generation 2.0, so it is not offered there.
    edtCreator_->setVisible(!vista_);
    if (lblCreator_ != nullptr) {
        lblCreator_->setVisible(!vista_);
    }
    // Generation 1.0 schedules are edited in the separate task pages, generation 2.0 ones in the
    // inline trigger panel.
    btnEdit_->setVisible(!vista_);
}

void TPropsDlg::showIcon(const std::string& programName) {
    QIcon icon;
    if (!programName.empty()) {
        // The file type is found by extension alone, so the file need not exist. Its theme icon is
        // shown, else the generic one, else the style's file icon.
        const QMimeType type =
            QMimeDatabase().mimeTypeForFile(qs(programName), QMimeDatabase::MatchExtension);
        icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    }
    if (icon.isNull()) {
        icon = style()->standardIcon(QStyle::SP_FileIcon);
    }
    lblIcon_->setPixmap(icon.pixmap(32, 32));
}

void TPropsDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs on the first show only, after LoadTask has set the task name it reads; later shows keep
    // any edits.
    if (!filesLoaded_) {
        filesLoaded_ = true;
        GetMyTaskProperties();
    }
}

void TPropsDlg::GetMyTaskProperties() {
    texts_ = {};
    // The name shown is replaced by the one TaskNameFromTitle derives, and that name keys the
    // texts loaded from the work directory.
    const std::string taskName = TaskNameFromTitle(edtTaskName_->text().toStdString());
    edtTaskName_->setText(qs(taskName));
    texts_ = LoadTaskTexts(context_.workDirectory, taskName);
    // Source and destination come from the loaded task data text, not from the task itself.
    const TaskDirectories directories = DirectoriesOfJob(texts_.mmoTaskData);
    edtSource_->setText(qs(directories.source));
    edtDestination_->setText(qs(directories.destination));
    // Enables OK and Apply only when both loaded directories are non-empty.
    updateButtons();
}

void TPropsDlg::updateButtons() {
    // Any non-empty text counts here; VerifyData checks and normalises the directories on OK and
    // Apply.
    const bool filled = !edtSource_->text().isEmpty() && !edtDestination_->text().isEmpty();
    btnOk_->setEnabled(filled);
    btnApply_->setEnabled(filled);
}

void TPropsDlg::browse(QLineEdit* box) {
    const QString folder =
        QFileDialog::getExistingDirectory(this, "Please select folder..", box->text());
    // A cancelled folder dialog returns an empty string and leaves the box as it was.
    if (!folder.isEmpty()) {
        box->setText(folder);
    }
    updateButtons();
}

// --- schedule ------------------------------------------------------------------------

void TPropsDlg::refreshSchedule() {
    lblLastRun_->setText(runTimeText(FTask.MostRecentRunTime()));
    lblNextRun_->setText(runTimeText(FTask.NextRunTime()));
    std::vector<std::string> lines;
    FTask.Triggers().GetTriggerStrings(lines);
    QStringList rows;
    for (const std::string& line : lines) {
        rows << qs(line);
    }
    scheduleModel_->setStringList(rows);
    // index(0) is invalid for an empty list, giving row -1. showSelectedTrigger is called
    // directly, because the current row may not change and then no currentChanged is sent.
    lstSchedule_->setCurrentIndex(scheduleModel_->index(0));
    showSelectedTrigger();
}

void TPropsDlg::showSelectedTrigger() {
    // Cleared first, so a trigger with no panel, or no trigger at all, leaves nothing for
    // storeSelectedTrigger to write.
    triggerPanel_->hide();
    shownTriggerIndex_ = -1;
    shownTrigger_ = {};
    const int row = lstSchedule_->currentIndex().row();
    // Without a trigger the list holds only its placeholder line.
    if (row < 0 || !vista_ || row >= FTask.Triggers().Count()) {
        return;
    }
    const TriggerPanelValues values = TriggerPanelValues::read(FTask.Triggers().Items(row));
    if (!values.hasPanel()) {
        return;
    }
    shownTriggerIndex_ = row;
    shownTrigger_ = values;
    edtStartTime_->setTime(qTimeOf(values.startTime));
    edtStartDate_->setDate(qDateOf(values.startDate));
    // Only once and daily triggers show a start date; weekly and monthly triggers show the time
    // alone.
    const bool withDate =
        values.type == TTriggerType::ttOnce || values.type == TTriggerType::ttDaily;
    edtStartDate_->setVisible(withDate);
    lblStartDate_->setVisible(withDate);
    switch (values.type) {
        case TTriggerType::ttOnce:
            panels_->setCurrentIndex(0);
            break;
        case TTriggerType::ttDaily:
            rbEveryDay_->setChecked(values.everyDay);
            rbEveryNDays_->setChecked(!values.everyDay);
            seDays_->setEnabled(!values.everyDay);
            seDays_->setValue(values.daysInterval);
            panels_->setCurrentIndex(1);
            break;
        case TTriggerType::ttWeekly:
            for (std::size_t day = 0; day < chkWeekdays_.size(); ++day) {
                // Bit day of weekdays decides each box: weekdays 0x22 checks Monday (bit 1) and
                // Friday (bit 5).
                chkWeekdays_[day]->setChecked((values.weekdays & (1u << day)) != 0);
            }
            seWeeks_->setValue(values.weeksInterval);
            panels_->setCurrentIndex(2);
            break;
        default:
            // Monthly: only the radio button of the trigger's own mode is enabled, so the mode
            // read is the mode written back. The lists of the other mode are disabled.
            rbDay_->setEnabled(values.byDate);
            rbThe_->setEnabled(!values.byDate);
            rbDay_->setChecked(values.byDate);
            rbThe_->setChecked(!values.byDate);
            lstMonthDays_->setEnabled(values.byDate);
            lstWeeks_->setEnabled(!values.byDate);
            lstMonthWeekdays_->setEnabled(!values.byDate);
            checkFlags(monthDaysModel_, values.monthDays);
            checkFlags(weeksModel_, values.weeks);
            checkFlags(monthWeekdaysModel_, values.monthWeekdays);
            for (std::size_t month = 0; month < chkMonths_.size(); ++month) {
                chkMonths_[month]->setChecked((values.months & (1u << month)) != 0);
            }
            panels_->setCurrentIndex(3);
            break;
    }
    triggerPanel_->show();
}

TriggerPanelValues TPropsDlg::panelValues() const {
    // Starts from the shown trigger, so what the panel does not edit, such as its type, keeps the
    // value read. Every control is then read, whatever the type.
    TriggerPanelValues values = shownTrigger_;
    values.startTime = timeOf(edtStartTime_->time());
    values.startDate = dateOf(edtStartDate_->date());
    values.everyDay = rbEveryDay_->isChecked();
    values.daysInterval = seDays_->value();
    values.weeksInterval = seWeeks_->value();
    values.weekdays = 0;
    for (std::size_t day = 0; day < chkWeekdays_.size(); ++day) {
        if (chkWeekdays_[day]->isChecked()) {
            values.weekdays = static_cast<std::uint16_t>(values.weekdays | (1u << day));
        }
    }
    values.monthDays = checkedFlags(monthDaysModel_);
    // The casts keep the low 16 bits; the week list has 5 rows and the weekday list 7.
    values.weeks = static_cast<std::uint16_t>(checkedFlags(weeksModel_));
    values.monthWeekdays = static_cast<std::uint16_t>(checkedFlags(monthWeekdaysModel_));
    values.months = 0;
    for (std::size_t month = 0; month < chkMonths_.size(); ++month) {
        if (chkMonths_[month]->isChecked()) {
            values.months = static_cast<std::uint16_t>(values.months | (1u << month));
        }
    }
    return values;
}

void TPropsDlg::storeSelectedTrigger() {
    // Does nothing when no panel trigger is shown or its index no longer names a trigger.
    if (shownTriggerIndex_ < 0 || shownTriggerIndex_ >= FTask.Triggers().Count()) {
        return;
    }
    panelValues().store(FTask.Triggers().Items(shownTriggerIndex_),
                        std::floor(scheduler::LocalDateTime(std::time(nullptr))));
    // Called after store, once the trigger holds the panel values.
    FTask.Triggers().UpdateTriggers();
}

void TPropsDlg::editSchedule() {
    // Shows the Schedule and Settings pages for the task, refreshing the list through the callback
    // and once more after the pages close.
    DisplayTaskPages(FTask, this, {TPageType::ptSchedule, TPageType::ptSettings}, kCaption,
                     [this] { refreshSchedule(); });
    refreshSchedule();
}

// --- verify and store ----------------------------------------------------------------

void TPropsDlg::warn(const std::string& text) {
    prompts_.show(app::PromptIcon::Warning, context_.brand.productName, text,
                  app::PromptButtons::Ok);
}

bool TPropsDlg::VerifyData() {
    // The application directory with a trailing slash, which is what VerifyTaskFields receives as
    // the program path.
    const std::string program = QCoreApplication::applicationDirPath().toStdString() + "/";
    const VerifiedFields fields =
        VerifyTaskFields(edtSource_->text().toStdString(), edtDestination_->text().toStdString(),
                         edtAccount_->text().toStdString(), edtTaskName_->text().toStdString(),
                         texts_, context_.workDirectory, program, scripts::currentHomeDirectory());
    // The normalised fields are written back to the boxes even when the check fails.
    edtSource_->setText(qs(fields.source));
    edtDestination_->setText(qs(fields.destination));
    edtAccount_->setText(qs(fields.accountName));
    if (!fields.accepted) {
        warn(fields.message);
    }
    return fields.accepted;
}

std::string TPropsDlg::comment() const {
    // An unchanged comment goes back as it was read, line breaks included.
    const QString shown = mmoComments_->toPlainText();
    // The shown text is compared after the CRLF pairs in the stored text are turned into LF.
    // Stored "a\r\nb", shown as "a\nb" and left alone, goes back byte for byte; an edit to "a\nbc"
    // goes back as "a\r\nbc".
    if (shown == QString::fromStdString(loadedComment_).replace("\r\n", "\n")) {
        return loadedComment_;
    }
    return QString(shown).replace("\n", "\r\n").toStdString();
}

void TPropsDlg::StoreValues() {
    // Generation 2.0 writes no creator and stores the edited trigger. Generation 1.0 refreshes the
    // icon, writes the creator and passes false, so no run level goes back.
    if (vista_) {
        FTask.SetComment(comment());
        carried_.write(FTask, userIsAdmin_);
        storeSelectedTrigger();
        return;
    }
    showIcon(FTask.ApplicationName());
    FTask.SetCreator(edtCreator_->text().toStdString());
    FTask.SetComment(comment());
    carried_.write(FTask, false);
}

void TPropsDlg::WriteTaskFiles() {
    // The script is built from the current box texts and the texts_ loaded at first show, under
    // the same program directory VerifyData uses.
    scripts::TaskScriptInputs inputs;
    inputs.workDirectory = context_.workDirectory;
    inputs.programDirectory = QCoreApplication::applicationDirPath().toStdString() + "/";
    inputs.taskName = edtTaskName_->text().toStdString();
    inputs.sourceDirectory = edtSource_->text().toStdString();
    inputs.destinationDirectory = edtDestination_->text().toStdString();
    scripts::SaveScriptToFile(inputs, texts_);
}

void TPropsDlg::accept() {
    // The dialog closes only on verified data; storing happens after exec, in ShowTaskProperties.
    if (VerifyData()) {
        QDialog::accept();
    }
}

void TPropsDlg::apply() {
    if (!VerifyData()) {
        return;
    }
    // Any failure in storing, saving or writing the script is reported, and the dialog stays open.
    try {
        StoreValues();
        FTask.Save();
        WriteTaskFiles();
    } catch (...) {
        app::ErrorReporter(prompts_, context_.brand.productName).report(std::current_exception());
    }
}

// Asks for confirmation and a password, then sets the account and password on the task and saves
// it. On failure the account box shows the old account again and the task's account is put back.
void TPropsDlg::setPassword() {
    // Only an explicit No stops here; any other answer goes on.
    if (prompts_.show(app::PromptIcon::Question, context_.brand.productName,
                      "Do you really want to update the password?",
                      app::PromptButtons::YesNo) == app::PromptAnswer::No) {
        return;
    }
    // The trimmed account replaces the box text before the empty check.
    const std::string account = scripts::trimField(edtAccount_->text().toStdString());
    edtAccount_->setText(qs(account));
    if (account.empty()) {
        warn(std::string(kAccountNameEmpty));
        return;
    }
    std::string password;
    // A cancelled prompt gives no password: the stored one is not replaced by an empty one.
    if (!askPassword_(password, this)) {
        return;
    }
    // Taken before SetAccountInformation, so the previous principal can be put back if setting or
    // saving fails.
    std::optional<taskservice::Principal> principal;
    try {
        FTask.Activate();
        if (vista_) {
            principal = FTask.RequireDefinition().principal;
        }
        FTask.SetAccountInformation(account, password);
        FTask.Save();
    } catch (const std::exception& error) {
        edtAccount_->setText(qs(FOldAccountName));
        // Take the refused account out of the task too, or the next OK would store it
        // without the password check.
        try {
            // Restores the principal taken above under generation 2.0, or re-activates a
            // generation 1.0 task. A failure here is ignored, so the warning below still shows.
            if (principal) {
                FTask.RequireDefinition().principal = *principal;
            } else {
                FTask.Activate();
            }
        } catch (const std::exception&) {
        }
        // The error text comes first, directly followed by "The password is invalid!".
        warn(std::string(error.what()) + "The password is invalid!");
    }
}

// --- entry point -----------------------------------------------------------------------

bool ShowTaskProperties(scheduler::TTaskItem& task, const app::AppContext& context,
                        app::PromptService& prompts, QWidget* parent,
                        const PasswordPrompt& askPassword) {
    // The dialog is built before the task is activated. If LoadTask throws, the task is
    // deactivated with false and the error goes on to the caller.
    TPropsDlg dialog(task, context, prompts, askPassword, parent);
    task.Activate();
    try {
        dialog.LoadTask();
    } catch (...) {
        task.Deactivate(false);
        throw;
    }
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok) {
        dialog.StoreValues();
        // Only generation 1.0 tasks are saved here, and the script files are written only after
        // OK. For both generations the OK result is passed to Deactivate.
        if (!task.RunningVistaOrLater()) {
            task.Save();
        }
        dialog.WriteTaskFiles();
    }
    task.Deactivate(ok);
    return ok;
}

}  // namespace zantrel::properties
