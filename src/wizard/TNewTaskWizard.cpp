/*
 * Walks the user through a modal dialog of seven stacked pages that ends in a scheduled task and
 * its script files. NextClick runs the current page's leave step and, if it succeeds, shows the
 * page NextPage picks. BackClick moves as BackStepFrom says and may drop the task. The scheduler
 * task FTask is made when the schedule page is left and is filled in by the trigger-details and
 * account pages. CompleteTask saves it and writes the scripts from texts_, while DiscardTask
 * deletes it. Every input change runs UpdateNextEnabled, which copies all boxes into PageInputs
 * and lets NextEnabled decide.
 */
#include "TNewTaskWizard.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <ctime>
#include <exception>
#include <filesystem>

#include "AppContext.h"
#include "DateTimeHelpers.h"
#include "ErrorReporter.h"
#include "InitialTaskTexts.h"
#include "LocalComputer.h"
#include "NumberBox.h"
#include "PromptService.h"
#include "QtText.h"
#include "TTaskItem.h"
#include "TTaskScheduler.h"
#include "TTrigger.h"
#include "TTriggers.h"
#include "TaskFilePaths.h"
#include "TaskInputRules.h"
#include "TaskJobFile.h"
#include "TaskOptionsDialog.h"
#include "TaskPages.h"
#include "TaskScriptInputs.h"
#include "TextFile.h"

// Resources of a static library are registered by hand, outside any namespace.
static void initWizardResources() {
    Q_INIT_RESOURCE(WizardPicture);
}

namespace zantrel::wizard {
namespace {

using scheduler::TTaskFlag;
using enum TTriggerType;

// This is the maximum length of both the task name box and the creator box.
constexpr int kTaskNameLimit = 64;
// The comments box's textChanged handler enforces this character limit.
constexpr int kCommentsLimit = 512;
// The comments box starts with this text. Leaving the schedule page stores whatever the box then
// holds as the task comment.
constexpr const char* kCommentsDefault = "Type your comments here...";
constexpr const char* kPanelHeading = "Select the time and day you want this task to start.";

// Swallows typed characters that the box must not take (the pasted text is checked on Next).
class KeyFilter : public QObject {
  public:
    // The filter's parent is the wizard, not the box it watches, so it lives as long as the
    // wizard.
    KeyFilter(bool (*blocked)(char32_t), QObject* parent) : QObject(parent), blocked_(blocked) {}

