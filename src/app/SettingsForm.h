#pragma once

#include <QDialog>

class QCheckBox;

namespace zantrel::app {

class ErrorReporter;
class NumberBox;
class SettingsFile;

// The "Settings" dialog: whether and how often the task list refreshes itself.
// OK writes the settings (the dialog stays open when that fails); Cancel writes nothing.
class TfrmSettings : public QDialog {
    Q_OBJECT
  public:
    TfrmSettings(const SettingsFile& settings, const ErrorReporter& errors,
                 QWidget* parent = nullptr);

    bool refreshEnabled() const;
    int refreshMinutes() const;

    void accept() override;

  private:
    const SettingsFile& settings_;
    const ErrorReporter& errors_;
    QCheckBox* chkEvery_;
    NumberBox* seRefresh_;
};

}  // namespace zantrel::app
