/*
 * Exercises TLogPane, which shows a task's log from the Log folder of a working directory through
 * a LogView and keeps a .tmp snapshot copy beside the log. It also offers toolbar actions, Save
 * As, Clear Log and a find bar. init gives each test an empty Log folder and a fresh, shown pane,
 * and cleanup destroys it. Through setBackgroundCopyBytes, setPreviewBytes and setAfterTailCopied,
 * copies can be forced onto a worker thread and held on a semaphore after their tail is shown.
 * Tests can then act while a big log is only previewed and let the copy finish afterwards. Other
 * tests cover scrolling before and after indexing, selection, clipboard copies and the text given
 * to screen readers.
 */
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <semaphore>
#include <sstream>

#include "LogFindBar.h"
#include "LogIndex.h"
#include "LogPane.h"
#include "LogText.h"
#include "LogView.h"
#include "QueuedPromptService.h"

using namespace zantrel::mainwindow;
using zantrel::app::PromptAnswer;

namespace {

// The line the view shows above every log; saved files also start with it.
const std::string kHeader(LogText::kHeaderLine);

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string numberedLines(int count, const std::string& prefix = "line ") {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += prefix + std::to_string(i) + "\r\n";
    }
    return text;
}

}  // namespace

class LogPaneTest : public QObject {
    Q_OBJECT

    QTemporaryDir root_;
    zantrel::testing::QueuedPromptService prompts_;
    std::unique_ptr<TLogPane> pane_;
    // Starts at zero, so each acquire on the copy worker blocks until releaseCopy adds a permit;
    // it is held by pointer so cleanup can swap in a fresh one.
    std::unique_ptr<std::counting_semaphore<1000>> copyGate_ =
        std::make_unique<std::counting_semaphore<1000>>(0);
    // Runs on the copy worker right after it gets its permit, letting a test change files while
    // the copy is held.
    std::function<void()> whileHeld_;

    // Ends in a slash because the paths below are built by plain concatenation.
    std::string workDirectory() const { return root_.path().toStdString() + "/"; }
    std::string logPath(const std::string& task = "Nightly") const {
        return workDirectory() + "Log/" + task + ".log";
    }
    void writeLog(const std::string& content, std::ios::openmode mode = std::ios::trunc) {
        // Binary mode keeps the \r\n bytes exact; pass std::ios::app to append to the current log.
        std::ofstream(logPath(), std::ios::binary | mode) << content;
    }
    LogView* view() const { return pane_->view(); }
    // The lines from the top of the view to its bottom.
    std::vector<std::string> shownLines() const {
        std::vector<std::string> lines;
        const auto& text = view()->text();
        // Walks line starts from the top shown line through the bottom one; npos from
        // nextLineStart ends the walk past the last line.
        for (std::uint64_t start = view()->topLineStart();
             start != LogText::npos && start <= view()->bottomLineStart();
             start = text->nextLineStart(start)) {
            lines.emplace_back(text->line(start));
        }
        return lines;
    }
    std::string lastShownLine() const { return shownLines().back(); }

