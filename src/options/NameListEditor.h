#pragma once

#include <QWidget>

#include "OptionsEditorModel.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zantrel::app {
class PromptService;
}

namespace zantrel::options {

class PathChooser;

// What the list pages need from the editor besides the option model.
struct EditorServices {
    app::PromptService& prompts;
    PathChooser& chooser;
    QString sourcePath;
};

// One of the three name lists with its entry field and its Add, Delete, Clear (and, for the
// exclude lists, "&Select...") buttons, over the list in the option model.
class NameListEditor : public QWidget {
    Q_OBJECT
  public:
    struct Names {
        const char* list;
        const char* entry;
        const char* add;
        const char* remove;
        const char* clear;
        const char* select;  // null for the include list
    };
    NameListEditor(NameList which, const Names& names, const QString& caption,
                   OptionsEditorModel& model, EditorServices& services, QWidget* parent);

    // Shows the model's list again (after loading or a reset).
    void reload();

  protected:
    // Enter in the entry field adds the entry instead of pressing the dialog's OK.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString entryText() const;
    void setEntryText(const QString& text);
    void addEntry();
    void removeEntry();
    void clearEntries();
    void selectPath();
    void updateButtons();
    bool confirm(const char* question);

    NameList which_;
    OptionsEditorModel& model_;
    EditorServices& services_;
    QListWidget* list_;
    QComboBox* presets_ = nullptr;  // the include list's entry field
    QLineEdit* entry_ = nullptr;    // the exclude lists' entry field
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* clear_;
};

}  // namespace zantrel::options
