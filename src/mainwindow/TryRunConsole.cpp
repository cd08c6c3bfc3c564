/*
 * Runs a task's try-run script in a dialog, showing its merged output as it arrives and a status
 * line when it ends. start resets the state and attaches a progress file, then the process signals
 * feed append and finish. finish reports the result once. Closing or destroying the dialog ends
 * the script's whole process group and removes the progress file.
 */
#include "TryRunConsole.h"

#include <signal.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "TaskProgressWatch.h"

namespace zantrel::mainwindow {

TryRunConsole::TryRunConsole(const QString& taskName, QWidget* parent)
    : QDialog(parent),
      taskName_(taskName),
      process_(new QProcess(this)),
      mmoOutput_(new QPlainTextEdit(this)),
      lblStatus_(new QLabel(this)),
      btnClose_(new QPushButton("Close", this)) {
    setObjectName("TryRunConsole");
    setWindowTitle("Try Run - " + taskName);
    // Closing only hides the dialog, so its owner can still call output and running afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(720, 420);

    mmoOutput_->setObjectName("mmoOutput");
    mmoOutput_->setReadOnly(true);
    mmoOutput_->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoOutput_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    mmoOutput_->setAccessibleName("Output");
    lblStatus_->setObjectName("lblStatus");
    lblStatus_->setText("Running...");
    btnClose_->setObjectName("btnClose");
    btnClose_->setAccessibleName("Close");
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblStatus_, 1);
    buttons->addWidget(btnClose_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mmoOutput_, 1);
    layout->addLayout(buttons);

    process_->setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own, so closing the console can end the engine the script started too.
    process_->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(process_, &QProcess::readyRead, this, [this] { append(process_->readAll()); });
    // The remaining bytes are read before finishing so the last output is not lost. A run ended by
    // a signal reports exit code -1.
    connect(process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        append(process_->readAll());
        finish(status == QProcess::NormalExit
                   ? QStringLiteral("Finished with exit code %1.").arg(exitCode)
                   : QStringLiteral("Ended by a signal."),
               status == QProcess::NormalExit ? exitCode : -1);
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failed start is finished here; other process errors are left to the finished
        // handler.
        if (error == QProcess::FailedToStart) {
            finish("Could not start the script: " + process_->errorString(), -1);
        }
    });
}

TryRunConsole::~TryRunConsole() {
    endProcessGroup();
    removeTryRunProgress(progressFile_);
}

void TryRunConsole::start(const QString& program, const QString& script) {
    // finished_ is reset so the same console can run again. The progress variable is set before
    // start so the child inherits it.
    finished_ = false;
    mmoOutput_->clear();
    lblStatus_->setText("Running...");
    progressFile_ = attachTryRunProgress(*process_, taskName_);
    process_->start(program, {script});
}

bool TryRunConsole::running() const {
    // Once finish has run, the console reports not running whatever state QProcess reports.
    return !finished_ && process_->state() != QProcess::NotRunning;
}

QString TryRunConsole::output() const {
    return mmoOutput_->toPlainText();
}

void TryRunConsole::closeEvent(QCloseEvent* event) {
    endProcessGroup();
    QDialog::closeEvent(event);
}

void TryRunConsole::append(const QByteArray& text) {
    if (text.isEmpty()) {
        return;
    }
    QScrollBar* bar = mmoOutput_->verticalScrollBar();
    // A cursor on the document appends at the end without moving the user's selection. Carriage
    // returns are dropped, so CRLF output shows a single line break.
    QTextCursor cursor(mmoOutput_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromLocal8Bit(text).remove(QLatin1Char('\r')));
    bar->setValue(bar->maximum());
}

void TryRunConsole::finish(const QString& statusText, int exitCode) {
    // Repeat calls do nothing, so scriptFinished is emitted at most once per start.
    if (finished_) {
        return;
    }
    finished_ = true;
    removeTryRunProgress(progressFile_);
    lblStatus_->setText(statusText);
    emit scriptFinished(exitCode);
}

void TryRunConsole::endProcessGroup() {
    if (process_->state() == QProcess::NotRunning) {
        return;
    }
    auto pid = static_cast<pid_t>(process_->processId());
    // The child made itself a group leader, so -pid signals the script and everything it started.
    // SIGTERM gets three seconds, then SIGKILL one more, which can block the dialog for up to four
    // seconds.
    if (pid > 0) {
        ::kill(-pid, SIGTERM);
    }
    if (!process_->waitForFinished(3000)) {
        if (pid > 0) {
            ::kill(-pid, SIGKILL);
        }
        process_->waitForFinished(1000);
    }
}

}  // namespace zantrel::mainwindow
