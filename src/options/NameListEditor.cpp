/*
 * Edits one of the task's name lists, such as include files or excluded folders. The list widget
 * and the model's vector are kept row for row. reload fills the widget from the model; add, delete
 * and clear change the model and then apply the same change to the widget. Entry comes through
 * either an editable preset drop-down or a plain line edit with a Select... button, chosen by
 * whether a select name is given. Refusals and confirmations go through the prompt service, and
 * file or folder picking goes through the path chooser.
 */
#include "NameListEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "PathChooser.h"
#include "PromptService.h"

namespace zantrel::options {
namespace {

// File-type patterns offered in the drop-down when the editor has no Select button.
const char* const kPresets[] = {
    "*.tmp", "*.bak",  "*.txt", "*.doc", "*.psd",  "*.jpg",  "*.jpeg", "*.gif", "*.png", "*.tiff",
    "*.bmp", "*.ico",  "*.pdf", "*.htm", "*.html", "*.mpeg", "*.mp3",  "*.mp4", "*.mid", "*.rm",
    "*.avi", "*.aiff", "*.swf", "*.zip", "*.rar",  "*.ttf",  "*.cab",  "*.iso", "*.reg"};

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* pushButton = new QPushButton(caption, parent);
    pushButton->setObjectName(name);
    // Without auto-default, Enter in the entry does not press a dialog button; the event filter
    // handles it instead.
    pushButton->setAutoDefault(false);
    return pushButton;
}

}  // namespace

QString FileDialogPathChooser::chooseFile(QWidget* parent, const QString& startFolder) {
    const QString file = QFileDialog::getOpenFileName(parent, QString(), startFolder);
    // Returns an empty string when the dialog is cancelled, otherwise the absolute path.
    return file.isEmpty() ? file : QDir(file).absolutePath();
}

QString FileDialogPathChooser::chooseFolder(QWidget* parent, const QString& title,
                                            const QString& startFolder) {
    // A start folder that does not exist is replaced with an empty one, so the dialog opens in its
    // own default place.
    const QString folder = QFileDialog::getExistingDirectory(
        parent, title, QDir(startFolder).exists() ? startFolder : QString(),
        QFileDialog::ShowDirsOnly);
    return folder.isEmpty() ? folder : QDir(folder).absolutePath();
}

NameListEditor::NameListEditor(NameList which, const Names& names, const QString& caption,
                               OptionsEditorModel& model, EditorServices& services, QWidget* parent)
    : QWidget(parent), which_(which), model_(model), services_(services) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(caption, this);
    heading->setWordWrap(true);
    grid->addWidget(heading, 0, 0, 1, 2);

    QWidget* entryField = nullptr;
    if (names.select == nullptr) {
        presets_ = new QComboBox(this);
        presets_->setEditable(true);
        // NoInsert keeps typed text out of the preset list; entries go only to the name list.
        presets_->setInsertPolicy(QComboBox::NoInsert);
        for (const char* preset : kPresets) {
            presets_->addItem(preset);
        }
        // Clears the selection and the text, so the editor starts empty rather than showing
        // "*.tmp".
        presets_->setCurrentIndex(-1);
        presets_->setEditText(QString());
        connect(presets_, &QComboBox::editTextChanged, this, &NameListEditor::updateButtons);
        // Choosing a preset from the drop-down list adds it at once.
        connect(presets_, &QComboBox::textActivated, this, [this](const QString& text) {
            setEntryText(text);
            addEntry();
        });
        entryField = presets_;
    } else {
        entry_ = new QLineEdit(this);
        connect(entry_, &QLineEdit::textChanged, this, &NameListEditor::updateButtons);
        entryField = entry_;
    }
    entryField->setObjectName(names.entry);
    (presets_ != nullptr ? static_cast<QWidget*>(presets_->lineEdit()) : entry_)
        ->installEventFilter(this);
    entryField->setAccessibleName("Name, path or wildcard");
    heading->setBuddy(entryField);
    grid->addWidget(entryField, 1, 0);

    list_ = new QListWidget(this);
    list_->setObjectName(names.list);
    list_->setAccessibleName(caption);
    grid->addWidget(list_, 2, 0);

    add_ = button(names.add, "Add", this);
    remove_ = button(names.remove, "Delete", this);
    clear_ = button(names.clear, "Clear", this);
    grid->addWidget(add_, 1, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(remove_);
    side->addWidget(clear_);
    if (names.select != nullptr) {
        auto* select = button(names.select, "&Select...", this);
        side->addWidget(select);
        connect(select, &QPushButton::clicked, this, &NameListEditor::selectPath);
    }
    side->addStretch(1);
    grid->addLayout(side, 2, 1);

    connect(add_, &QPushButton::clicked, this, &NameListEditor::addEntry);
    connect(remove_, &QPushButton::clicked, this, &NameListEditor::removeEntry);
    connect(clear_, &QPushButton::clicked, this, &NameListEditor::clearEntries);
    connect(list_, &QListWidget::itemSelectionChanged, this, &NameListEditor::updateButtons);
    updateButtons();
}

