#pragma once

#include <QMainWindow>
#include <memory>

#include "AppContext.h"

class QTimer;

namespace zantrel::app {
class ErrorReporter;
class SettingsFile;
}  // namespace zantrel::app
namespace zantrel::scheduler {
class TTaskScheduler;
}

namespace zantrel::mainwindow {

// The main window: the program's one working surface. It owns the scheduler component
// for the whole run.
class TMainForm : public QMainWindow {
    Q_OBJECT
  public:
    // Opens the scheduler, makes the product folder current (newer generation), refreshes
    // the task list and loads the refresh settings. An error in these steps is shown by the
    // default error handler and skips the steps after it; the window still comes up.
    TMainForm(const app::AppContext& context, const app::SettingsFile& settings,
              const app::ErrorReporter& errors,
              std::unique_ptr<scheduler::TTaskScheduler> scheduler, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Rebuilds the task list from the scheduler.
    void TaskSchedulerRefresh();
    // Loads the refresh settings into the refresh timer.
    void ReadSettingFile();
    // Turns the refresh timer on or off and sets its period in minutes.
    void ApplyRefreshSettings(bool enabled, int minutes);
    // Opens the settings dialog; on OK applies what it holds to the refresh timer.
    void ShowSettings();

    scheduler::TTaskScheduler& Scheduler() const { return *scheduler_; }
    QTimer* TimerRefresh() const { return timerRefresh_; }
    const app::AppContext& context() const { return context_; }

  private:
    void createSteps();

    const app::AppContext& context_;
    const app::SettingsFile& settings_;
    const app::ErrorReporter& errors_;
    std::unique_ptr<scheduler::TTaskScheduler> scheduler_;
    QTimer* timerRefresh_;
};

}  // namespace zantrel::mainwindow
