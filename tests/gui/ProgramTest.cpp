/*
 * Drives the whole desktop program inside one test process. Each test writes a Settings.ini, then
 * runProgram starts with folders under a temporary root, a scheduler service that reports itself
 * running, and a prompt service that records each prompt. A zero-delay timer runs the test's
 * checks once the message loop turns, then closes the main window. main creates the
 * ZantrelApplication that run casts qApp to, so it must exist before QTest::qExec.
 */
#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "MainForm.h"
#include "NumberBox.h"
#include "Program.h"
#include "QueuedPromptService.h"
#include "SchedulerServiceControl.h"
#include "SettingsForm.h"
#include "TTaskScheduler.h"
#include "ZantrelApplication.h"

using namespace zantrel::app;
using zantrel::mainwindow::TMainForm;

namespace {

// Counts windows that get shown.
class ShowCounter : public QObject {
  public:
    int shown = 0;
    // Only top-level windows are counted, and returning false lets every event still reach its
    // target.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            ++shown;
        }
        return false;
    }
};

// The scheduler service is not what these tests are about: it is always there.
class RunningService : public zantrel::scheduler::SchedulerServiceControl {
  public:
    bool serviceRunning() override { return true; }
    bool startService() override { return true; }
};

// Yields the first top-level TMainForm, or nullptr when start-up ended before creating one.
TMainForm* mainForm() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<TMainForm*>(widget)) {
            return form;
        }
    }
    return nullptr;
}

}  // namespace

class ProgramTest : public QObject {
    Q_OBJECT

    QTemporaryDir root_;

    // Folder paths all sit under the temporary root.
    ProgramEnvironment environment() const {
        return {(root_.path() + "/bin").toStdString(),
                (root_.path() + "/data").toStdString(),
                (root_.path() + "/config").toStdString(),
                (root_.path() + "/store").toStdString(),
                std::make_shared<RunningService>(),
                nullptr,
                std::nullopt};
    }
    // The bin folder is created first because the stream does not create folders.
    void writeIni(const std::string& contents) {
        QDir().mkpath(root_.path() + "/bin");
        std::ofstream((root_.path() + "/bin/Settings.ini").toStdString()) << contents;
    }
    // Runs the program; `whileRunning` runs inside the message loop, then the window closes.
    int run(zantrel::testing::QueuedPromptService& prompts,
            const std::function<void(TMainForm*)>& whileRunning = {}) {
        QObject guard;  // drops the pending call when start-up ends without a loop
        // A zero-delay shot fires once the program's message loop runs, so whileRunning sees the
        // finished window.
        QTimer::singleShot(0, &guard, [&] {
            TMainForm* form = mainForm();
            if (form && whileRunning) {
                whileRunning(form);
            }
            if (form) {
                form->close();
            }
        });
        return runProgram(*static_cast<ZantrelApplication*>(qApp), prompts, environment());
    }