bool NameListEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter adds the entry, and returning true consumes the key so nothing else reacts to it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            addEntry();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QString NameListEditor::entryText() const {
    return presets_ != nullptr ? presets_->currentText() : entry_->text();
}

void NameListEditor::setEntryText(const QString& text) {
    if (presets_ != nullptr) {
        presets_->setEditText(text);
    } else {
        entry_->setText(text);
    }
}

void NameListEditor::reload() {
    list_->clear();
    for (const std::string& entry : model_.list(which_)) {
        list_->addItem(QString::fromStdString(entry));
    }
    updateButtons();
}

void NameListEditor::addEntry() {
    const QString text = entryText();
    if (text.isEmpty()) {
        return;
    }
    // The model returns a message when it refuses an entry. The text then stays in the field and
    // the widget list is not changed.
    if (auto refusal = model_.add(which_, text.toStdString())) {
        services_.prompts.show(app::PromptIcon::None,
                               QApplication::applicationDisplayName().toStdString(), *refusal,
                               app::PromptButtons::Ok);
        return;
    }
    list_->addItem(text);
    // Selects the new row, which also lets Delete act on it right away.
    list_->setCurrentRow(list_->count() - 1);
    setEntryText(QString());
    updateButtons();
}

bool NameListEditor::confirm(const char* question) {
    // Any answer other than No, not just Yes, counts as agreement.
    return services_.prompts.show(app::PromptIcon::Question,
                                  QApplication::applicationDisplayName().toStdString(), question,
                                  app::PromptButtons::YesNo) != app::PromptAnswer::No;
}

void NameListEditor::removeEntry() {
    const int row = list_->currentRow();
    if (row < 0 || !confirm("Are you sure you want to delete?")) {
        return;
    }
    auto& entries = model_.list(which_);
    // Removes the same row from the model and the widget; this depends on the two being in the
    // same order, which reload and addEntry keep.
    entries.erase(entries.begin() + row);
    delete list_->takeItem(row);
    updateButtons();
}

void NameListEditor::clearEntries() {
    if (list_->count() == 0 || !confirm("Are you sure you want to clear?")) {
        return;
    }
    model_.list(which_).clear();
    list_->clear();
    updateButtons();
}

void NameListEditor::selectPath() {
    // Only the exclude-files list picks a file; every other list picks a folder. Both start in the
    // task's source path.
    const QString path = which_ == NameList::ExcludeFiles
                             ? services_.chooser.chooseFile(window(), services_.sourcePath)
                             : services_.chooser.chooseFolder(window(), "Please select folder..",
                                                              services_.sourcePath);
    if (!path.isEmpty()) {
        setEntryText(path);
        addEntry();
    }
}

void NameListEditor::updateButtons() {
    add_->setEnabled(!entryText().isEmpty());
    // Delete needs both a current row and a selected item, so after the selection is cleared the
    // button is off even if a current row remains.
    remove_->setEnabled(list_->currentRow() >= 0 && !list_->selectedItems().isEmpty());
    clear_->setEnabled(list_->count() > 0);
}

}  // namespace zantrel::options
