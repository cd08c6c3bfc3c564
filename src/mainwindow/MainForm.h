#pragma once

#include <QMainWindow>

#include "AppContext.h"

class QTimer;

namespace zantrel::app {
class ErrorReporter;
class SettingsFile;
}  // namespace zantrel::app

namespace zantrel::mainwindow {

// The main window: the program's one working surface.
class TMainForm : public QMainWindow {
    Q_OBJECT
  public:
    TMainForm(const app::AppContext& context, const app::SettingsFile& settings,
              const app::ErrorReporter& errors, QWidget* parent = nullptr);

    // Loads the refresh settings into the refresh timer.
    void ReadSettingFile();
    // Turns the refresh timer on or off and sets its period in minutes.
    void ApplyRefreshSettings(bool enabled, int minutes);
    // Opens the settings dialog; on OK applies what it holds to the refresh timer.
    void ShowSettings();

    QTimer* TimerRefresh() const { return timerRefresh_; }
    const app::AppContext& context() const { return context_; }

  private:
    const app::AppContext& context_;
    const app::SettingsFile& settings_;
    const app::ErrorReporter& errors_;
    QTimer* timerRefresh_;
};

}  // namespace zantrel::mainwindow