  private slots:
    void init() {
        // Each test starts with an empty Log folder, so it finds no log or snapshot from an
        // earlier test.
        std::filesystem::remove_all(workDirectory() + "Log");
        std::filesystem::create_directories(workDirectory() + "Log");
        // Replaces prompts_ with a fresh one, dropping prompts recorded by the previous test.
        prompts_ = {};
        pane_ = std::make_unique<TLogPane>(workDirectory(), prompts_);
        pane_->resize(600, 300);
        pane_->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane_.get()));
    }
    void cleanup() {
        whileHeld_ = {};
        copyGate_->release(100);  // a failed check must not leave the copy worker waiting
        pane_.reset();
        // A new gate at zero, made only after the pane is gone, so the next test inherits none of
        // the spare permits released above.
        copyGate_ = std::make_unique<std::counting_semaphore<1000>>(0);
    }

    // Copies of any size go to the worker, show their last `previewBytes` first and wait
    // there until the test lets them go on (releaseCopy), doing `whileHeld` first.
    void holdCopiesAfterTheirTail(std::uint64_t previewBytes) {
        // A threshold of zero sends every copy, however small, to the worker.
        pane_->setBackgroundCopyBytes(0);
        pane_->setPreviewBytes(previewBytes);
        // Called on the copy worker: it blocks on the gate, then runs whileHeld_ if a test set
        // one.
        pane_->setAfterTailCopied([this] {
            copyGate_->acquire();
            if (whileHeld_) {
                whileHeld_();
            }
        });
    }
    // Shows "old run", then refreshes with `content` (ending in "line 3000") held after its
    // tail, which the view shows.
    void previewOverOldRun(const std::string& content) {
        // The first ShowLog copies "old run" under the current settings, before the hold is set
        // up, so only the refresh below is held.
        writeLog("old run\n");
        pane_->ShowLog("Nightly");
        writeLog(content);
        holdCopiesAfterTheirTail(4096);
        pane_->RefreshLog();
        // Retries until the worker has shown the tail as a preview.
        QTRY_VERIFY(view()->isPreview());
        QCOMPARE(lastShownLine(), std::string("line 3000"));
    }
    void releaseCopy(std::function<void()> whileHeld = {}) {
        // Set before the release: the semaphore's release and acquire order this write before the
        // worker reads whileHeld_.
        whileHeld_ = std::move(whileHeld);
        copyGate_->release();
    }

    void toolbarActionsHaveTheirTextsAndStartDisabled() {
        const QList<QAction*> actions{pane_->clearLogAction(), pane_->saveAsAction(),
                                      pane_->refreshLogAction()};
        const QStringList captions{"Clear Log", "Save as...", "Refresh Log"};
        const QStringList hints{"Clear the log for this task.", "Save the log for this task",
                                "Refresh the log for this task."};
        for (int i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions[i]->text(), captions[i]);
            QCOMPARE(actions[i]->iconText(), captions[i]);
            QCOMPARE(actions[i]->toolTip(), hints[i]);
            QVERIFY(!actions[i]->isEnabled());
        }
        // The main window finds them by these names.
        QCOMPARE(pane_->findChild<QAction*>("acClearLog"), pane_->clearLogAction());
        QCOMPARE(pane_->findChild<QAction*>("acSaveAs"), pane_->saveAsAction());
        QCOMPARE(pane_->findChild<QAction*>("acRefreshLog"), pane_->refreshLogAction());
        // The actions start disabled and SetActionsEnabled(true) switches them on.
        pane_->SetActionsEnabled(true);
        QVERIFY(pane_->refreshLogAction()->isEnabled());
        QCOMPARE(view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(pane_->sizeHint().height(), 150);
        QCOMPARE(pane_->minimumHeight(), 10);
        QCOMPARE(view()->objectName(), QString("re_LogFile"));
        QVERIFY(view()->font().fixedPitch() || QFontInfo(view()->font()).fixedPitch());
    }

    // A task with no log file, or no task name, empties the view, and no snapshot is made for the
    // missing log.
    void missingLogOrNoTaskEmptiesTheView() {
        writeLog("run 1\n");
        pane_->ShowLog("Nightly");
        QVERIFY(!view()->isEmpty());
        pane_->ShowLog("Never run");
        QVERIFY(view()->isEmpty());
        QVERIFY(!std::filesystem::exists(logPath("Never run") + ".tmp"));
        pane_->ShowLog("Nightly");
        pane_->ShowLog("");
        QVERIFY(view()->isEmpty());
    }

    // An existing but empty log still shows the header line and gets a .tmp snapshot.
    void emptyLogShowsTheHeaderLineAlone() {
        writeLog("");
        pane_->ShowLog("Nightly");
        QVERIFY(!view()->isEmpty());
        QCOMPARE(shownLines(), std::vector<std::string>{kHeader});
        QVERIFY(std::filesystem::exists(logPath() + ".tmp"));
    }

    void showsTheSnapshotUnderTheHeaderScrolledToTheEnd() {
        // A stale snapshot is written first; ShowLog must replace it with an exact copy of the
        // log.
        std::ofstream(logPath() + ".tmp") << "an older snapshot\n";
        writeLog(numberedLines(5000));
        pane_->ShowLog("Nightly");
        QCOMPARE(readFile(logPath() + ".tmp"), readFile(logPath()));
        QCOMPARE(lastShownLine(), std::string("line 5000"));
        QCOMPARE(view()->text()->line(0), kHeader);
        // Indexing runs apart from the GUI thread, so this waits up to 20 seconds; the 5001 lines
        // are the header plus the 5000 log lines.
        QTRY_VERIFY_WITH_TIMEOUT(view()->indexComplete(), 20000);
        QCOMPARE(view()->index()->lineCount(), 5001u);
        QScrollBar* bar = view()->verticalScrollBar();
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(lastShownLine(), std::string("line 5000"));

        // Scrolling to the top shows the header line first.
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(shownLines().front(), kHeader);
        QCOMPARE(shownLines()[1], std::string("line 1"));
    }

    void scrollingWhileIndexingCountsBytesThenKeepsThePlaceInLines() {
        writeLog(numberedLines(5000));
        pane_->ShowLog("Nightly");
        // Until the view hears from the index on its own thread, the scroll bar counts bytes.
        QVERIFY(!view()->indexComplete());
        QScrollBar* bar = view()->verticalScrollBar();
        const auto& text = view()->text();
        // In byte mode the scroll bar's maximum equals the text size in bytes, and the bar starts
        // at the end.
        QCOMPARE(static_cast<std::uint64_t>(bar->maximum()), text->size());
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(lastShownLine(), std::string("line 5000"));

        // Halfway in bytes, the top becomes the start of the line holding that byte, and one
        // single step down moves exactly one line.
        bar->setValue(bar->maximum() / 2);
        const std::uint64_t middle = view()->topLineStart();
        QCOMPARE(text->lineStartOf(static_cast<std::uint64_t>(bar->maximum() / 2)), middle);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(view()->topLineStart(), text->nextLineStart(middle));
        const std::string top = shownLines().front();

        // After indexing, the same line stays on top while the bar switches to lines: its value
        // becomes that line's number and its maximum is 5001 lines less one page.
        QTRY_VERIFY_WITH_TIMEOUT(view()->indexComplete(), 20000);
        QCOMPARE(shownLines().front(), top);
        QCOMPARE(static_cast<std::uint64_t>(bar->value()),
                 view()->index()->lineOf(view()->topLineStart()));
        QCOMPARE(bar->maximum(), 5001 - bar->pageStep());
        // One step up returns to the middle line, so line steps agree with the byte-mode step
        // taken before.
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(view()->topLineStart(), middle);
    }

    void refreshShowsLinesAddedSinceAndAFailedCopyKeepsTheView() {
        writeLog(numberedLines(10));
        pane_->ShowLog("Nightly");
        // Appends to the shown log; RefreshLog copies it again and shows the new last line.
        writeLog("added later\n", std::ios::app);
        pane_->RefreshLog();
        QCOMPARE(lastShownLine(), std::string("added later"));

        // The snapshot name is taken by a folder that cannot be replaced: the copy fails.
        std::filesystem::remove(logPath() + ".tmp");
        std::filesystem::create_directories(logPath() + ".tmp/busy");
        writeLog("newest run\n", std::ios::app);
        // The failed copy stays silent, with no prompt, and the view keeps "added later" instead
        // of showing "newest run".
        pane_->RefreshLog();
        QCOMPARE(lastShownLine(), std::string("added later"));
        QVERIFY(prompts_.prompts().empty());
    }

    void bigLogsAreCopiedOnAWorkerAndOvertakenCopiesAreDropped() {
        writeLog("old run\n");
        pane_->ShowLog("Nightly");
        // With a zero threshold even this small log goes to the worker: copying() is true straight
        // after RefreshLog, and the view shows the old content until the worker is done.
        pane_->setBackgroundCopyBytes(0);
        writeLog("new run\n", std::ios::app);
        pane_->RefreshLog();
        QVERIFY(pane_->copying());
        QCOMPARE(lastShownLine(), std::string("old run"));
        QTRY_VERIFY(!pane_->copying());
        QCOMPARE(lastShownLine(), std::string("new run"));

        // A copy overtaken by another task's ShowLog never reaches the view.
        std::ofstream(logPath("Other"), std::ios::binary) << "other task\n";
        // The Nightly refresh starts a worker copy, and ShowLog for Other then supersedes it; the
        // 50 ms wait gives a late Nightly result time to arrive and be dropped.
        pane_->RefreshLog();
        pane_->ShowLog("Other");
        QTRY_VERIFY(!pane_->copying());
        QTest::qWait(50);
        QCOMPARE(lastShownLine(), std::string("other task"));

        // A failed copy on the worker leaves the view as it was.
        std::filesystem::remove(logPath("Other") + ".tmp");
        std::filesystem::create_directories(logPath("Other") + ".tmp/busy");
        // Other's snapshot name is blocked by a folder, so the worker's copy fails without a
        // prompt.
        pane_->RefreshLog();
        QTRY_VERIFY(!pane_->copying());
        QCOMPARE(lastShownLine(), std::string("other task"));
        QVERIFY(prompts_.prompts().empty());
    }

    void bigLogShowsItsEndFirstThenGoesOnWithTheSnapshotInPlace() {
        std::string content = numberedLines(3000);
        content.insert(content.find("line 2995"), std::string(500, 'w') + "\r\n");
        previewOverOldRun(content);
        QVERIFY(pane_->copying());
        QVERIFY(view()->horizontalScrollBar()->maximum() > 0);  // the long line can be reached
        // While the copy is held, the snapshot still holds the old run.
        QCOMPARE(readFile(logPath() + ".tmp"), std::string("old run\n"));
        // Only the lines copied so far can be reached; the top is a whole line.
        QTest::keyClick(view(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(view()->topLineStart(), view()->text()->begin());
        const std::string firstShown = shownLines().front();
        QVERIFY(firstShown.rfind("line ", 0) == 0 && firstShown != "line 1");
        // Screen readers, too, read from the first line shown on.
        QAccessibleTextInterface* accessible =
            QAccessible::queryAccessibleInterface(view())->textInterface();
        // Screen reader offsets count from begin(), where the preview starts; offset 0, which lies
        // before it, reads as the first shown line, starting at begin.
        const auto begin = static_cast<int>(view()->text()->begin());
        QCOMPARE(accessible->text(0, begin + 5), QString("line "));
        int start = 0;
        int end = 0;
        QCOMPARE(accessible->textAtOffset(0, QAccessible::LineBoundary, &start, &end),
                 QString::fromStdString(firstShown + "\r\n"));
        QCOMPARE(start, begin);
        // Moves down one line and selects one more, then records scroll, anchor, caret and
        // selection to check that they survive the switch from preview to full snapshot.
        QTest::keyClick(view(), Qt::Key_Down);
        QTest::keyClick(view(), Qt::Key_Down, Qt::ShiftModifier);
        const std::uint64_t top = view()->topLineStart();
        const std::uint64_t anchor = view()->selectionStart();
        const std::uint64_t caret = view()->caretOffset();
        const QString selected = view()->selectedText();

        // Bytes appended while the copy is held do not reach the finished snapshot, which must
        // equal content exactly.
        writeLog("appended while copying\n", std::ios::app);
        releaseCopy();
        QTRY_VERIFY(!pane_->copying());
        QVERIFY(!view()->isPreview());
        QCOMPARE(view()->topLineStart(), top);
        QCOMPARE(view()->selectionStart(), anchor);
        QCOMPARE(view()->caretOffset(), caret);
        QCOMPARE(view()->selectedText(), selected);
        QCOMPARE(readFile(logPath() + ".tmp"), content);
        QTRY_VERIFY(view()->indexComplete());
        QTest::keyClick(view(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(shownLines().front(), kHeader);
        QCOMPARE(shownLines().at(1), std::string("line 1"));
        QVERIFY(prompts_.prompts().empty());
    }

    void bigLogCopyThatFailsOrMeetsAChangedLogGivesTheOldViewBack() {
        // Each case changes the files while the copy is held and names the last line and snapshot
        // expected afterwards; an empty snapshotAfter skips the snapshot check.
        struct Case {
            const char* what;
            std::function<void()> whileHeld;
            std::string lastLineAfter;
            std::string snapshotAfter;
        };
        const std::string content = numberedLines(3000);
        // A blocked snapshot name brings the old run's view back; a log that is cut and rewritten
        // shorter, or rewritten longer with other text, makes the pane show what the log holds
        // now.
        const std::vector<Case> cases{
            {"snapshot cannot be replaced",
             [&] {
                 std::filesystem::remove(logPath() + ".tmp");
                 std::filesystem::create_directories(logPath() + ".tmp/busy");
             },
             "old run", ""},
            {"log cut and begun anew", [&] { writeLog("new run after the cut\n"); },
             "new run after the cut", "new run after the cut\n"},
            {"log rewritten longer", [&] { writeLog(numberedLines(3100, "again ")); }, "again 3100",
             numberedLines(3100, "again ")},
        };
        for (const Case& change : cases) {
            qInfo() << change.what;
            // Removes the previous case's snapshot, including any blocking folder inside it.
            std::filesystem::remove_all(logPath() + ".tmp");
            // Restores the default threshold and drops the hold, so the first ShowLog of "old run"
            // in previewOverOldRun is not held.
            pane_->setBackgroundCopyBytes(TLogPane::kBackgroundCopyBytes);
            pane_->setAfterTailCopied({});
            previewOverOldRun(content);
            releaseCopy(change.whileHeld);
            QTRY_VERIFY(!pane_->copying());
            QVERIFY(!view()->isPreview());
            QCOMPARE(lastShownLine(), change.lastLineAfter);
            if (!change.snapshotAfter.empty()) {
                QCOMPARE(readFile(logPath() + ".tmp"), change.snapshotAfter);
            }
        }
        QVERIFY(prompts_.prompts().empty());
    }

    void anotherTaskWhilePreviewingGivesTheOldViewBackFirst() {
        previewOverOldRun(numberedLines(3000));
        // The other task's copy fails: the view keeps what it showed before the preview.
        std::ofstream(logPath("Other"), std::ios::binary) << "other task\n";
        std::filesystem::create_directories(logPath("Other") + ".tmp/busy");
        // With the default threshold, ShowLog for Other starts no worker copy, so copying() is
        // false at once; the held Nightly copy released just before is abandoned.
        pane_->setBackgroundCopyBytes(TLogPane::kBackgroundCopyBytes);
        releaseCopy();
        pane_->ShowLog("Other");
        QVERIFY(!pane_->copying());
        QVERIFY(!view()->isPreview());
        QCOMPARE(lastShownLine(), std::string("old run"));
        QTest::qWait(50);  // an answer of the abandoned copy still on its way changes nothing
        QCOMPARE(lastShownLine(), std::string("old run"));
    }

    void saveAsDuringTheCopyWritesTheWholeLog() {
        const std::string content = numberedLines(3000);
        writeLog(content);
        holdCopiesAfterTheirTail(4096);
        pane_->ShowLog("Nightly");
        QTRY_VERIFY(view()->isPreview());
        const std::string target = root_.path().toStdString() + "/during-copy.LOG";
        // The timer runs once SaveAs opens its modal file dialog: it picks the target, accepts,
        // then lets the held copy go.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->selectFile(QString::fromStdString(target));
            static_cast<QDialog*>(dialog)->accept();
            releaseCopy();
        });
        pane_->SaveAs();
        // The saved file holds the header, a \n, then the whole log, not just the previewed tail.
        QCOMPARE(readFile(target), kHeader + "\n" + content);
    }

    void clearLogAsksFirstThenRemovesBothFiles() {
        writeLog("run 1\n");
        pane_->ShowLog("Nightly");
        // The queued No answers the confirmation, so both the log and the view stay.
        prompts_.queueAnswer(PromptAnswer::No);
        pane_->ClearLog();
        QCOMPARE(prompts_.prompts().size(), 1u);
        // The expected text begins with a space.
        QCOMPARE(prompts_.prompts()[0].text,
                 std::string(" Are you sure you want to clear the log for this task?"));
        QVERIFY(prompts_.prompts()[0].buttons == zantrel::app::PromptButtons::YesNo);
        QVERIFY(!view()->isEmpty());
        QVERIFY(std::filesystem::exists(logPath()));

        // After Yes, both the log and its snapshot are gone, and a new ShowLog finds nothing to
        // show.
        prompts_.queueAnswer(PromptAnswer::Yes);
        pane_->ClearLog();
        QVERIFY(view()->isEmpty());
        QVERIFY(!std::filesystem::exists(logPath()));
        QVERIFY(!std::filesystem::exists(logPath() + ".tmp"));
        pane_->ShowLog("Nightly");
        QVERIFY(view()->isEmpty());

        // Nothing to delete is no error: the view is emptied all the same.
        prompts_.queueAnswer(PromptAnswer::Yes);
        pane_->ClearLog();
        QVERIFY(view()->isEmpty());
    }

    void saveAsWritesHeaderAndLogWithoutOverwritePrompt() {
        // Bytes outside plain ASCII must be saved unchanged, since the target is compared byte for
        // byte.
        const std::string content = numberedLines(3) + "caf\xc3\xa9 \xff\n";
        writeLog(content);
        pane_->ShowLog("Nightly");
        // Given without a suffix; the dialog's default suffix LOG turns it into saved.LOG, the
        // file written just below.
        const std::string target = root_.path().toStdString() + "/saved";
        std::ofstream(target + ".LOG") << "an older file that is longer than the log itself, "
                                          "so a write that does not truncate shows\n"
                                       << std::string(500, 'x');
        bool sawDialog = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            sawDialog = true;
            QCOMPARE(dialog->nameFilters(),
                     QStringList({"Log file(*.LOG)", "Text file(*.txt)", "All file(*)"}));
            QCOMPARE(dialog->defaultSuffix(), QString("LOG"));
            // Overwrite confirmation is off, so the older saved.LOG is replaced without a second
            // dialog.
            QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            dialog->selectFile(QString::fromStdString(target));
            static_cast<QDialog*>(dialog)->accept();
        });
        pane_->SaveAs();
        QVERIFY(sawDialog);
        // The whole older file is replaced: header, \n, then the log bytes.
        QCOMPARE(readFile(target + ".LOG"), kHeader + "\n" + content);
    }

    void saveAsWithAnEmptyViewOpensNoDialog() {
        bool sawDialog = false;
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                sawDialog = true;
                modal->close();
            }
        });
        // init showed no log, so the view is empty; SaveAs must return without opening a modal
        // dialog, and the 50 ms wait lets the timer look for one.
        pane_->SaveAs();
        QTest::qWait(50);
        QVERIFY(!sawDialog);
    }

    void keyboardAndMouseSelectAndCopy() {
        writeLog("first line\nsecond \xff line\n");
        pane_->ShowLog("Nightly");
        view()->setFocus();
        // Ctrl+Home then Shift+Down selects the header line with its line break, which is copied
        // as \n.
        QTest::keyClick(view(), Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(view(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(kHeader + "\n"));

        // Ctrl+A selects everything, and the byte 0xff appears as U+FFFD.
        QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(view()->selectedText(), QString::fromStdString(kHeader + "\nfirst line\nsecond ") +
                                             QChar(0xfffd) + " line\n");

        // Press at the start of the last line, shift-click after its fourth character.
        const int height = view()->fontMetrics().lineSpacing();
        const qreal width = view()->columnWidth();
        // Ctrl+Home put the header at row 0, so row 2 is the log's second line; the +2 keeps the
        // click inside that row and the +1 lands just past the fourth column.
        const int lastRow = 2;
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, QPoint(1, lastRow * height + 2));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(static_cast<int>(4 * width) + 1, lastRow * height + 2));
        QCOMPARE(view()->selectedText(), QString("seco"));
    }

    void findJumpsToHitsWithF3AndShiftF3() {
        // One hit comes right after the header and another 3000 lines later, in a different letter
        // case.
        writeLog("alpha needle one\n" + numberedLines(3000) + "Needle two\n" + numberedLines(10));
        pane_->ShowLog("Nightly");
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key_F, Qt::ControlModifier);
        auto* edit = pane_->findChild<QLineEdit*>("edtFind");
        QTRY_VERIFY(edit->isVisible() && edit->hasFocus());
        QTest::keyClicks(edit, "needle");
        // Return searches from the caret, which sits at the end, so the search wraps round to the
        // first hit; matching ignores case until Match Case is ticked.
        QTest::keyClick(edit, Qt::Key_Return);
        // From the end the search wraps round to the first hit near the start.
        QTRY_COMPARE(view()->selectedText(), QString("needle"));
        const auto& text = view()->text();
        QCOMPARE(std::string(text->line(text->lineStartOf(view()->caretOffset()))),
                 std::string("alpha needle one"));
        QCOMPARE(shownLines().front(), kHeader);

        // F3 goes forward to "Needle two" and scrolls it into view; Shift+F3 then goes back.
        QTest::keyClick(edit, Qt::Key_F3);
        QTRY_COMPARE(view()->selectedText(), QString("Needle"));
        const std::vector<std::string> shown = shownLines();
        QVERIFY(std::find(shown.begin(), shown.end(), "Needle two") != shown.end());
        QTest::keyClick(edit, Qt::Key_F3, Qt::ShiftModifier);
        QTRY_COMPARE(view()->selectedText(), QString("needle"));

        pane_->findChild<QCheckBox*>("chkMatchCase")->setChecked(true);
        QTest::keyClick(edit, Qt::Key_F3);
        // The find bar searches asynchronously, so this waits until searching() is false before
        // checking the selection.
        QTRY_VERIFY(!pane_->findBar()->searching());
        QCOMPARE(view()->selectedText(), QString("needle"));  // the only exact hit is itself
        edit->setText("no such text");
        QTest::keyClick(edit, Qt::Key_F3);
        // A text with no hit sets the status to Not found.
        QTRY_COMPARE(pane_->findBar()->status(), QString("Not found"));
    }

    void screenReadersReadLinesAroundTheCaretAndAnyRange() {
        writeLog("first line\r\nsecond word here\nlast line\n");
        pane_->ShowLog("Nightly");
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view());
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), QString("Log"));
        QVERIFY(accessible->state().readOnly && accessible->state().multiLine);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        // The header counts as 68 characters plus one for its line break, 69 in all; the log adds
        // 10+2, 16+1 and 9+1, 39 more.
        const int size = 69 + 39;
        QCOMPARE(text->characterCount(), size);
        QCOMPARE(text->text(0, 68), QString::fromStdString(kHeader));
        QCOMPARE(text->text(69, 79), QString("first line"));

        // The caret starts on the last line.
        int start = 0;
        int end = 0;
        QCOMPARE(
            text->textAtOffset(text->cursorPosition(), QAccessible::LineBoundary, &start, &end),
            QString("last line\n"));
        QCOMPARE(end, size);
        // textBeforeOffset at the last line's start gives the line before it and moves start to
        // that line's offset, 69 + 12 = 81.
        QCOMPARE(text->textBeforeOffset(start, QAccessible::LineBoundary, &start, &end),
                 QString("second word here\n"));
        // Offset 81 + 8 falls on the o of "word", so the word boundary returns "word".
        QCOMPARE(text->textAtOffset(start + 8, QAccessible::WordBoundary, &start, &end),
                 QString("word"));
        // From offset 0 in the header, the next line is the first log line with its \r\n.
        QCOMPARE(text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end),
                 QString("first line\r\n"));

        // Selecting 69..74 through the accessibility interface also selects the view's text.
        text->setSelection(0, 69, 74);
        QCOMPARE(view()->selectedText(), QString("first"));
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(std::make_pair(start, end), std::make_pair(69, 74));
        QVERIFY(text->characterRect(69).isValid());
    }

    void invalidUtf8AndAMegabyteLinePaint() {
        // A line of 1 MiB, 1048576 bytes, to check painting when the view is scrolled to its far
        // end.
        const std::string longLine(1 << 20, 'w');
        writeLog("bad \xc0\xaf\xed\xa0\x80 bytes\r\n" + longLine + "\r\nend\r\n");
        pane_->ShowLog("Nightly");
        QTRY_VERIFY_WITH_TIMEOUT(view()->indexComplete(), 20000);
        // Four lines: the header plus the three log lines.
        QCOMPARE(view()->index()->lineCount(), 4u);
        QVERIFY(view()->horizontalScrollBar()->maximum() > 1000);
        view()->horizontalScrollBar()->setValue(view()->horizontalScrollBar()->maximum());
        QVERIFY(!view()->grab().isNull());
        QCOMPARE(decodeUtf8(view()->text()->line(view()->index()->lineStart(1))),
                 QString("bad ") + QString(5, QChar(0xfffd)) + " bytes");
    }
};

QTEST_MAIN(LogPaneTest)
#include "LogPaneTest.moc"
