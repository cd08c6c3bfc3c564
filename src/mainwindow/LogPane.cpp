/*
 * Builds the log pane: a toolbar with Clear Log, Save as... and Refresh Log, a label shown during
 * long copies, the LogView with its find bar, and Ctrl+F, F3 and Shift+F3 actions that work only
 * inside the pane. ShowLog copies the task's log to a .tmp snapshot and loads it; below
 * backgroundCopyBytes_ this is done on the GUI thread, otherwise startCopy runs a SnapshotCopy on
 * copyWorker_, which posts showPreview, dropPreview and finishCopy back to the GUI thread as
 * queued calls. Each copy carries the value of copyGeneration_ it started with; cancelCopy bumps
 * that value, so queued calls from an abandoned copy do nothing. beforePreview_ keeps what the
 * view showed while a preview is up, so it can be restored.
 */
#include "LogPane.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>
#include <system_error>

#include "LogFile.h"
#include "LogFindBar.h"
#include "LogText.h"
#include "LogView.h"
#include "PlatformError.h"
#include "PromptService.h"

namespace zantrel::mainwindow {

namespace {

QAction* makeAction(QWidget* owner, const char* caption, const char* hint, const char* themeIcon,
                    QStyle::StandardPixmap fallback) {
    auto* action = new QAction(QIcon::fromTheme(themeIcon, owner->style()->standardIcon(fallback)),
                               caption, owner);
    action->setIconText(caption);  // keeps the "..." a tool button would drop
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setEnabled(false);
    return action;
}

}  // namespace

TLogPane::TLogPane(std::string workDirectory, app::PromptService& prompts, QWidget* parent)
    : QWidget(parent), workDirectory_(std::move(workDirectory)), prompts_(prompts) {
    setObjectName("LogPane");
    clearLog_ = makeAction(this, "Clear Log", "Clear the log for this task.", "edit-clear",
                           QStyle::SP_DialogResetButton);
    saveAs_ = makeAction(this, "Save as...", "Save the log for this task", "document-save-as",
                         QStyle::SP_DialogSaveButton);
    refreshLog_ = makeAction(this, "Refresh Log", "Refresh the log for this task.", "view-refresh",
                             QStyle::SP_BrowserReload);
    clearLog_->setObjectName("acClearLog");
    saveAs_->setObjectName("acSaveAs");
    refreshLog_->setObjectName("acRefreshLog");
    connect(clearLog_, &QAction::triggered, this, &TLogPane::ClearLog);
    connect(saveAs_, &QAction::triggered, this, &TLogPane::SaveAs);
    connect(refreshLog_, &QAction::triggered, this, &TLogPane::RefreshLog);

    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName("LogToolBar");
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar_->setIconSize(QSize(16, 16));
    const QList<QAction*> buttons{clearLog_, saveAs_, refreshLog_};
    for (QAction* action : buttons) {
        // Each action but the first gets a separator in front of it.
        if (action != clearLog_) {
            toolBar_->addSeparator();
        }
        toolBar_->addAction(action);
        toolBar_->widgetForAction(action)->setMinimumWidth(85);
    }

    view_ = new LogView(this);
    findBar_ = new LogFindBar(*view_, this);
    findBar_->hide();
    find_ = new QAction(
        QIcon::fromTheme("edit-find", style()->standardIcon(QStyle::SP_FileDialogContentsView)),
        "&Find...", this);
    find_->setObjectName("acFindInLog");
    find_->setShortcut(QKeySequence::Find);
    // Scoped to the pane and its children, so the keys fire only while focus is inside the pane;
    // addActions below attaches all three to the pane so their shortcuts take effect.
    find_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(find_, &QAction::triggered, findBar_, &LogFindBar::open);
    auto* findNext = new QAction("Find &Next", this);
    findNext->setShortcut(Qt::Key_F3);
    findNext->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(findNext, &QAction::triggered, findBar_, &LogFindBar::findNext);
    auto* findPrevious = new QAction("Find &Previous", this);
    findPrevious->setShortcut(Qt::SHIFT | Qt::Key_F3);
    findPrevious->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(findPrevious, &QAction::triggered, findBar_, &LogFindBar::findPrevious);
    addActions({find_, findNext, findPrevious});

    lblCopying_ = new QLabel(this);
    lblCopying_->setObjectName("lblCopying");
    lblCopying_->setContentsMargins(4, 2, 4, 2);
    lblCopying_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(lblCopying_);
    layout->addWidget(view_, 1);
    layout->addWidget(findBar_);
    setMinimumHeight(10);
}

TLogPane::~TLogPane() {
    cancelCopy();
}

QSize TLogPane::sizeHint() const {
    return {QWidget::sizeHint().width(), 150};
}

void TLogPane::SetActionsEnabled(bool enabled) {
    clearLog_->setEnabled(enabled);
    saveAs_->setEnabled(enabled);
    refreshLog_->setEnabled(enabled);
}

std::string TLogPane::logPath() const {
    // With workDirectory "/w/" and task "build" this gives "/w/Log/build.log".
    return workDirectory_ + "Log/" + taskName_ + ".log";
}

std::string TLogPane::snapshotPath() const {
    return logPath() + ".tmp";
}

void TLogPane::ShowLog(const std::string& taskName) {
    // The copy from the previous ShowLog is stopped, and its answers are dropped, before taskName_
    // changes.
    cancelCopy();
    taskName_ = taskName;
    std::error_code error;
    // On failure file_size returns the all-ones value, so a log that exists but whose size cannot
    // be read goes down the background path.
    const std::uint64_t size = taskName_.empty() ? 0 : std::filesystem::file_size(logPath(), error);
    if (taskName_.empty() || (error && !std::filesystem::exists(logPath(), error))) {
        view_->setText(nullptr);
        return;
    }
    // With the default 32 MB threshold, a 10 MB log is copied and loaded right here on the GUI
    // thread.
    if (size < backgroundCopyBytes_) {
        try {
            copyFileOver(logPath(), snapshotPath());
        } catch (const platform::PlatformError&) {
            // A failed copy leaves whatever the view showed before, without a message.
            return;
        }
        load(snapshotPath());
        return;
    }
    // size >> 20 rounds down to whole MB: 40.5 MB shows as 40.
    lblCopying_->setText(QString("Copying the log of %1 MB...").arg(size >> 20));
    lblCopying_->show();
    startCopy();
}

void TLogPane::startCopy() {
    const std::uint64_t generation = ++copyGeneration_;
    // Queues the call on the pane's thread, since everything posted touches widgets.
    const auto post = [this](auto&& call) {
        QMetaObject::invokeMethod(this, std::forward<decltype(call)>(call), Qt::QueuedConnection);
    };
    // The paths, the hook and the preview size are captured when the copy starts, so later calls
    // to ShowLog or to the setters do not change this copy.
    copyWorker_ = std::thread([this, post, generation, log = logPath(), snapshot = snapshotPath(),
                               afterTail = afterTailCopied_, previewBytes = previewBytes_] {
        CopyOutcome outcome = CopyOutcome::Failed;
        std::shared_ptr<const LogFile> file;
        try {
            bool copied = false;
            {
                SnapshotCopy copy(log, snapshot, &copyStop_);
                file = copy.copyTail(previewBytes);
                // A null tail leaves copied false and takes the same plain-copy path as a log that
                // changed.
                if (file) {
                    auto preview = std::make_shared<const LogText>(file, copy.tailStart());
                    post([this, generation, preview] { showPreview(generation, preview); });
                    if (afterTail) {
                        // The hook runs on the worker after the preview is posted and before the
                        // rest is copied.
                        afterTail();
                    }
                    copied = copy.finish();
                }
            }
            outcome = CopyOutcome::Copied;
            if (!copied) {
                // The log was cut or rewritten during the copy: the old view comes back until
                // a plain copy of what it holds now is done.
                file.reset();
                // The preview is dropped before the plain copy starts, so the old view comes back
                // while that copy runs.
                post([this, generation] { dropPreview(generation); });
                copyFileOver(log, snapshot, &copyStop_);
                outcome = CopyOutcome::CopiedAfterChange;
            }
        } catch (const platform::PlatformError&) {
            outcome = CopyOutcome::Failed;
        }
        // Posted on every outcome, including failure, so copyWorker_ is always joined and the
        // label hidden on the GUI thread; file is null unless the outcome is Copied.
        post([this, generation, outcome, file, snapshot] {
            finishCopy(generation, outcome, file, snapshot);
        });
    });
}

void TLogPane::cancelCopy() {
    // Joining blocks the GUI thread until the worker notices copyStop_; copyStop_ is cleared
    // afterwards so the next copy does not start already stopped. copyFinished is emitted only
    // when a worker was actually running.
    ++copyGeneration_;  // an answer still on its way is dropped
    if (copyWorker_.joinable()) {
        copyStop_ = true;
        copyWorker_.join();
        copyStop_ = false;
        lblCopying_->hide();
        if (beforePreview_) {
            view_->restore(std::move(*beforePreview_));
            beforePreview_.reset();
        }
        emit copyFinished();
    }
}

void TLogPane::showPreview(std::uint64_t generation, std::shared_ptr<const LogText> preview) {
    // A preview from an abandoned copy is ignored; the view hands back what it replaced.
    if (generation == copyGeneration_) {
        beforePreview_ = view_->showPreview(std::move(preview));
    }
}

void TLogPane::dropPreview(std::uint64_t generation) {
    if (generation == copyGeneration_ && beforePreview_) {
        view_->restore(std::move(*beforePreview_));
        beforePreview_.reset();
    }
}

void TLogPane::finishCopy(std::uint64_t generation, CopyOutcome outcome,
                          std::shared_ptr<const LogFile> file, const std::string& snapshot) {
    // A stale answer returns before the join, since copyWorker_ may by then hold a newer copy's
    // thread.
    if (generation != copyGeneration_) {
        return;
    }
    // Posting this call is the worker's last step, so the join returns promptly.
    copyWorker_.join();
    lblCopying_->hide();
    if (outcome == CopyOutcome::Copied && beforePreview_) {
        // The preview's bytes are the snapshot's: the view goes on from where the user is.
        beforePreview_.reset();
        view_->continueWith(std::make_shared<const LogText>(std::move(file)));
    } else {
        // A failed copy leaves whatever the view showed before, without a message.
        dropPreview(generation);
        // Failed loads nothing. CopiedAfterChange loads the plain copy here on the GUI thread,
        // where errors while opening it are thrown.
        if (outcome == CopyOutcome::Copied) {
            view_->setText(std::make_shared<const LogText>(std::move(file)));
        } else if (outcome == CopyOutcome::CopiedAfterChange) {
            load(snapshot);
        }
    }
    emit copyFinished();
}

void TLogPane::load(const std::string& snapshot) {
    view_->setText(std::make_shared<LogText>(LogFile::open(snapshot)));
}

void TLogPane::RefreshLog() {
    ShowLog(taskName_);
}

void TLogPane::ClearLog() {
    // Only an explicit No stops here; any other answer goes on to clear the log.
    if (prompts_.show(app::PromptIcon::Question,
                      QApplication::applicationDisplayName().toStdString(),
                      " Are you sure you want to clear the log for this task?",
                      app::PromptButtons::YesNo) == app::PromptAnswer::No) {
        return;
    }
    // The running copy is stopped before its snapshot is deleted.
    cancelCopy();
    if (!taskName_.empty()) {
        // A failure to delete is not reported; the view is emptied all the same.
        std::error_code ignored;
        std::filesystem::remove(logPath(), ignored);
        std::filesystem::remove(snapshotPath(), ignored);
    }
    view_->setText(nullptr);
}

void TLogPane::SaveAs() {
    if (view_->isEmpty()) {
        return;
    }
    // Keep the text being saved even if the view changes while the dialog is open.
    const std::shared_ptr<const LogText> text = view_->text();
    QFileDialog dialog(window(), "Save as...");
    dialog.setObjectName("SaveLogDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog does not ask before a name that already exists is chosen.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters({"Log file(*.LOG)", "Text file(*.txt)", "All file(*)"});
    dialog.setDefaultSuffix("LOG");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    std::shared_ptr<const LogText> saved = text;
    // A nested event loop waits for copyFinished; the queued finishCopy runs inside it, and a busy
    // cursor shows meanwhile.
    if (copying() && view_->isPreview()) {
        // Only the end of the log is in yet: save what the view shows once the copy is done.
        QEventLoop wait;
        connect(this, &TLogPane::copyFinished, &wait, &QEventLoop::quit);
        QApplication::setOverrideCursor(Qt::BusyCursor);
        wait.exec();
        QApplication::restoreOverrideCursor();
        // After the wait the view holds the whole snapshot, or on failure the view it showed
        // before the preview.
        saved = view_->text();
    }
    // Nothing is written while the view is still a preview or holds no text.
    if (saved && !view_->isPreview()) {
        saveLogText(*saved, dialog.selectedFiles().constFirst().toStdString());
    }
}

}  // namespace zantrel::mainwindow
