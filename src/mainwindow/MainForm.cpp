#include "MainForm.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "ErrorReporter.h"
#include "ProductFolder.h"
#include "SettingsFile.h"
#include "SettingsForm.h"
#include "TTaskScheduler.h"

namespace zantrel::mainwindow {

TMainForm::TMainForm(const app::AppContext& context, const app::SettingsFile& settings,
                     const app::ErrorReporter& errors,
                     std::unique_ptr<scheduler::TTaskScheduler> scheduler, QWidget* parent)
    : QMainWindow(parent),
      context_(context),
      settings_(settings),
      errors_(errors),
      scheduler_(std::move(scheduler)),
      timerRefresh_(new QTimer(this)) {
    setObjectName("MainForm");
    setWindowTitle(QApplication::applicationDisplayName());
    resize(800, 494);
    if (QScreen* screen = QApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    timerRefresh_->setObjectName("TimerRefresh");
    try {
        createSteps();
    } catch (...) {
        errors_.report(std::current_exception());
    }
}

TMainForm::~TMainForm() = default;

void TMainForm::createSteps() {
    scheduler_->SetActive(true);
    if (scheduler_->RunningVistaOrLater() &&
        SelectProductFolder(*scheduler_, context_.productFolderName, errors_)) {
        TaskSchedulerRefresh();
    }
    TaskSchedulerRefresh();
    ReadSettingFile();
}

void TMainForm::TaskSchedulerRefresh() {
    scheduler_->Refresh();
}

void TMainForm::ReadSettingFile() {
    app::RefreshSettings stored = settings_.readRefresh();
    ApplyRefreshSettings(stored.bRefresh == 1, stored.nRefresh);
}

void TMainForm::ApplyRefreshSettings(bool enabled, int minutes) {
    int interval = app::refreshIntervalMs(minutes);
    timerRefresh_->setInterval(interval);
    // An interval of 0 never fires.
    if (enabled && interval > 0) {
        timerRefresh_->start();
    } else {
        timerRefresh_->stop();
    }
}

void TMainForm::ShowSettings() {
    app::TfrmSettings dialog(settings_, errors_, this);
    if (dialog.exec() == QDialog::Accepted) {
        ApplyRefreshSettings(dialog.refreshEnabled(), dialog.refreshMinutes());
    }
}

}  // namespace zantrel::mainwindow
