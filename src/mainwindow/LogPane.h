#pragma once

#include <QWidget>
#include <string>

class QAction;
class QToolBar;

namespace zantrel::app {
class PromptService;
}

namespace zantrel::mainwindow {

class LogView;
class LogFindBar;

// The log pane of the main window: shows a task's log from its snapshot and offers
// Clear Log, Save as... and Refresh Log. The main window puts the three actions in its menus
// as they are and enables them while a row with a task is selected (SetActionsEnabled).
class TLogPane : public QWidget {
    Q_OBJECT
  public:
    // `workDirectory` ends in "/" and holds Log/.
    TLogPane(std::string workDirectory, app::PromptService& prompts, QWidget* parent = nullptr);
    ~TLogPane() override;

    // Loads the log of `taskName` into the view: copies Log/<name>.log over
    // Log/<name>.log.tmp and shows that snapshot under the log header line, scrolled to its
    // last line. An empty name or a missing log empties the view; a failed copy leaves the
    // view as it was. Errors while loading are thrown as platform::PlatformError.
    void ShowLog(const std::string& taskName);

    // "Clear Log", "Save as..." and "Refresh Log", disabled until SetActionsEnabled(true).
    QAction* clearLogAction() const { return clearLog_; }
    QAction* saveAsAction() const { return saveAs_; }
    QAction* refreshLogAction() const { return refreshLog_; }
    // Ctrl+F (F3 and Shift+F3 for the next and previous hit).
    QAction* findAction() const { return find_; }
    void SetActionsEnabled(bool enabled);

    // The task whose log is shown (what ShowLog was last given), "" when none.
    const std::string& currentTask() const { return taskName_; }
    LogView* view() const { return view_; }
    LogFindBar* findBar() const { return findBar_; }

  public slots:
    // Asks for confirmation, deletes the log and its snapshot, and empties the view.
    void ClearLog();
    // Asks for a file name and writes the header line and the log to it.
    void SaveAs();
    // ShowLog of the current task.
    void RefreshLog();

  private:
    std::string logPath() const;
    std::string snapshotPath() const;

    std::string workDirectory_;
    app::PromptService& prompts_;
    std::string taskName_;
    QToolBar* toolBar_ = nullptr;
    LogView* view_ = nullptr;
    LogFindBar* findBar_ = nullptr;
    QAction* clearLog_ = nullptr;
    QAction* saveAs_ = nullptr;
    QAction* refreshLog_ = nullptr;
    QAction* find_ = nullptr;
};

}  // namespace zantrel::mainwindow