  private slots:
    // The first row lacks the [type] key, the second spells its value in lower case, and the third
    // is valid but meets a file where the work folder should go. Each expects one Ok prompt with
    // this text and icon.
    void startUpFailuresEndWithoutAWindow_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::newRow("no key") << "[Settings]\nbRefresh=1\n"
                                << "Read configure file failed!" << int(PromptIcon::Information);
        QTest::newRow("lower case")
            << "[type]\ntype=zn\n"
            << "Error: Read configure file!" << int(PromptIcon::Information);
        QTest::newRow("data folder blocked")
            << "[type]\ntype=ZN\n"
            << "Error: Create work directory(" + root_.path() + "/data/Zantrel)"
            << int(PromptIcon::Error);
    }
    void startUpFailuresEndWithoutAWindow() {
        QFETCH(QString, ini);
        QFETCH(QString, message);
        QFETCH(int, icon);
        writeIni(ini.toStdString());
        // The blocking file is placed for every row and removed after the run, before any check
        // can return early, so later tests can create the folder.
        QDir().mkpath(root_.path() + "/data");
        std::ofstream((root_.path() + "/data/Zantrel").toStdString()) << "blocks the folder";
        ShowCounter counter;
        qApp->installEventFilter(&counter);
        zantrel::testing::QueuedPromptService prompts;
        int exitCode = run(prompts);
        qApp->removeEventFilter(&counter);
        QFile::remove(root_.path() + "/data/Zantrel");
        QCOMPARE(exitCode, 0);
        QCOMPARE(counter.shown, 0);
        QCOMPARE(prompts.prompts().size(), size_t(1));
        QCOMPARE(QString::fromStdString(prompts.prompts()[0].text), message);
        QCOMPARE(int(prompts.prompts()[0].icon), icon);
        QCOMPARE(prompts.prompts()[0].buttons, PromptButtons::Ok);
    }

    // nRefresh is in minutes, so 2 gives an interval of 120000 ms. Start-up also creates the
    // Scripts folder under the data folder.
    void opensTheMainWindowWithTheRefreshTimer() {
        writeIni("[type]\ntype=ZN\n[Settings]\nbRefresh=1\nnRefresh=2\n");
        zantrel::testing::QueuedPromptService prompts;
        QString title;
        QSize size;
        bool timerActive = false;
        int interval = 0;
        std::string folderPath;
        int exitCode = run(prompts, [&](TMainForm* form) {
            title = form->windowTitle();
            size = form->size();
            timerActive = form->TimerRefresh()->isActive();
            interval = form->TimerRefresh()->interval();
            folderPath = form->Scheduler().CurrentFolderPath();
        });
        QCOMPARE(exitCode, 0);
        QVERIFY(prompts.prompts().empty());
        QCOMPARE(title, QString("Zantrel"));
        QCOMPARE(size, QSize(800, 494));
        QVERIFY(timerActive);
        QCOMPARE(interval, 120000);
        QVERIFY(QDir(root_.path() + "/data/Zantrel/Scripts").exists());
        QCOMPARE(folderPath, std::string("\\Zantrel"));
    }

    void zeroMinutesNeverFires() {
        writeIni("[type]\ntype=ZN\n[Settings]\nbRefresh=1\nnRefresh=0\n");
        zantrel::testing::QueuedPromptService prompts;
        // Starting at true makes the check fail if the callback never ran.
        bool timerActive = true;
        run(prompts, [&](TMainForm* form) { timerActive = form->TimerRefresh()->isActive(); });
        QVERIFY(!timerActive);
    }

    void settingsDialogOkSetsTheTimer() {
        writeIni("[type]\ntype=ZN\n");
        zantrel::testing::QueuedPromptService prompts;
        bool timerActive = false;
        int interval = 0;
        run(prompts, [&](TMainForm* form) {
            // Queued before ShowSettings, this shot runs inside the dialog's own loop. It finds
            // the open dialog, sets 3 minutes and accepts, so the interval becomes 180000 ms.
            QTimer::singleShot(0, [] {
                auto* dialog = qobject_cast<TfrmSettings*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialog->findChild<QCheckBox*>("chkEvery")->setChecked(true);
                dialog->findChild<NumberBox*>("seRefresh")->setValue(3);
                dialog->accept();
            });
            form->ShowSettings();
            timerActive = form->TimerRefresh()->isActive();
            interval = form->TimerRefresh()->interval();
        });
        QVERIFY(timerActive);
        QCOMPARE(interval, 180000);
    }

    void anErrorInAnEventHandlerIsShownAndTheProgramCarriesOn() {
        writeIni("[type]\ntype=ZN\n");
        zantrel::testing::QueuedPromptService prompts;
        bool stillOpen = false;
        run(prompts, [&](TMainForm* form) {
            // The exception leaves a timer slot, and qWait turns the loop so that it fires. The
            // program shows it as a single error prompt with a full stop added, and the window
            // stays open.
            QTimer::singleShot(0, form, [] { throw std::runtime_error("Disk full"); });
            QTest::qWait(50);
            stillOpen = form->isVisible();
        });
        QVERIFY(stillOpen);
        QCOMPARE(prompts.prompts().size(), size_t(1));
        QCOMPARE(prompts.prompts()[0].text, std::string("Disk full."));
        QCOMPARE(prompts.prompts()[0].title, std::string("Zantrel"));
        QCOMPARE(prompts.prompts()[0].icon, PromptIcon::Error);
    }
};

int main(int argc, char** argv) {
    ZantrelApplication application(argc, argv);
    ProgramTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ProgramTest.moc"
