/*
 * Builds the Task Options dialog: a navigation tree beside a stack of option pages and a button
 * bar, with every named control bound to an OptionsEditorModel that holds the option set. Controls
 * write into the model as the user edits them, and refresh copies the model back into the
 * controls, with or without their values. Each show started by the program reloads the texts into
 * the model; OK and Apply save the model into the texts. Changing tree nodes first validates the
 * fields and sends the user back when validation fails. Controls are found by object name, so the
 * names the page builders give must match the control tables.
 */
#include "TaskOptionsForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "OptionPages.h"
#include "PageBuilder.h"
#include "PromptService.h"
#include "QtText.h"
#include "SpinField.h"
#include "TaskTexts.h"

namespace zantrel::options {
namespace {

using app::qs;

CalendarDate today() {
    // The local system date, split into the model's calendar fields.
    const QDate date = QDate::currentDate();
    return {date.year(), date.month(), date.day()};
}

// Labels that caption a control follow its enabled state.
void setEnabledWithCaption(QWidget* control, bool enabled) {
    control->setEnabled(enabled);
    // Labels are matched by buddy across the whole window, so a caption placed in another layout
    // still follows its control.
    for (QLabel* label : control->window()->findChildren<QLabel*>()) {
        if (label->buddy() == control) {
            label->setEnabled(enabled);
        }
    }
}

}  // namespace

TfrmTaskOptions::TfrmTaskOptions(const QString& sourcePath, TaskTexts& texts,
                                 app::PromptService& prompts, PathChooser& chooser, QWidget* parent)
    : QDialog(parent), texts_(texts), services_{prompts, chooser, sourcePath} {
    setObjectName("TfrmTaskOptions");
    setWindowTitle("Task Options");
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    tree_ = new QTreeWidget(this);
    pages_ = new QStackedWidget(this);
    body->addWidget(tree_);
    body->addWidget(pages_, 1);
    buildTree();
    buildPages();
    buildButtons();
    // Binding looks controls up by name, so it must follow buildPages; the options themselves are
    // loaded in showEvent, not here.
    bindControls();
    // Fits a 1280x800 screen with room for the desktop's panels.
    setFixedSize(990, 600);
}

void TfrmTaskOptions::buildTree() {
    tree_->setObjectName("trvOptions");
    tree_->setAccessibleName("Options");
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setFixedWidth(370);
    // Tree items are stored in table order, so a node's index in nodes_ is its index in
    // navigationNodes. A parent must come earlier in the table, or nodes_.at throws
    // std::out_of_range.
    for (const NavigationNode& node : navigationNodes()) {
        auto* item = node.parent < 0
                         ? new QTreeWidgetItem(tree_)
                         : new QTreeWidgetItem(nodes_.at(static_cast<size_t>(node.parent)));
        item->setText(0, qs(node.text));
        item->setToolTip(0, qs(node.text));
        nodes_.push_back(item);
    }
    tree_->expandAll();
    // The selection stays visible while the tree has no focus.
    QPalette palette = tree_->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    tree_->setPalette(palette);
    connect(tree_, &QTreeWidget::currentItemChanged, this, &TfrmTaskOptions::nodeChanged);
}

void TfrmTaskOptions::buildPages() {
    const ListFactory lists = [this](NameList which, const NameListEditor::Names& names,
                                     const QString& caption, QWidget* parent) {
        auto* editor = new NameListEditor(which, names, caption, model_, services_, parent);
        // Each list editor is recorded so that refresh(true) can reload it.
        lists_.push_back(editor);
        return editor;
    };
    for (int i = 0; i < kPageCount; ++i) {
        const auto which = static_cast<OptionPage>(i);
        auto* page = new QWidget(pages_);
        page->setObjectName(qs(pageName(which)));
        PageBuilder builder(page);
        // Each builder returns false for pages it does not build, so the first that recognises the
        // page builds it and the retry and logging builder takes the rest. Page i goes in at stack
        // index i, which is the index that pageOfNode results select.
        if (!buildIncludePage(which, builder, lists) && !buildExcludePage(which, builder, lists) &&
            !buildCopyPage(which, builder)) {
            buildRetryAndLoggingPage(which, builder);
        }
        pages_->addWidget(page);
    }
    // /NJH stays on: it has a control, but nothing shows it.
    auto* noJobHeader = findChild<QAbstractButton*>("cb_NJH");
    noJobHeader->hide();
    // Captions of the hidden check box are hidden with it; the model still holds its state, and
    // refresh still sets its check.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->buddy() == noJobHeader) {
            label->hide();
        }
    }
}