  protected:
    // A key press is swallowed whole when any character of its text is blocked. Keys with no text,
    // such as arrows and Backspace, pass the filter.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            for (char32_t character : static_cast<QKeyEvent*>(event)->text().toUcs4()) {
                if (blocked_(character)) {
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool (*blocked_)(char32_t);
};

// Counts days from 1899-12-30 and adds the time as a fraction of a day. Example: 1900-01-01 at
// 12:00 gives 2 + 43200000 / 86400000 = 2.5.
TDateTime toDateTime(const QDate& date, const QTime& time) {
    return static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(date)) +
           time.msecsSinceStartOfDay() / 86400000.0;
}

TDateTime now() {
    return scheduler::LocalDateTime(std::time(nullptr));
}

using app::qs;

// The flags of the checked boxes: box i carries flag 1 << i.
template <std::size_t N>
std::uint16_t checkedFlags(QCheckBox* const (&boxes)[N]) {
    // Example: with boxes 0 and 2 checked the result is 0b101 = 5. The 16-bit result holds up to
    // 16 boxes, and the month row uses 12.
    std::uint16_t flags = 0;
    for (std::size_t index = 0; index < N; ++index) {
        if (boxes[index]->isChecked()) {
            flags |= static_cast<std::uint16_t>(1U << index);
        }
    }
    return flags;
}

QLabel* wrappedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QLineEdit* lineEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// A caption label whose buddy gives the control its accessible name.
QLabel* captionFor(const QString& caption, QWidget* control, QWidget* parent) {
    auto* label = new QLabel(caption, parent);
    // With the buddy set, the caption's & shortcut moves focus to the control.
    label->setBuddy(control);
    // Every "&" and ":" is removed, so "&Task name:" gives the accessible name "Task name".
    control->setAccessibleName(QString(caption).remove('&').remove(':'));
    return label;
}

template <class Picker>
Picker* picker(const char* name, const QString& accessibleName, QWidget* parent) {
    auto* edit = new Picker(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessibleName);
    // Date pickers open a calendar. The other picker type used here, the time edit, shows hours
    // and minutes.
    if constexpr (std::is_same_v<Picker, QDateEdit>) {
        edit->setCalendarPopup(true);
    } else {
        edit->setDisplayFormat("HH:mm");  // triggers keep hours and minutes only
    }
    return edit;
}

std::string withoutTrailingSlash(std::string folder) {
    // Example: "/opt/app/" becomes "/opt/app", while "/" stays "/" because of the size test.
    if (folder.size() > 1 && folder.ends_with('/')) {
        folder.pop_back();
    }
    return folder;
}

}  // namespace

TNewTaskWizard::TNewTaskWizard(WizardCollaborators collaborators, const std::string& duplicateName,
                               QWidget* parent)
    : QDialog(parent),
      collaborators_(std::move(collaborators)),
      errors_(std::make_unique<app::ErrorReporter>(collaborators_.prompts,
                                                   collaborators_.context.brand.productName)),
      FDuplicate(duplicateName) {
    // The resource is registered before the pixmap below is loaded from it.
    initWizardResources();
    setObjectName("NewTaskWizard");
    setWindowTitle("Task wizard");
    setModal(true);

    imgPicture_ = new QLabel(this);
    imgPicture_->setObjectName("imgPicture");
    QPixmap picture(":/wizard/WizardPicture.svg");
    // With no picture, the label is hidden instead of leaving an empty column.
    if (picture.isNull()) {
        imgPicture_->hide();
    } else {
        imgPicture_->setPixmap(picture);
        imgPicture_->setAccessibleName("Task wizard picture");
    }
    imgPicture_->setAlignment(Qt::AlignTop);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName("pgcWizard");
    // The pages are added in the order showPage relies on, where position = WizardPage value - 1.
    pages_->addWidget(buildStartPage());
    pages_->addWidget(buildCustomDataPage());
    pages_->addWidget(buildOptionsPage());
    pages_->addWidget(buildSchedulePage());
    pages_->addWidget(buildTriggerDetailsPage());
    pages_->addWidget(buildAccountPage());
    pages_->addWidget(buildFinishPage());
    // Opening: every picker shows the moment the wizard was created.
    const QDateTime moment = QDateTime::currentDateTime();
    // QDateEdit and QTimeEdit both derive from QDateTimeEdit, so this one pass sets every date and
    // time picker on every page.
    for (auto* edit : pages_->findChildren<QDateTimeEdit*>()) {
        edit->setDateTime(moment);
    }

    btnBack_ = new QPushButton("< &Back", this);
    btnBack_->setObjectName("btnBack");
    btnNext_ = new QPushButton("&Next >", this);
    btnNext_->setObjectName("btnNext");
    // The default button takes Enter, so Return runs NextClick.
    btnNext_->setDefault(true);
    btnCancel_ = new QPushButton("Cancel", this);
    btnCancel_->setObjectName("btnCancel");
    connect(btnBack_, &QPushButton::clicked, this, &TNewTaskWizard::BackClick);
    connect(btnNext_, &QPushButton::clicked, this, &TNewTaskWizard::NextClick);
    connect(btnCancel_, &QPushButton::clicked, this, &TNewTaskWizard::reject);

    auto* body = new QHBoxLayout;
    body->addWidget(imgPicture_);
    body->addWidget(pages_, 1);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnBack_);
    buttons->addWidget(btnNext_);
    buttons->addSpacing(8);
    buttons->addWidget(btnCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(rule);
    layout->addLayout(buttons);

    // The account and creator boxes both start with this user. AccountCheckPassed also puts
    // currentUser_ back after a refused password.
    currentUser_ = taskservice::currentUserName();
    edtAccount_->setText(qs(currentUser_));
    edtCreator_->setText(qs(currentUser_));
    // Selecting row 0 emits currentRowChanged, which runs ScheduleListClick and UpdateNextEnabled.
    // Those use the buttons and the logon panel, so this call must come after they are created.
    lbSchedule_->setCurrentRow(0);
    // On Vista or later, the Advanced button and its label stay hidden.
    if (collaborators_.scheduler.RunningVistaOrLater()) {
        btnAdvanced_->hide();
        lblAdvanced_->hide();
    }
    // This sets page_ to the start page before UpdateButtons reads it.
    showPage(WizardPage::wpStart);

    // Showing: the initial copy options, then the duplicate's own texts.
    texts_ = options::InitialTaskTexts();
    if (!FDuplicate.empty()) {
        DuplicatePrefill();
    }
    UpdateButtons();
    adjustSize();
    // The size is fixed to what the layout needs with all pages built, since the stacked widget
    // sizes itself to its largest page.
    setFixedSize(size());
}

TNewTaskWizard::~TNewTaskWizard() = default;

QWidget* TNewTaskWizard::buildStartPage() {
    auto* page = new QWidget;
    page->setObjectName("tsStartPage");
    page->setAccessibleName("Start Page");
    edtTaskName_ = lineEdit("edtTaskName", page);
    edtTaskName_->setMaxLength(kTaskNameLimit);
    // Typed "/" and the directory-blocked characters never reach the name box. A pasted name is
    // checked in leaveStartPage.
    edtTaskName_->installEventFilter(new KeyFilter(&scripts::isBlockedTaskNameCharacter, this));
    edtCreator_ = lineEdit("edtCreator", page);
    edtCreator_->setMaxLength(kTaskNameLimit);
    memComments_ = new QPlainTextEdit(kCommentsDefault, page);
    memComments_->setObjectName("memComments");
    memComments_->setTabChangesFocus(true);
    // Cuts the text back to 512 characters. setPlainText emits textChanged again, but the shorter
    // text then passes the test. The cursor is moved to the end because setPlainText resets it.
    connect(memComments_, &QPlainTextEdit::textChanged, this, [this] {
        QString text = memComments_->toPlainText();
        if (text.size() > kCommentsLimit) {
            memComments_->setPlainText(text.left(kCommentsLimit));
            memComments_->moveCursor(QTextCursor::End);
        }
    });
    // Next is re-evaluated while the name is typed.
    connect(edtTaskName_, &QLineEdit::textChanged, this, &TNewTaskWizard::UpdateNextEnabled);

    auto* grid = new QGridLayout;
    grid->addWidget(captionFor("&Task name:", edtTaskName_, page), 0, 0);
    grid->addWidget(edtTaskName_, 0, 1);
    grid->addWidget(captionFor("C&reator:", edtCreator_, page), 1, 0);
    grid->addWidget(edtCreator_, 1, 1);
    grid->addWidget(captionFor("C&omments:", memComments_, page), 2, 0, Qt::AlignTop);
    grid->addWidget(memComments_, 2, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrappedLabel("This wizard helps you to create a task.", page));
    layout->addSpacing(8);
    layout->addLayout(grid, 1);
    layout->addWidget(wrappedLabel("Click Next to continue.", page));
    return page;
}

QWidget* TNewTaskWizard::buildCustomDataPage() {
    auto* page = new QWidget;
    page->setObjectName("tsCustomData");
    page->setAccessibleName("Custom Data");
    auto* layout = new QVBoxLayout(page);
    // Builds one directory row (caption, box and Browse button) and returns the box. It captures
    // layout and page by reference, so it is only called inside this builder.
    auto addDirectoryRow = [&](const char* name, const char* browseName, const QString& caption) {
        QLineEdit* edit = lineEdit(name, page);
        // Directory boxes let "/" through, unlike the task name box.
        edit->installEventFilter(new KeyFilter(&scripts::isBlockedDirectoryCharacter, this));
        connect(edit, &QLineEdit::textChanged, this, &TNewTaskWizard::UpdateNextEnabled);
        auto* browse = new QPushButton("B&rowse...", page);
        browse->setObjectName(browseName);
        browse->setAccessibleName("Browse " + QString(caption).remove('&').remove(':'));
        // Each Browse button fills only the box of its own row.
        connect(browse, &QPushButton::clicked, this, [this, edit] { BrowseClick(edit); });
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(browse);
        layout->addWidget(captionFor(caption, edit, page));
        layout->addLayout(row);
        return edit;
    };
    edtSourceDirectory_ =
        addDirectoryRow("edtSourceDirectory", "btnBrowseSource", "&Source directory:");
    layout->addSpacing(8);
    edtDestinationDirectory_ = addDirectoryRow("edtDestinationDirectory", "btnBrowseDestination",
                                               "&Destination directory:");
    layout->addSpacing(12);
    auto* tip = wrappedLabel(qs(scripts::kDirectoryTip), page);
    tip->setObjectName("lblDirectoryTip");
    layout->addWidget(tip);
    layout->addStretch();
    return page;
}

QWidget* TNewTaskWizard::buildOptionsPage() {
    auto* page = new QWidget;
    page->setObjectName("tsOptions");
    page->setAccessibleName("Options");
    // fromUtf8 keeps the ellipsis character intact.
    auto* button = new QPushButton(QString::fromUtf8("Setting Task Options…"), page);
    button->setObjectName("btnOptions");
    connect(button, &QPushButton::clicked, this, &TNewTaskWizard::OptionsClick);
    auto* row = new QHBoxLayout;
    row->addWidget(button);
    row->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrappedLabel(
        "Click Setting Task Options to set up additional options for this task.", page));
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

QWidget* TNewTaskWizard::buildSchedulePage() {
    auto* page = new QWidget;
    page->setObjectName("tsTaskName");
    page->setAccessibleName("Task Name");
    lbSchedule_ = new QListWidget(page);
    lbSchedule_->setObjectName("lbSchedule");
    // TriggerTypeOfPosition maps row positions to trigger kinds, so this row order must match it.
    for (std::string_view entry : kScheduleEntries) {
        lbSchedule_->addItem(qs(entry));
    }
    connect(lbSchedule_, &QListWidget::currentRowChanged, this, &TNewTaskWizard::ScheduleListClick);

    pnlLogonUser_ = new QWidget(page);
    pnlLogonUser_->setObjectName("pnlLogonUser");
    rb_AnyUser_ = new QRadioButton("&Any User", pnlLogonUser_);
    rb_AnyUser_->setObjectName("rb_AnyUser");
    rb_AnyUser_->setChecked(true);
    rb_SpecificUser_ = new QRadioButton("S&pecific User", pnlLogonUser_);
    rb_SpecificUser_->setObjectName("rb_SpecificUser");
    edtLogonUser_ = lineEdit("edtLogonUser", pnlLogonUser_);
    edtLogonUser_->setAccessibleName("Specific User name");
    edtLogonUser_->setEnabled(false);
    // The user name box is enabled only while Specific User is checked.
    connect(rb_SpecificUser_, &QRadioButton::toggled, edtLogonUser_, &QLineEdit::setEnabled);
    auto* logonLayout = new QGridLayout(pnlLogonUser_);
    logonLayout->setContentsMargins(0, 0, 0, 0);
    logonLayout->addWidget(rb_AnyUser_, 0, 0);
    logonLayout->addWidget(rb_SpecificUser_, 1, 0);
    logonLayout->addWidget(edtLogonUser_, 1, 1);
    // ScheduleListClick shows the panel only for the at-logon kind on Vista or later.
    pnlLogonUser_->hide();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(captionFor("Perform this task:", lbSchedule_, page));
    layout->addWidget(lbSchedule_);
    layout->addWidget(pnlLogonUser_);
    layout->addStretch();
    return page;
}

QWidget* TNewTaskWizard::buildTriggerDetailsPage() {
    auto* page = new QWidget;
    page->setObjectName("tsTriggerDetails");
    page->setAccessibleName("Trigger Details");
    // The panel positions are the ones showPage selects: 0 once, 1 daily, 2 weekly, 3 monthly.
    panels_ = new QStackedWidget(page);
    panels_->setObjectName("pnlSchedules");
    panels_->addWidget(buildOncePanel());
    panels_->addWidget(buildDailyPanel());
    panels_->addWidget(buildWeeklyPanel());
    panels_->addWidget(buildMonthlyPanel());
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrappedLabel(kPanelHeading, page));
    layout->addWidget(panels_, 1);
    return page;
}

