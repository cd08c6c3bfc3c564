#pragma once

#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "LogView.h"

class QAction;
class QLabel;
class QToolBar;

namespace zantrel::app {
class PromptService;
}

namespace zantrel::mainwindow {

class LogFindBar;
class LogFile;
class LogText;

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
    // view as it was. Errors while loading are thrown as platform::PlatformError. A log of
    // backgroundCopyBytes or more is copied on a worker thread, so the window never waits for
    // the disk: its last kPreviewBytes are copied first and shown at once (a preview, see
    // LogView::showPreview), the rest follows and the view goes on with the whole snapshot
    // where the user left it. A failed copy gives the old view back; a log cut or rewritten
    // during the copy gives the old view back until a plain copy of it is done.
    void ShowLog(const std::string& taskName);
    // True while a snapshot copy runs on the worker thread.
    bool copying() const { return copyWorker_.joinable(); }
    static constexpr std::uint64_t kBackgroundCopyBytes = 32 << 20;
    static constexpr std::uint64_t kPreviewBytes = 8 << 20;
    void setBackgroundCopyBytes(std::uint64_t bytes) { backgroundCopyBytes_ = bytes; }
    void setPreviewBytes(std::uint64_t bytes) { previewBytes_ = bytes; }
    // Called on the copy worker once the preview is on its way, before the rest is copied
    // (tests hold the copy there).
    void setAfterTailCopied(std::function<void()> hook) { afterTailCopied_ = std::move(hook); }

    // "Clear Log", "Save as..." and "Refresh Log", disabled until SetActionsEnabled(true).
    QAction* clearLogAction() const { return clearLog_; }
    QAction* saveAsAction() const { return saveAs_; }
    QAction* refreshLogAction() const { return refreshLog_; }
    // Ctrl+F (F3 and Shift+F3 for the next and previous hit).
    QAction* findAction() const { return find_; }
    void SetActionsEnabled(bool enabled);
    // 150 pixels high at start; the splitter may take it down to 10.
    QSize sizeHint() const override;

    // The task whose log is shown (what ShowLog was last given), "" when none.
    const std::string& currentTask() const { return taskName_; }
    LogView* view() const { return view_; }
    LogFindBar* findBar() const { return findBar_; }

  signals:
    // A copy on the worker thread ended or was abandoned.
    void copyFinished();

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
    enum class CopyOutcome { Failed, Copied, CopiedAfterChange };
    void startCopy();
    void cancelCopy();
    void showPreview(std::uint64_t generation, std::shared_ptr<const LogText> preview);
    void dropPreview(std::uint64_t generation);
    void finishCopy(std::uint64_t generation, CopyOutcome outcome,
                    std::shared_ptr<const LogFile> file, const std::string& snapshot);
    void load(const std::string& snapshot);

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
    QLabel* lblCopying_ = nullptr;
    std::uint64_t backgroundCopyBytes_ = kBackgroundCopyBytes;
    std::uint64_t previewBytes_ = kPreviewBytes;
    std::thread copyWorker_;
    std::atomic<bool> copyStop_{false};
    std::uint64_t copyGeneration_ = 0;
    std::function<void()> afterTailCopied_;
    // What the view showed before the preview, while a preview is shown.
    std::optional<LogView::Shown> beforePreview_;
};

}  // namespace zantrel::mainwindow
