#include "MainForm.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "SettingsFile.h"
#include "SettingsForm.h"

namespace zantrel::mainwindow {

TMainForm::TMainForm(const app::AppContext& context, const app::SettingsFile& settings,
                     const app::ErrorReporter& errors, QWidget* parent)
    : QMainWindow(parent),
      context_(context),
      settings_(settings),
      errors_(errors),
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
    ReadSettingFile();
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