QWidget* TNewTaskWizard::buildOncePanel() {
    auto* panel = new QWidget;
    panel->setObjectName("pnlOnce");
    dtpOnceTime_ = picker<QTimeEdit>("dtpOnceTime", "Start time", panel);
    dtpOnceDate_ = picker<QDateEdit>("dtpOnceDate", "Start date", panel);
    auto* grid = new QGridLayout(panel);
    grid->addWidget(captionFor("Start &time:", dtpOnceTime_, panel), 0, 0);
    grid->addWidget(dtpOnceTime_, 0, 1);
    grid->addWidget(captionFor("Start &date:", dtpOnceDate_, panel), 1, 0);
    grid->addWidget(dtpOnceDate_, 1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    return panel;
}

QWidget* TNewTaskWizard::buildDailyPanel() {
    auto* panel = new QWidget;
    panel->setObjectName("pnlDaily");
    dtpDailyTime_ = picker<QTimeEdit>("dtpDailyTime", "Start time", panel);
    rb_EveryDay_ = new QRadioButton("&Every day", panel);
    rb_EveryDay_->setObjectName("rb_EveryDay");
    rb_EveryDay_->setChecked(true);
    rb_EveryNDays_ = new QRadioButton("E&very", panel);
    rb_EveryNDays_->setObjectName("rb_EveryNDays");
    se_DailyInterval_ = new app::NumberBox(1, 255, 3, panel);
    se_DailyInterval_->setObjectName("se_DailyInterval");
    se_DailyInterval_->setAccessibleName("Every n days");
    se_DailyInterval_->setValue(1);
    // The box starts disabled because Every day is checked. The toggled handler below enables it
    // together with "Every".
    se_DailyInterval_->setEnabled(false);
    lblDays_ = new QLabel("days", panel);
    lblDays_->setObjectName("lblDays");
    lblDays_->setEnabled(false);
    // One toggled signal covers both directions, because the two radio buttons share a parent and
    // so exclude each other.
    connect(rb_EveryNDays_, &QRadioButton::toggled, this, [this](bool on) {
        se_DailyInterval_->setEnabled(on);
        lblDays_->setEnabled(on);
    });
    dtpDailyDate_ = picker<QDateEdit>("dtpDailyDate", "Start date", panel);

    auto* grid = new QGridLayout(panel);
    grid->addWidget(captionFor("Start &time:", dtpDailyTime_, panel), 0, 0);
    grid->addWidget(dtpDailyTime_, 0, 1);
    grid->addWidget(new QLabel("Perform this task:", panel), 1, 0);
    grid->addWidget(rb_EveryDay_, 2, 0);
    grid->addWidget(rb_EveryNDays_, 3, 0);
    auto* every = new QHBoxLayout;
    every->addWidget(se_DailyInterval_);
    every->addWidget(lblDays_);
    every->addStretch();
    grid->addLayout(every, 3, 1);
    grid->addWidget(captionFor("Start &date:", dtpDailyDate_, panel), 4, 0);
    grid->addWidget(dtpDailyDate_, 4, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(5, 1);
    return panel;
}

// The box for flag index i is stored at boxes[i], so checkedFlags gives it bit i. On screen, the
// boxes start at firstShown and wrap around. Example: weekdays with N = 7 and firstShown 1: shown
// positions 0 to 5 hold indexes 1 to 6, and shown position 6 holds index 0, at row firstRow + 1,
// column 2.
template <std::size_t N>
void TNewTaskWizard::addFlagBoxes(QGridLayout* grid, int firstRow,
                                  const std::array<std::string_view, N>& names,
                                  QCheckBox* (&boxes)[N], std::size_t firstShown, QWidget* panel) {
    for (std::size_t shown = 0; shown < N; ++shown) {
        const std::size_t index = (shown + firstShown) % N;
        auto* box = new QCheckBox(qs(names[index]), panel);
        // Object names are built from the label text: "chk_" followed by the name shown.
        box->setObjectName("chk_" + box->text());
        // Each toggle re-evaluates Next, which receives the checked flags through PageInputs.
        connect(box, &QCheckBox::toggled, this, &TNewTaskWizard::UpdateNextEnabled);
        boxes[index] = box;
        // With four boxes per row, the 7 weekday boxes fill two rows and the 12 month boxes three.
        grid->addWidget(box, firstRow + static_cast<int>(shown / 4), static_cast<int>(shown % 4));
    }
}

QWidget* TNewTaskWizard::buildWeeklyPanel() {
    auto* panel = new QWidget;
    panel->setObjectName("pnlWeekly");
    dtpWeeklyTime_ = picker<QTimeEdit>("dtpWeeklyTime", "Start time", panel);
    se_WeeklyInterval_ = new app::NumberBox(1, 52, 2, panel);
    se_WeeklyInterval_->setObjectName("se_WeeklyInterval");
    se_WeeklyInterval_->setAccessibleName("Every n weeks");
    se_WeeklyInterval_->setValue(1);

    auto* grid = new QGridLayout(panel);
    grid->addWidget(captionFor("Start &time:", dtpWeeklyTime_, panel), 0, 0);
    grid->addWidget(dtpWeeklyTime_, 0, 1, 1, 2);
    auto* every = new QHBoxLayout;
    every->addWidget(new QLabel("Every", panel));
    every->addWidget(se_WeeklyInterval_);
    every->addWidget(new QLabel("weeks", panel));
    every->addStretch();
    grid->addLayout(every, 1, 0, 1, 4);
    grid->addWidget(new QLabel("Select the week day below:", panel), 2, 0, 1, 4);
    // Monday first, as the user reads a week; the flags count from Sunday.
    addFlagBoxes(grid, 3, kWeekdayNames, chk_Weekdays_, 1, panel);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(5, 1);
    return panel;
}

QWidget* TNewTaskWizard::buildMonthlyPanel() {
    auto* panel = new QWidget;
    panel->setObjectName("pnlMonthly");
    dtpMonthlyTime_ = picker<QTimeEdit>("dtpMonthlyTime", "Start time", panel);
    rb_Day_ = new QRadioButton("D&ay", panel);
    rb_Day_->setObjectName("rb_Day");
    rb_Day_->setChecked(true);
    se_MonthDay_ = new app::NumberBox(1, 31, 2, panel);
    se_MonthDay_->setObjectName("se_MonthDay");
    se_MonthDay_->setAccessibleName("Day of the month");
    se_MonthDay_->setValue(1);
    rb_The_ = new QRadioButton("T&he", panel);
    rb_The_->setObjectName("rb_The");
    cb_Week_ = new QComboBox(panel);
    cb_Week_->setObjectName("cb_Week");
    cb_Week_->setAccessibleName("Week of the month");
    for (std::string_view week : kWeekNames) {
        cb_Week_->addItem(qs(week));
    }
    cb_Weekday_ = new QComboBox(panel);
    cb_Weekday_->setObjectName("cb_Weekday");
    cb_Weekday_->setAccessibleName("Day of the week");
    for (std::string_view day : kWeekdayNames) {
        cb_Weekday_->addItem(qs(day));
    }
    // These boxes start disabled to match "Day" being checked. The handler connected next runs
    // only on later toggles.
    cb_Week_->setEnabled(false);
    cb_Weekday_->setEnabled(false);
    // rb_Day_ emits toggled both when it gains the check and when it loses it, so rb_The_ needs no
    // handler of its own.
    connect(rb_Day_, &QRadioButton::toggled, this, [this](bool day) {
        se_MonthDay_->setEnabled(day);
        cb_Week_->setEnabled(!day);
        cb_Weekday_->setEnabled(!day);
    });

    auto* grid = new QGridLayout(panel);
    grid->addWidget(captionFor("Start &time:", dtpMonthlyTime_, panel), 0, 0);
    grid->addWidget(dtpMonthlyTime_, 0, 1, 1, 2);
    grid->addWidget(rb_Day_, 1, 0);
    grid->addWidget(se_MonthDay_, 1, 1);
    grid->addWidget(rb_The_, 2, 0);
    grid->addWidget(cb_Week_, 2, 1);
    grid->addWidget(cb_Weekday_, 2, 2);
    grid->addWidget(new QLabel("of the month(s):", panel), 3, 0, 1, 4);
    // Months are shown in flag order, because firstShown is 0.
    addFlagBoxes(grid, 4, kMonthNames, chk_Months_, 0, panel);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(7, 1);
    return panel;
}

QWidget* TNewTaskWizard::buildAccountPage() {
    auto* page = new QWidget;
    page->setObjectName("tsAccountInfo");
    page->setAccessibleName("Account Info");
    edtAccount_ = lineEdit("edtAccount", page);
    edtPassword1_ = lineEdit("edtPassword1", page);
    edtPassword1_->setEchoMode(QLineEdit::Password);
    edtPassword2_ = lineEdit("edtPassword2", page);
    edtPassword2_->setEchoMode(QLineEdit::Password);
    for (QLineEdit* edit : {edtAccount_, edtPassword1_, edtPassword2_}) {
        connect(edit, &QLineEdit::textChanged, this, &TNewTaskWizard::UpdateNextEnabled);
    }
    auto* grid = new QGridLayout;
    grid->addWidget(captionFor("&User name:", edtAccount_, page), 0, 0);
    grid->addWidget(edtAccount_, 0, 1);
    grid->addWidget(captionFor("&Password:", edtPassword1_, page), 1, 0);
    grid->addWidget(edtPassword1_, 1, 1);
    grid->addWidget(captionFor("&Confirm password:", edtPassword2_, page), 2, 0);
    grid->addWidget(edtPassword2_, 2, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        wrappedLabel("Enter the name and password of a user.  The task will run "
                     "as if it was started by that user.",
                     page));
    layout->addSpacing(8);
    layout->addLayout(grid);
    layout->addStretch();
    return page;
}

QWidget* TNewTaskWizard::buildFinishPage() {
    auto* page = new QWidget;
    page->setObjectName("tsFinish");
    page->setAccessibleName("Finish");
    lblSummaryTaskName_ = new QLabel(page);
    lblSummaryTaskName_->setObjectName("lblSummaryTaskName");
    // The label starts empty; RefreshSummary fills it once a task exists.
    lblSummarySchedule_ = wrappedLabel({}, page);
    lblSummarySchedule_->setObjectName("lblSummarySchedule");
    QFont strong = lblSummaryTaskName_->font();
    strong.setBold(true);
    lblSummaryTaskName_->setFont(strong);
    lblSummarySchedule_->setFont(strong);
    lblAdvanced_ =
        wrappedLabel("Click Advanced to set up additional properties for this task.", page);
    lblAdvanced_->setObjectName("lblAdvanced");
    btnAdvanced_ = new QPushButton("&Advanced...", page);
    btnAdvanced_->setObjectName("btnAdvanced");
    connect(btnAdvanced_, &QPushButton::clicked, this, &TNewTaskWizard::AdvancedClick);
    auto* advancedRow = new QHBoxLayout;
    advancedRow->addWidget(btnAdvanced_);
    advancedRow->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(wrappedLabel("You have successfully scheduled the following task:", page));
    layout->addWidget(lblSummaryTaskName_);
    layout->addSpacing(8);
    layout->addWidget(wrappedLabel("Windows will perform this task:", page));
    layout->addWidget(lblSummarySchedule_);
    layout->addSpacing(8);
    layout->addWidget(wrappedLabel("Click Finish to add this task to your schedule.", page));
    layout->addStretch();
    layout->addWidget(lblAdvanced_);
    layout->addLayout(advancedRow);
    return page;
}

void TNewTaskWizard::showPage(WizardPage page) {
    page_ = page;
    // Expects each WizardPage value to be one more than its page's position in pages_.
    pages_->setCurrentIndex(static_cast<int>(page) - 1);
    // The trigger kind chosen on the schedule page picks the panel. Any kind not listed falls to
    // panel 0, the once panel.
    if (page == WizardPage::wpTriggerDetails) {
        int panel = 0;
        switch (FTriggerType) {
            case ttDaily:
                panel = 1;
                break;
            case ttWeekly:
                panel = 2;
                break;
            case ttMonthlyDate:
            case ttMonthlyDow:
                panel = 3;
                break;
            default:
                break;
        }
        panels_->setCurrentIndex(panel);
    }
}

void TNewTaskWizard::UpdateButtons() {
    // Back is enabled on every page except the start page, and on the last page Next becomes
    // Finish.
    btnBack_->setEnabled(page_ != WizardPage::wpStart);
    btnNext_->setText(page_ == WizardPage::wpFinish ? "&Finish" : "&Next >");
    UpdateNextEnabled();
}

void TNewTaskWizard::UpdateNextEnabled() {
    // Every box is read whatever the page; NextEnabled decides from page_ which values count.
    PageInputs inputs;
    inputs.taskName = edtTaskName_->text().toStdString();
    inputs.sourceDirectory = edtSourceDirectory_->text().toStdString();
    inputs.destinationDirectory = edtDestinationDirectory_->text().toStdString();
    inputs.schedulePosition = lbSchedule_->currentRow();
    inputs.panelKind = FTriggerType;
    inputs.weekdayFlags = checkedFlags(chk_Weekdays_);
    inputs.monthFlags = checkedFlags(chk_Months_);
    inputs.account = edtAccount_->text().toStdString();
    inputs.password = edtPassword1_->text().toStdString();
    inputs.confirmation = edtPassword2_->text().toStdString();
    btnNext_->setEnabled(NextEnabled(page_, inputs));
}

void TNewTaskWizard::ScheduleListClick() {
    // The panel appears only on Vista or later for the at-logon kind. The user box is re-synced
    // because the radio state is kept while the panel is hidden.
    pnlLogonUser_->setVisible(collaborators_.scheduler.RunningVistaOrLater() &&
                              kindFromScheduleList() == ttAtLogon);
    edtLogonUser_->setEnabled(rb_SpecificUser_->isChecked());
    UpdateNextEnabled();
}

void TNewTaskWizard::BrowseClick(QLineEdit* box) {
    // The drive-root rewrite of a picked folder has no counterpart: a picked folder is
    // already an absolute path.
    const std::string title = "Please select folder..";
    const std::string start = box->text().toStdString();
    std::optional<std::string> picked;
    // When a pickFolder collaborator is set, it replaces the Qt folder dialog. A cancelled dialog
    // returns an empty text and leaves the box unchanged.
    if (collaborators_.pickFolder) {
        picked = collaborators_.pickFolder(this, title, start);
    } else {
        QString folder = QFileDialog::getExistingDirectory(this, qs(title), qs(start),
                                                           QFileDialog::ShowDirsOnly);
        if (!folder.isEmpty()) {
            picked = folder.toStdString();
        }
    }
    if (picked) {
        box->setText(qs(*picked));
    }
    UpdateNextEnabled();
}

void TNewTaskWizard::OptionsClick() {
    // The options dialog edits texts_ in place and receives the source box's current text.
    options::ShowTaskOptions(edtSourceDirectory_->text().toStdString(), texts_,
                             collaborators_.prompts, this);
}

void TNewTaskWizard::AdvancedClick() {
    // Until the schedule page has made a task there is nothing to edit.
    if (FTask == nullptr) {
        return;
    }
    try {
        properties::DisplayTaskPages(
            *FTask, this, {properties::TPageType::ptSchedule, properties::TPageType::ptSettings},
            FTask->Name() + " Properties");
        // The summary is refreshed after the property pages close, so it shows any edited
        // triggers.
        RefreshSummary();
    } catch (...) {
        // Any exception is reported, and the wizard stays on the finish page.
        errors_->report(std::current_exception());
    }
}

void TNewTaskWizard::RefreshSummary() {
    if (FTask == nullptr) {
        return;
    }
    lblSummaryTaskName_->setText(edtTaskName_->text());
    // The summary names the kind of the first trigger, or ttUnknown when the task has none.
    TTriggerType first =
        FTask->Triggers().Count() > 0 ? FTask->Triggers().Items(0).TriggerType() : ttUnknown;
    lblSummarySchedule_->setText(qs(SummaryScheduleText(first, FTask->TriggerString())));
}

void TNewTaskWizard::DuplicatePrefill() {
    // The files are found under the duplicate's own name. The suffix is added to the box only
    // after all four are read.
    edtTaskName_->setText(qs(FDuplicate));
    auto files = scripts::TaskFilePaths::of(collaborators_.context.workDirectory, FDuplicate);
    texts_.mmoTaskData = scripts::readTextFile(files.jobFile);
    texts_.mmoIncludeOptions = scripts::readTextFile(files.includeOptionsFile);
    texts_.mmoExcludeOptions = scripts::readTextFile(files.excludeOptionsFile);
    texts_.mmoCopyOptions = scripts::readTextFile(files.copyOptionsFile);
    edtTaskName_->setText(edtTaskName_->text() + qs(kDuplicateSuffix));
    // A line missing from the job text leaves the matching box as it was.
    DuplicateDirectories directories = DirectoriesFromTaskData(texts_.mmoTaskData.lines);
    if (directories.source) {
        edtSourceDirectory_->setText(qs(*directories.source));
    }
    if (directories.destination) {
        edtDestinationDirectory_->setText(qs(*directories.destination));
    }
}

void TNewTaskWizard::warn(const std::string& text, bool question) const {
    // `question` changes only the icon; the only button is OK.
    collaborators_.prompts.show(question ? app::PromptIcon::Question : app::PromptIcon::Warning,
                                collaborators_.context.brand.productName, text,
                                app::PromptButtons::Ok);
}

std::string TNewTaskWizard::taskNameText() const {
    return edtTaskName_->text().toStdString();
}

std::string TNewTaskWizard::scheduledTaskName() const {
    // The scheduler holds the task under the brand's title prefix plus the typed name, while the
    // script files use the name alone.
    return collaborators_.context.brand.titlePrefix + taskNameText();
}

TTriggerType TNewTaskWizard::kindFromScheduleList() const {
    // The same list row gives a different kind when "The" is checked on the monthly panel.
    return TriggerTypeOfPosition(lbSchedule_->currentRow(), rb_The_->isChecked());
}

ScheduleChoice TNewTaskWizard::scheduleChoice() const {
    ScheduleChoice choice;
    choice.kind = FTriggerType;
    // The once panel's pickers are the default. The weekly and monthly panels have no date box, so
    // they keep the once date and use their own time.
    const QTimeEdit* time = dtpOnceTime_;
    const QDateEdit* date = dtpOnceDate_;
    switch (FTriggerType) {
        case ttDaily:
            time = dtpDailyTime_;
            date = dtpDailyDate_;
            break;
        case ttWeekly:
            time = dtpWeeklyTime_;
            break;
        case ttMonthlyDate:
        case ttMonthlyDow:
            time = dtpMonthlyTime_;
            break;
        default:
            break;
    }
    // The time is put on day zero, 1899-12-30, so it becomes a pure fraction: 06:00 gives 0.25.
    // The date is taken at midnight, which gives a whole number of days.
    choice.startTime = toDateTime(QDate(1899, 12, 30), time->time());
    choice.startDate = toDateTime(date->date(), QTime(0, 0));
    // Every panel's values are copied whatever the kind.
    choice.everyDay = rb_EveryDay_->isChecked();
    choice.daysInterval = se_DailyInterval_->value();
    choice.weeksInterval = se_WeeklyInterval_->value();
    choice.weekdayFlags = checkedFlags(chk_Weekdays_);
    choice.monthDay = se_MonthDay_->value();
    choice.whichWeek = cb_Week_->currentIndex();
    choice.weekday = cb_Weekday_->currentIndex();
    choice.monthFlags = checkedFlags(chk_Months_);
    return choice;
}

void TNewTaskWizard::NextClick() {
    // Returns while Next is disabled, so a leave step never runs on input that NextEnabled
    // refused.
    if (!btnNext_->isEnabled()) {
        return;
    }
    if (page_ == WizardPage::wpFinish) {
        // The finish page has no leave step; Finish closes the dialog through accept.
        accept();
        return;
    }
    try {
        // A page with no case below, such as the options page, advances without a check.
        bool advance = true;
        switch (page_) {
            case WizardPage::wpStart:
                advance = leaveStartPage();
                break;
            case WizardPage::wpCustomData:
                advance = leaveCustomDataPage();
                break;
            case WizardPage::wpSchedule:
                advance = leaveSchedulePage();
                break;
            case WizardPage::wpTriggerDetails:
                advance = leaveTriggerDetailsPage();
                break;
            case WizardPage::wpAccount:
                advance = leaveAccountPage();
                break;
            default:
                break;
        }
        if (advance) {
            // NextPage chooses the next page from the current page and the trigger kind.
            showPage(NextPage(page_, FTriggerType));
            RefreshSummary();
        }
    } catch (...) {
        // When a leave step throws, the error is reported and the wizard stays on its page.
        errors_->report(std::current_exception());
    }
    // This runs on every path past the two guards, so the buttons match the page shown.
    UpdateButtons();
}

void TNewTaskWizard::BackClick() {
    if (page_ == WizardPage::wpStart) {
        return;
    }
    // BackStepFrom gives the target page and says whether the wizard's scheduler task must be
    // dropped with the step.
    BackStep step = BackStepFrom(page_, FTriggerType);
    if (step.discardTask) {
        DiscardTask();
    }
    showPage(step.target);
    UpdateButtons();
}

bool TNewTaskWizard::leaveStartPage() {
    std::string name = scripts::trimField(taskNameText());
    // The trimmed name is put back into the box before any check, so the user sees the text that
    // was judged.
    edtTaskName_->setText(qs(name));
    if (name.empty()) {
        // This refusal uses a question icon; the other refusals use a warning icon.
        warn("Please type the task name!", true);
        return false;
    }
    if (auto problem = scripts::taskNameInputProblem(name)) {
        warn(*problem);
        return false;
    }
    const std::string jobFile =
        scripts::TaskFilePaths::of(collaborators_.context.workDirectory, name).jobFile;
    std::error_code ignored;
    // Because an error code is passed, a failing check counts as "no file" and does not throw.
    bool jobFileExists = std::filesystem::exists(jobFile, ignored);
    std::vector<std::string> listed;
    // The scheduler is refreshed and listed only when no job file exists.
    if (!jobFileExists) {
        scheduler::TTaskScheduler& taskScheduler = collaborators_.scheduler;
        taskScheduler.Refresh();
        for (int index = 0; index < taskScheduler.Count(); ++index) {
            listed.push_back(taskScheduler.Items(index).Name());
        }
    }
    // CheckTaskName also receives the title prefix, because the scheduler lists task names with
    // it.
    switch (CheckTaskName(name, jobFileExists, listed, collaborators_.context.brand.titlePrefix)) {
        case TaskNameVerdict::Accepted:
            return true;
        case TaskNameVerdict::Empty:
            warn("Please type the task name!", true);
            return false;
        case TaskNameVerdict::Conflict:
            warn("Task name specified conflicts with an existing task name.");
            return false;
    }
    // Reached only for a verdict outside the three named ones.
    return false;
}

bool TNewTaskWizard::leaveCustomDataPage() {
    scripts::DirectoryCheck check = scripts::checkTaskDirectories(
        edtSourceDirectory_->text().toStdString(), edtDestinationDirectory_->text().toStdString(),
        taskNameText(), scripts::currentHomeDirectory());
    // The boxes receive the trimmed, rule-applied texts even when the check fails.
    edtSourceDirectory_->setText(qs(check.source));
    edtDestinationDirectory_->setText(qs(check.destination));
    if (!check.accepted) {
        warn(check.message);
        return false;
    }
    // The task name is trimmed and tested again here, with a warning icon instead of the start
    // page's question icon.
    std::string name = scripts::trimField(taskNameText());
    edtTaskName_->setText(qs(name));
    if (name.empty()) {
        warn("Please type the task name!");
        return false;
    }
    return true;
}

bool TNewTaskWizard::leaveSchedulePage() {
    // The kind is read from the list each time this page is left, so a changed choice reaches the
    // trigger of a task that was kept.
    FTriggerType = kindFromScheduleList();
    scheduler::TTaskScheduler& taskScheduler = collaborators_.scheduler;
    const bool vista = taskScheduler.RunningVistaOrLater();
    // The task is built only on the first pass. Coming back here with the task kept changes only
    // its trigger.
    if (FTask == nullptr) {
        const std::string name = scheduledTaskName();
        try {
            // A task the scheduler already has under this name is reused with its triggers
            // cleared; otherwise a new one is made.
            FTask = taskScheduler.ActivateTask(name);
            if (FTask != nullptr) {
                FTask->Activate();
                FTask->Triggers().Clear();
            } else {
                FTask = &taskScheduler.CreateNewItem(name);
            }
            // This becomes the task's single trigger, read back below as Items(0).
            FTask->Triggers().Add(FTriggerType);
            // This is the same path that TaskFilePaths gives as commandScript, built from the name
            // without the title prefix.
            const std::string program =
                collaborators_.context.workDirectory + "Scripts/" + taskNameText() + ".cmd";
            if (vista) {
                FTask->SetCurrentAction(1);
                FTask->InsertAction(scheduler::kActionProgram);
            }
            FTask->SetApplicationName(program);
            FTask->SetParameters("");
            // The program directory ends in "/"; the working directory is set without that slash.
            FTask->SetWorkingDirectory(withoutTrailingSlash(collaborators_.programDirectory));
            FTask->SetComment(memComments_->toPlainText().toStdString());
            FTask->SetCreator(edtCreator_->text().toStdString());
        } catch (...) {
            // Pages 1 to 4 hold no wizard task: a half-built one goes again.
            DiscardTask();
            throw;
        }
    }
    if (FTask == nullptr) {
        return false;
    }
    const TDateTime moment = now();
    // Every pass sets the trigger's kind and today's date, whether the task was made now or kept
    // from before.
    scheduler::TTrigger& trigger = FTask->Triggers().Items(0);
    trigger.SetTriggerType(FTriggerType);
    trigger.SetBeginDate(DatePart(moment));
    if (IsEventKind(FTriggerType)) {
        trigger.SetStartTime(TimePart(moment));
        trigger.SetBeginDate(DatePart(moment));
        // A logon user name is set only on Vista or later, for the at-logon kind with Specific
        // User checked. In every other case it is cleared.
        trigger.SetUserName(vista && FTriggerType == ttAtLogon && rb_SpecificUser_->isChecked()
                                ? edtLogonUser_->text().toStdString()
                                : std::string());
        trigger.SetConnectionType(2);
        // The details page, which hands the values over otherwise, is skipped.
        FTask->Triggers().UpdateTriggers();
    }
    return true;
}

bool TNewTaskWizard::leaveTriggerDetailsPage() {
    // Needs FTask, which leaving the schedule page has made.
    FTriggerType = kindFromScheduleList();
    const bool vista = collaborators_.scheduler.RunningVistaOrLater();
    const TDateTime moment = now();
    scheduler::TTriggers& triggers = FTask->Triggers();
    // On Vista or later, each time this page is left the trigger list is rebuilt as one fresh
    // trigger.
    if (vista) {
        triggers.Clear();
        triggers.Add(FTriggerType);
        triggers.Items(0).SetBeginDate(DatePart(moment));
    }
    scheduler::TTrigger& trigger = triggers.Items(0);
    trigger.SetTriggerType(FTriggerType);
    TriggerValues values = BuildTriggerValues(scheduleChoice(), vista, moment);
    trigger.SetStartTime(values.startTime);
    trigger.SetBeginDate(values.beginDate);
    // Details are set only when BuildTriggerValues gives them.
    if (values.details) {
        trigger.SetDetails(*values.details);
    }
    triggers.UpdateTriggers();
    return true;
}

bool TNewTaskWizard::AccountCheckPassed() {
    const std::string name = scripts::trimField(edtAccount_->text().toStdString());
    // The trimmed name is put back into the box before it is checked.
    edtAccount_->setText(qs(name));
    if (name.empty()) {
        warn("The account name is empty!");
        return false;
    }
    if (!collaborators_.accountExists(name)) {
        warn("The account name is invalid!");
        return false;
    }
    const std::string password = edtPassword1_->text().toStdString();
    // With no password, the account is accepted without being tried on the task.
    if (password.empty()) {
        return true;
    }
    try {
        // Sets the account and saves the task, which shows whether the scheduler accepts the
        // password.
        FTask->SetAccountInformation(name, password);
        FTask->Deactivate(true);
    } catch (const std::exception& error) {
        // On refusal, the boxes go back to the current user with empty passwords. The warning
        // starts with the error's own text.
        edtAccount_->setText(qs(currentUser_));
        edtPassword1_->clear();
        edtPassword2_->clear();
        warn(std::string(error.what()) + "The account name or password is invalid!");
        // Activate reloads a generation-1.0 work item from its file; one that was refused
        // before it was ever saved has none, and its unsaved state must stay.
        if (collaborators_.scheduler.RunningVistaOrLater() || !FTask->HasWorkItem()) {
            FTask->Activate();
        }
        return false;
    }
    // After a successful save, the task is activated again for the pages that follow.
    FTask->Activate();
    return true;
}

bool TNewTaskWizard::leaveAccountPage() {
    const std::string name = scripts::trimField(edtAccount_->text().toStdString());
    // An empty name or mismatched passwords keep the user on the page without a warning.
    if (name.empty() || edtPassword1_->text() != edtPassword2_->text()) {
        return false;
    }
    if (!AccountCheckPassed()) {
        return false;
    }
    // The account is set again with the typed password, empty or not.
    FTask->SetAccountInformation(name, edtPassword1_->text().toStdString());
    if (!collaborators_.scheduler.RunningVistaOrLater()) {
        // Before Vista, the run-only-if-logged-on flag is added to the task's existing flags.
        scheduler::TTaskFlags flags = FTask->Flags();
        flags.insert(TTaskFlag::tfRunOnlyIfLoggedOn);
        FTask->SetFlags(flags);
    }
    return true;
}

bool TNewTaskWizard::CompleteTask() {
    if (FTask == nullptr) {
        return false;
    }
    try {
        // The task is saved before the scripts. If saving fails, the error is reported, false is
        // returned and no script is written.
        FTask->Deactivate(true);
    } catch (...) {
        errors_->report(std::current_exception());
        return false;
    }
    try {
        // The directory boxes hold the texts that leaveCustomDataPage accepted and put back.
        scripts::TaskScriptInputs inputs{collaborators_.context.workDirectory,
                                         collaborators_.programDirectory, taskNameText(),
                                         edtSourceDirectory_->text().toStdString(),
                                         edtDestinationDirectory_->text().toStdString()};
        scripts::SaveScriptToFile(inputs, texts_);
    } catch (...) {
        // The task is saved already; files written before the failing one stay.
        errors_->report(std::current_exception());
    }
    // Returns true once the task is saved, even if writing the scripts failed.
    return true;
}

void TNewTaskWizard::DiscardTask() {
    if (FTask == nullptr) {
        return;
    }
    // The name is taken before FTask is cleared. FTask is cleared before the scheduler calls, so
    // the wizard holds no task whatever those calls do.
    const std::string name = FTask->Name();
    FTask = nullptr;
    scheduler::TTaskScheduler& taskScheduler = collaborators_.scheduler;
    // Errors are ignored: a task never saved does not exist in the scheduler, and the
    // wizard closes or goes back in every case.
    try {
        // The scheduler's list is refreshed before the task is deleted by name.
        taskScheduler.Refresh();
    } catch (...) {
    }
    try {
        taskScheduler.DeleteTask(name);
    } catch (...) {
    }
}

}  // namespace zantrel::wizard
