#pragma once

#include <QWidget>
#include <string>

namespace zantrel::app {
class PromptService;
}

namespace zantrel::mainwindow {

// The log pane of the main window: shows a task's log from its snapshot and offers
// Clear Log, Save as... and Refresh Log.
class TLogPane : public QWidget {
    Q_OBJECT
  public:
    // `workDirectory` ends in "/" and holds Log/.
    TLogPane(std::string workDirectory, app::PromptService& prompts, QWidget* parent = nullptr);
    ~TLogPane() override;

    // Loads the log of `taskName` into the view.
    void ShowLog(const std::string& taskName);

  private:
    std::string workDirectory_;
    app::PromptService& prompts_;
};

}  // namespace zantrel::mainwindow