void TfrmTaskOptions::buildButtons() {
    auto* bar = new QHBoxLayout;
    auto* reset = new QPushButton("&Reset to Default Option", this);
    reset->setObjectName("btnDefault");
    auto* ok = new QPushButton("&OK", this);
    ok->setObjectName("btnOk");
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("btnCancel");
    auto* applyButton = new QPushButton("&Apply", this);
    applyButton->setObjectName("btnApply");
    for (QPushButton* button : {reset, cancel, applyButton}) {
        // Only OK keeps default behaviour, so Enter in a field presses OK, which saves before
        // closing.
        button->setAutoDefault(false);
    }
    bar->addWidget(reset);
    bar->addStretch(1);
    bar->addWidget(ok);
    bar->addWidget(cancel);
    bar->addWidget(applyButton);
    // The constructor gave the dialog a QVBoxLayout, and the bar is added after the body so it
    // sits under the tree and the pages.
    static_cast<QVBoxLayout*>(layout())->addLayout(bar);

    connect(reset, &QPushButton::clicked, this, &TfrmTaskOptions::resetToDefault);
    connect(ok, &QPushButton::clicked, this, [this] {
        // A failed save keeps the dialog open; apply has already shown the failure.
        if (apply()) {
            accept();
        }
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &TfrmTaskOptions::apply);
}

void TfrmTaskOptions::bindControls() {
    for (const CheckableControl& control : checkableControls()) {
        auto* button = findChild<QAbstractButton*>(qs(control.name));
        const std::string name(control.name);
        // clicked comes only from the user, not from setChecked in refresh, so this handler does
        // not loop. refresh(false) updates the enabled states that depend on this box without
        // rewriting text the user is typing elsewhere.
        connect(button, &QAbstractButton::clicked, this, [this, button, name] {
            model_.setCheckable(name, button->isChecked());
            refresh(false);
        });
    }
    for (const SpinControl& spin : spinControls()) {
        auto* field = findChild<SpinField*>(qs(spin.name));
        // A field whose builder gave no accessible name takes the label from the control table.
        if (field->accessibleName().isEmpty()) {
            field->setAccessibleName(qs(spin.label));
        }
        const std::string name(spin.name);
        connect(field, &SpinField::digitsEdited, this, [this, name](const QString& text) {
            // The text is stored as typed, empty text included, so validation sees an emptied
            // field.
            model_.setSpinText(name, text.toStdString());
        });
    }
    for (const DateControl& control : dateControls()) {
        auto* picker = findChild<QDateEdit*>(qs(control.name));
        auto date = control.date;
        // `date` selects a date in the option set to assign. dateChanged also fires on
        // programmatic changes, which is why refresh blocks the picker's signals while writing a
        // date.
        connect(picker, &QDateEdit::dateChanged, this, [this, date](const QDate& value) {
            date(model_.set) = {value.year(), value.month(), value.day()};
        });
    }
    auto* runHours = findChild<QLineEdit*>(qs(kRunHoursControl));
    connect(runHours, &QLineEdit::textEdited, this,
            [this, runHours] { model_.set.runHours.text = runHours->displayText().toStdString(); });
}

void TfrmTaskOptions::refresh(bool values) {
    for (const CheckableControl& control : checkableControls()) {
        auto* button = findChild<QAbstractButton*>(qs(control.name));
        button->setChecked(control.get(model_.set));
        // The enabled state is looked up in the model by control name and is re-evaluated after
        // every check box click.
        setEnabledWithCaption(button, model_.enabled(control.name));
    }
    for (const SpinControl& spin : spinControls()) {
        auto* field = findChild<SpinField*>(qs(spin.name));
        if (values) {
            // Field text is rewritten only on load and reset, so refresh(false) leaves text being
            // typed untouched.
            field->setDigits(QString::fromStdString(model_.spinText(spin.name)));
        }
        setEnabledWithCaption(field, model_.enabled(spin.name));
    }
    for (const DateControl& control : dateControls()) {
        auto* picker = findChild<QDateEdit*>(qs(control.name));
        if (values) {
            const CalendarDate date = control.date(model_.set);
            QSignalBlocker block(picker);
            picker->setDate(QDate(date.year, date.month, date.day));
        }
        // Date pickers are enabled without their captions, unlike the other controls.
        picker->setEnabled(model_.enabled(control.name));
    }
    auto* runHours = findChild<QLineEdit*>(qs(kRunHoursControl));
    if (values) {
        runHours->setText(QString::fromStdString(model_.set.runHours.text));
    }
    setEnabledWithCaption(runHours, model_.enabled(kRunHoursControl));
    if (values) {
        for (NameListEditor* list : lists_) {
            list->reload();
        }
    }
}

void TfrmTaskOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example when a minimised window is
    // restored; those keep unsaved edits. A show started by the program discards them and rereads
    // the texts, starting on the first node. selectNode runs before loading, so no validation
    // happens on the stale model.
    if (!event->spontaneous()) {
        tree_->expandAll();
        selectNode(0);
        loadOptions();
    }
}

