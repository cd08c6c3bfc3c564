#pragma once

#include <QDialog>
#include <QProcess>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zantrel::mainwindow {

// The console of one Try Run: runs `cmdrun <script>` as a child process and shows its output
// as it arrives. It stays open with the exit code when the script ends; closing it while the
// script runs ends the script with everything it started.
class TryRunConsole : public QDialog {
    Q_OBJECT
  public:
    TryRunConsole(const QString& taskName, QWidget* parent = nullptr);
    ~TryRunConsole() override;

    // Starts `program script`; answers at once.
    void start(const QString& program, const QString& script);
    bool running() const;
    QString output() const;
    const QString& taskName() const { return taskName_; }

  signals:
    // The script ended (or could not be started).
    void scriptFinished(int exitCode);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void append(const QByteArray& text);
    void finish(const QString& statusText, int exitCode);
    void endProcessGroup();

    QString taskName_;
    QProcess* process_;
    QPlainTextEdit* mmoOutput_;
    QLabel* lblStatus_;
    QPushButton* btnClose_;
    bool finished_ = false;
    QString progressFile_;  // the engine's progress during the run
};

}  // namespace zantrel::mainwindow
