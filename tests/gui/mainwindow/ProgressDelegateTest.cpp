/*
 * Exercises the task-list progress display end to end: installTaskProgress puts a ProgressDelegate
 * on a QTreeView and a TaskProgressWatch on the progress folder. The test drives it only by
 * writing, rewriting and removing a progress file, then waits for the delegate's cellOf, the tray
 * tooltip and the ended callback to follow. A second test checks that a try run gets its own
 * progress file through the environment and that removeTryRunProgress cleans it up. init points
 * XDG_RUNTIME_DIR at runtime_ before each test, so every progress file stays under the temporary
 * folder.
 */
#include <unistd.h>

#include <QProcess>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "AtomicFile.h"
#include "ProgressDelegate.h"
#include "ProgressFolder.h"
#include "TaskProgressWatch.h"

namespace zantrel::mainwindow {

// The Status cell of a task list under a temp XDG_RUNTIME_DIR, fed by recorded runs.
class ProgressDelegateTest : public QObject {
    Q_OBJECT

  private:
    // Column index of the Status cell, used both to fill the model and to tell installTaskProgress
    // where progress is shown.
    static constexpr int kStatus = 4;

    // A run half way through: 50 of 100 MiB and 50 of 100 files in a minute.
    static progress::ProgressRecord recordedRun(progress::ProgressPhase phase) {
        // Worked numbers: a file total of 100 with 30 copied and 20 skipped gives 50 done; a byte
        // total of 100 MiB with 40 plus 10 done gives 50 MiB. At 50% after 60 000 ms, the test
        // expects the remaining estimate to equal the elapsed time, 1:00.
        progress::ProgressRecord record;
        record.pid = ::getpid();
        record.elapsedMs = 60'000;
        record.phase = phase;
        record.files = {100, 30, 20, 0, 0, 0};
        record.bytes = {100ull << 20, 40ull << 20, 10ull << 20, 0, 0, 0};
        record.current = "/home/ann/Photos/img 001.jpg";
        return record;
    }

    static void write(const std::string& file, const progress::ProgressRecord& record) {
        platform::writeFileAtomically(file, progress::formatProgressRecord(record));
    }

    QTemporaryDir runtime_;

  private slots:
    void init() { qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8()); }
    void cleanup() { qunsetenv("XDG_RUNTIME_DIR"); }

    void statusCellShowsShareAndEstimateOfARecordedRun() {
        // Row 0 ("Mirror") has no status text, while row 1 ("Other") shows "Ready" and must stay
        // free of progress details throughout.
        QStandardItemModel model(2, 6);
        model.setItem(0, 0, new QStandardItem("Mirror"));
        model.setItem(1, 0, new QStandardItem("Other"));
        model.setItem(1, kStatus, new QStandardItem("Ready"));
        QTreeView view;
        view.setModel(&model);
        view.resize(900, 200);
        std::vector<int> ended;
        // Maps a row to the single task name in its column 0. The file for task path
        // "\Zantrel\Mirror" is expected to land on the row for which this returns "Mirror".
        auto namesOf = [&model](const QModelIndex& index) {
            return std::vector<std::string>{
                model.index(index.row(), 0).data().toString().toStdString()};
        };
        QSystemTrayIcon tray;
        tray.setToolTip("Zantrel");
        TaskProgressWatch* watch = installTaskProgress(&view, kStatus, namesOf, &tray,
                                                       [&](int row) { ended.push_back(row); });
        QVERIFY(!watch->folder().isEmpty());
        auto* delegate = qobject_cast<ProgressDelegate*>(view.itemDelegate());
        QVERIFY(delegate != nullptr);
        const QModelIndex mirror = model.index(0, kStatus);
        QVERIFY(!delegate->cellOf(mirror));

        const auto file =
            progress::newProgressFile(*progress::progressFolder(), "\\Zantrel\\Mirror");
        write(file, recordedRun(progress::ProgressPhase::Scanning));
        // The watch reacts asynchronously, so each change is polled for up to 10 s rather than
        // checked at once.
        QTRY_VERIFY_WITH_TIMEOUT(delegate->cellOf(mirror).has_value(), 10000);
        auto cell = *delegate->cellOf(mirror);
        QCOMPARE(cell.percent, 50);
        // A Scanning record shows the share with a leading tilde and the phase in brackets; a
        // Copying record drops both.
        QCOMPARE(cell.text, QString("~50%, 1:00 left (scanning)"));
        // Every cell of the row carries the details; other rows none.
        QVERIFY(delegate->cellOf(model.index(0, 1)).has_value());
        QVERIFY(!delegate->cellOf(model.index(1, kStatus)));

        // Rewritten (renamed over) once every folder is listed: no longer an estimate.
        write(file, recordedRun(progress::ProgressPhase::Copying));
        QTRY_COMPARE_WITH_TIMEOUT(delegate->cellOf(mirror)->text, QString("50%, 1:00 left"), 10000);
        cell = *delegate->cellOf(mirror);
        QVERIFY2(cell.toolTip.contains("Files: 50 of 100 done (30 copied, 20 skipped, 0 failed)"),
                 qPrintable(cell.toolTip));
        QVERIFY2(cell.toolTip.contains("Current file: /home/ann/Photos/img 001.jpg"),
                 qPrintable(cell.toolTip));
        QCOMPARE(tray.toolTip(), QString("Zantrel\nMirror: copying, 50%, 1:00 left"));

        // The bar paints where the status text would be.
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage shot = view.viewport()->grab().toImage();
        const QRect rect = view.visualRect(mirror);
        QVERIFY(rect.isValid());
        // With the bar half full, a pixel near the left edge of the cell and one near its right
        // edge differ in colour.
        QVERIFY(shot.pixelColor(rect.left() + 4, rect.center().y()) !=
                shot.pixelColor(rect.right() - 4, rect.center().y()));

        // The run ends: its row is rebuilt and the cell paints as before.
        QVERIFY(ended.empty());
        // Removing the file ends the run: the callback gets row 0, the details disappear and the
        // tray tooltip falls back to its own text.
        QFile::remove(QString::fromStdString(file));
        QTRY_COMPARE_WITH_TIMEOUT(ended, std::vector<int>{0}, 10000);
        QVERIFY(!delegate->cellOf(mirror));
        QCOMPARE(tray.toolTip(), QString("Zantrel"));
    }

    void tryRunGivesTheScriptItsOwnProgressFile() {
        QProcess process;
        // The returned path lies in zantrel-progress under the runtime folder and starts with the
        // task name.
        QString file = attachTryRunProgress(process, "Mirror");
        QVERIFY(file.startsWith(runtime_.path() + "/zantrel-progress/Mirror."));
        process.start("/bin/sh", {"-c", "echo \"$ZANTREL_PROGRESS\"; touch \"$ZANTREL_PROGRESS\""});
        QVERIFY(process.waitForFinished(30000));
        // The shell prints and then creates $ZANTREL_PROGRESS, so matching output proves the
        // variable carried exactly this path.
        QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed(), file);
        QVERIFY(QFile::exists(file));
        // removeTryRunProgress deletes the file and empties the QString passed to it, leaving no
        // files in the folder.
        removeTryRunProgress(file);
        QVERIFY(file.isEmpty());
        QCOMPARE(QDir(runtime_.path() + "/zantrel-progress").entryList(QDir::Files).size(), 0);
    }
};

}  // namespace zantrel::mainwindow

QTEST_MAIN(zantrel::mainwindow::ProgressDelegateTest)
#include "ProgressDelegateTest.moc"
