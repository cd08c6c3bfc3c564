// The wizard alone against the real scheduler service, script runner and copy engine: the
// files it writes, the task schedctl exports, and a one-time run that copies the source.
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "RunState.h"
#include "TaskFilePaths.h"
#include "TaskStore.h"
#include "TaskWizard.h"
#include "WizardHarness.h"

using namespace zantrel;
using namespace zantrel::wizard;
using zantrel::wizard::testing::readBytes;
using zantrel::wizard::testing::WizardHarness;

namespace {

// Resumes the search just past each inserted text, so a replacement that itself contains the
// searched text is never matched again; for example, turning "/b" into "/b/x" in "/b/b" gives
// "/b/x/b/x" and stops.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

// Each slot under private slots runs as one test case; bin_ holds the build folder given at
// compile time, where the schedctl and schedd programs are started from.
class WizardEndToEndTest : public QObject {
    Q_OBJECT

    const QString bin_ = QStringLiteral(ZANTREL_BIN);

  private slots:
    void finishedTaskIsWrittenRegisteredAndRunByTheService() {
        WizardHarness h(true, {}, bin_.toStdString() + "/");
        const QTemporaryDir& root = h.root;
        const QString runtime = root.path() + "/run";
        QDir().mkpath(runtime);
        // Gives the runtime folder owner-only access, which the XDG base directory rules ask of a
        // runtime directory.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Set before any child process is started, so schedctl and schedd inherit it; it is unset
        // again at the end of the test.
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        const std::string storeRoot = h.store->root();
        const std::string source = (root.path() + "/My Photos").toStdString();
        const std::string destination = (root.path() + "/backup").toStdString();
        std::filesystem::create_directories(source + "/2026");
        std::ofstream(source + "/2026/beach.jpg") << "not really a picture\n";

        // A name with a blank, as users write them.
        h.fillFirstPages("Nightly photos", source, destination);
        QCOMPARE(h.wizard().CurrentPage(), WizardPage::wpSchedule);
        QVERIFY(h.next());  // "One time only"
        // The trigger has minute resolution: the next whole minute at least 8 s ahead.
        QDateTime start = QDateTime::currentDateTime().addSecs(8 + 60);
        start.setTime(QTime(start.time().hour(), start.time().minute()));
        h.child<QTimeEdit>("dtpOnceTime")->setTime(start.time());
        h.child<QDateEdit>("dtpOnceDate")->setDate(start.date());
        QVERIFY(h.next());
        // A zero-delay timer fires only once the event loop runs. That happens inside
        // RunNewTaskWizard below, so the last page change and the final click come while that call
        // is waiting.
        QTimer::singleShot(0, &h.wizard(), [&h] {
            QVERIFY(h.next());
            QTest::mouseClick(h.child<QPushButton>("btnNext"), Qt::LeftButton);
        });
        NewTaskWizardResult result = RunNewTaskWizard(h.wizard());
        QVERIFY(result.finished);
        // A finished run that raised no prompt at all.
        QVERIFY(h.prompts.prompts().empty());

        // The six files, byte for byte, with the temporary and build folders named.
        auto files = scripts::TaskFilePaths::of(h.context.workDirectory, "Nightly photos");
        const std::pair<const char*, std::string> expected[] = {
            {"job.rcj", files.jobFile},
            {"include.rcj", files.includeOptionsFile},
            {"exclude.rcj", files.excludeOptionsFile},
            {"copy.rcj", files.copyOptionsFile},
            {"command.cmd", files.commandScript},
            {"tryrun.cmd", files.tryRunScript}};
        // With the variable set, each fixture is overwritten with the current output, and continue
        // skips the comparison.
        const bool update = qEnvironmentVariableIsSet("ZANTREL_UPDATE_FIXTURES");
        for (const auto& [name, path] : expected) {
            std::string actual = readBytes(path);
            // The placeholders stand for the machine-specific build and temporary paths, so the
            // stored fixtures compare equal on any machine.
            replaceAll(actual, bin_.toStdString(), "@BIN@");
            replaceAll(actual, root.path().toStdString(), "@ROOT@");
            const std::string fixture = std::string(ZANTREL_FIXTURE_DIR) + "/" + name;
            if (update) {
                std::ofstream(fixture, std::ios::binary) << actual;
                continue;
            }
            QCOMPARE(actual, readBytes(fixture));
        }

        // What the scheduler holds, as schedctl exports it.
        QProcess schedctl;
        // The escaped backslashes give the task path \Zantrel\Zantrel - Nightly photos: folder
        // Zantrel, task Zantrel - Nightly photos.
        schedctl.start(bin_ + "/schedctl", {"--root", QString::fromStdString(storeRoot), "export",
                                            "\\Zantrel\\Zantrel - Nightly photos"});
        QVERIFY(schedctl.waitForFinished(30000));
        const QString xml = QString::fromUtf8(schedctl.readAllStandardOutput());
        // On failure, stderr is printed.
        QVERIFY2(schedctl.exitCode() == 0, qPrintable(schedctl.readAllStandardError()));
        QVERIFY2(xml.contains("<TimeTrigger>"), qPrintable(xml));
        // Because the seconds were cut to zero above, the expected boundary always ends in :00.
        QVERIFY2(xml.contains("<StartBoundary>" + start.toString("yyyy-MM-ddTHH:mm:ss")),
                 qPrintable(xml));
        QVERIFY2(
            xml.contains("<Command>" + QString::fromStdString(files.commandScript) + "</Command>"),
            qPrintable(xml));
        QVERIFY2(xml.contains("<WorkingDirectory>" + bin_ + "</WorkingDirectory>"),
                 qPrintable(xml));

        // The real service fires the trigger; the script starts the engine, which copies.
        QProcess schedd;
        // The service's stderr goes straight to the test output, while its stdout is kept and
        // never read.
        schedd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        schedd.start(bin_ + "/schedd", {"--root", QString::fromStdString(storeRoot)});
        QVERIFY(schedd.waitForStarted(30000));
        const std::string copied = destination + "/2026/beach.jpg";
        // The trigger is at most 68 s away, so 150 s leaves room for the service to start and for
        // the copy to finish.
        QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(copied), 150000);
        QTRY_COMPARE_WITH_TIMEOUT(readBytes(copied), std::string("not really a picture\n"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(readBytes(files.logFile).find("beach.jpg") != std::string::npos,
                                 30000);
        // The script ends after its wait with the engine's last code, 1: files were copied.
        const std::string stateKey =
            taskservice::TaskStore::definitionStateKey({"Zantrel"}, "Zantrel - Nightly photos");
        // The state is read again on every poll; the test passes only once the run has left
        // Running and recorded 1 as its result.
        QTRY_VERIFY_WITH_TIMEOUT(
            h.store->readState(stateKey).status != taskservice::RunStatus::Running &&
                h.store->readState(stateKey).lastResult == 1,
            60000);
        // The service is stopped and its exit is awaited, so no scheduler outlives the test.
        schedd.terminate();
        QVERIFY(schedd.waitForFinished(30000));
        qunsetenv("XDG_RUNTIME_DIR");
    }
};

QTEST_MAIN(WizardEndToEndTest)
#include "WizardEndToEndTest.moc"
