#pragma once

#include <QDialog>
#include <vector>

#include "NameListEditor.h"
#include "OptionsEditorModel.h"

class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace zantrel::options {

struct TaskTexts;

// "Task Options": the options editor over the opener's three option texts. It reads them
// each time it is shown (UncheckOptions, then LoadOptions) and writes them back (SaveOptions)
// only through OK or Apply, after every numeric field has passed validation.
class TfrmTaskOptions : public QDialog {
    Q_OBJECT
  public:
    TfrmTaskOptions(const QString& sourcePath, TaskTexts& texts, app::PromptService& prompts,
                    PathChooser& chooser, QWidget* parent = nullptr);

    // The checks of OK and Apply; on a failure it warns, shows the field's page and focuses
    // the field.
    bool verify();
    // The node whose page is shown.
    int currentNode() const;
    void selectNode(int node);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildTree();
    void buildPages();
    void buildButtons();
    void bindControls();
    void loadOptions();
    void resetToDefault();
    bool apply();
    // Shows the model's state in every control; `values` also rewrites fields and lists.
    void refresh(bool values);
    void nodeChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void showFailure(const ValidationFailure& failure);

    TaskTexts& texts_;
    EditorServices services_;
    OptionsEditorModel model_;
    QTreeWidget* tree_;
    QStackedWidget* pages_;
    std::vector<QTreeWidgetItem*> nodes_;
    std::vector<NameListEditor*> lists_;
    bool changingNode_ = false;
};

}  // namespace zantrel::options