void TfrmTaskOptions::loadOptions() {
    // Today's date is passed so the model can fill the date fields of options the texts leave out.
    model_.load(texts_, today());
    refresh(true);
}

void TfrmTaskOptions::resetToDefault() {
    // Only the model changes here; the texts stay untouched until OK or Apply.
    model_.reset(today());
    refresh(true);
}

bool TfrmTaskOptions::apply() {
    // save reports a failure instead of writing; the texts are written only when it returns none.
    if (auto failure = model_.save(texts_)) {
        showFailure(*failure);
        return false;
    }
    return true;
}

bool TfrmTaskOptions::verify() {
    // Validates the model without writing the texts.
    if (auto failure = model_.validate()) {
        showFailure(*failure);
        return false;
    }
    return true;
}

void TfrmTaskOptions::showFailure(const ValidationFailure& failure) {
    // The warning carries the application display name as its title.
    services_.prompts.show(app::PromptIcon::Warning,
                           QApplication::applicationDisplayName().toStdString(), failure.message,
                           app::PromptButtons::Ok);
    // Nodes that share the field's page count as the field's node.
    if (pageOfNode(currentNode()) != pageOfNode(failure.node)) {
        selectNode(failure.node);
    }
    // When no widget carries the failure's control name, the page still switches, but nothing
    // takes focus.
    if (auto* field = findChild<QWidget*>(QString::fromStdString(failure.control))) {
        field->setFocus(Qt::OtherFocusReason);
    }
}

int TfrmTaskOptions::currentNode() const {
    // A linear search over the stored items; when no item is current, the answer is node 0.
    for (size_t i = 0; i < nodes_.size(); ++i) {
        if (nodes_[i] == tree_->currentItem()) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void TfrmTaskOptions::selectNode(int node) {
    // A selection made by the editor itself is not checked again.
    changingNode_ = true;
    // setCurrentItem emits currentItemChanged synchronously, and nodeChanged ignores that signal
    // while the flag is set, so the page is switched here instead.
    tree_->setCurrentItem(nodes_.at(static_cast<size_t>(node)));
    pages_->setCurrentIndex(static_cast<int>(pageOfNode(node)));
    changingNode_ = false;
}

void TfrmTaskOptions::nodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
    if (changingNode_ || current == nullptr) {
        return;
    }
    // The first selection has no previous node, so nothing is checked then. Any later move leaves
    // its node only when validation passes.
    if (previous != nullptr && !verify()) {
        // The failing field's page is the one shown, so the selection goes back to it.
        changingNode_ = true;
        // The page stack is not switched on this path.
        tree_->setCurrentItem(previous);
        changingNode_ = false;
        return;
    }
    // Nodes that share a page leave the stack where it is.
    pages_->setCurrentIndex(static_cast<int>(pageOfNode(currentNode())));
}

}  // namespace zantrel::options
