// Times the log view on an engine log: snapshot copy, first screen of the end, whole index,
// find near the start and memory growth; and, as the naive peer, QPlainTextEdit::setPlainText.
//   logview_bench generate <file> <megabytes>    writes an engine-style log
//   logview_bench view <work dir> <task> [word]  times the log pane (word: find it)
//   logview_bench plain <file>                   times QPlainTextEdit on the same log
//   logview_bench show <work dir> <task> [word]  shows the pane until closed (screenshots)
//   logview_bench password | about               shows the small dialogs (screenshots)
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "About.h"
#include "AccountMan.h"
#include "BrandRecord.h"
#include "LogFile.h"
#include "LogFindBar.h"
#include "LogIndex.h"
#include "LogPane.h"
#include "LogText.h"
#include "LogView.h"
#include "PromptService.h"

using namespace zantrel::mainwindow;

namespace {

// Answers Yes to every prompt, so no dialog can stop a timed run.
class AnswerYes : public zantrel::app::PromptService {
  public:
    zantrel::app::PromptAnswer show(zantrel::app::PromptIcon, const std::string&,
                                    const std::string&, zantrel::app::PromptButtons) override {
        return zantrel::app::PromptAnswer::Yes;
    }
};

// Resident set size in kB (VmRSS of /proc/self/status).
long residentKb() {
    // Reads one key per line and skips the rest of that line, up to 4 KiB. The value is in kB as
    // the file reports it, and the result is -1 when no VmRSS line exists.
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

const char* const kRule =
    "-------------------------------------------------------------------------------";

// One run of the engine in its report format: header, one line per folder and file, summary.
std::string engineRun(long run, int folders, int filesPerFolder) {
    std::string text = std::string("\n") + kRule +
                       "\n   Trawlex  ::  folder replication for Linux\n" + kRule + "\n\n";
    // The run number goes into the start seconds here and into every path below, so consecutive
    // runs differ.
    text += "  Started : Sunday, December 13, 2026 02:00:" + std::to_string(run % 60) + "\n";
    text += "   Source : /srv/data/projects/\n     Dest : /mnt/backup/projects/\n\n";
    text +=
        "    Files : *.*\n\n  Options : /MIR /V /FP /NP /LOG+:/var/lib/zantrel/Log/Nightly.log"
        " /R:1 /W:1 /COPY:DAT\n\n" +
        std::string(kRule) + "\n\n";
    for (int folder = 0; folder < folders; ++folder) {
        const std::string path = "/srv/data/projects/run" + std::to_string(run) + "/folder" +
                                 std::to_string(folder) + "/";
        text += "\t                  " + std::to_string(filesPerFolder) + "\t" + path + "\n";
        for (int file = 0; file < filesPerFolder; ++file) {
            // Every seventh file (0, 7, 14, ...) is listed as new and the rest as unchanged; sizes
            // rise by 37 per file from 1000.
            const char* kind = (file % 7 == 0) ? "    New File    " : "    same        ";
            text += std::string("\t") + kind + "\t" + std::string(10, ' ') +
                    std::to_string(1000 + file * 37) + "\t" + path + "report_" +
                    std::to_string(file) + ".txt\n";
        }
    }
    // The summary block is the same fixed text for every run, whatever the folder and file counts.
    text += "\n" + std::string(kRule) +
            "\n\n               Total    Copied   Skipped  Mismatch    FAILED    Extras\n"
            "    Dirs :        40         0        40         0         0         0\n"
            "   Files :      2000       286      1714         0         0         0\n"
            "   Bytes :    74.9 m    10.7 m    64.2 m         0         0         0\n"
            "   Times :   0:00:03   0:00:01                       0:00:00   0:00:00\n\n"
            "   Ended : Sunday, December 13, 2026 02:00:04\n\n";
    return text;
}

// Appends whole runs of 40 folders × 50 files until at least `megabytes` MiB are written, so the
// file overshoots by less than one run. Returns 1 when the stream has failed.
int generate(const std::string& path, long megabytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const long target = megabytes << 20;
    long written = 0;
    for (long run = 1; written < target; ++run) {
        const std::string text = engineRun(run, 40, 50);
        out << text;
        written += static_cast<long>(text.size());
    }
    return out ? 0 : 1;
}

double seconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Opens the find bar of `pane` and searches for `word` from the caret (the end).
void startFind(TLogPane& pane, const std::string& word) {
    pane.findAction()->trigger();
    // Relies on the find bar's line edit having the object name edtFind.
    pane.findChild<QLineEdit*>("edtFind")->setText(QString::fromStdString(word));
    pane.findBar()->findNext();
}

// Measures several things in one pass: how long ShowLog blocks, when the end first appears, and
// when the copy and then the index finish, along with RSS growth. It then times the bare view on
// the same snapshot and, optionally, a find.
int timeView(const std::string& workDirectory, const std::string& task, const std::string& word) {
    AnswerYes prompts;
    TLogPane pane(workDirectory, prompts);
    pane.resize(1000, 400);
    pane.show();
    // Waiting for exposure keeps window creation out of every timing.
    if (!QTest::qWaitForWindowExposed(&pane)) {
        return 1;
    }
    const long before = residentKb();

    QElapsedTimer timer;
    double firstScreen = -1;
    // The end of the log is on screen as soon as the view first gets a text (of a big log,
    // the end copied first), painted there and then.
    QObject::connect(pane.view(), &LogView::textChanged, &pane, [&] {
        if (firstScreen < 0 && !pane.view()->isEmpty()) {
            pane.view()->viewport()->repaint();
            firstScreen = seconds(timer);
        }
    });
    timer.start();
    pane.ShowLog(task);
    const double blocked = seconds(timer);  // the window waits only this long
    // Each pass waits at most 50 ms for events, so the copy's progress reaches the pane and the
    // loop rechecks often.
    while (pane.copying()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    const double loaded = seconds(timer);
    while (!pane.view()->indexComplete()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    const double indexed = seconds(timer);
    const long after = residentKb();
    std::printf("ShowLog call (window busy): %.3f s\n", blocked);
    std::printf("first screen of the end: %.3f s\nsnapshot copy done:     %.3f s\n", firstScreen,
                loaded);
    std::printf("whole index ready:      %.3f s (%llu lines)\n", indexed,
                static_cast<unsigned long long>(pane.view()->index()->lineCount()));
    // Subtracts the two VmRSS readings in kB and divides by 1024 to give MB.
    std::printf("RSS growth:             %.1f MB\n", static_cast<double>(after - before) / 1024);
    {
        // The view alone on the snapshot now on disk: what the copy costs is the difference.
        LogView view;
        view.resize(1000, 400);
        view.show();
        const long viewBefore = residentKb();
        QElapsedTimer viewTimer;
        viewTimer.start();
        // The snapshot lies under workDirectory + "Log/", so workDirectory must end in a
        // separator.
        view.setText(
            std::make_shared<LogText>(LogFile::open(workDirectory + "Log/" + task + ".log.tmp")));
        // Painting right after setText makes viewFirst cover both opening the file and drawing the
        // first screen.
        view.viewport()->repaint();
        const double viewFirst = seconds(viewTimer);
        while (!view.indexComplete()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        std::printf(
            "view alone on the snapshot: first screen %.4f s, whole index %.3f s, RSS growth %.1f "
            "MB\n",
            viewFirst, seconds(viewTimer), static_cast<double>(residentKb() - viewBefore) / 1024);
    }
    // The find starts only after the pane's index is complete, so its time excludes index
    // building.
    if (!word.empty()) {
        QElapsedTimer findTimer;
        findTimer.start();
        startFind(pane, word);
        while (pane.findBar()->searching()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        std::printf("find \"%s\" (from the end, wrapping): %.3f s, %s\n", word.c_str(),
                    seconds(findTimer),
                    pane.view()->selectedText().isEmpty() ? "not found" : "found");
    }
    return 0;
}

// Times the naive path: read the whole file, convert it from UTF-8, call setPlainText, scroll to
// the end and paint. Reading and conversion both count in the time.
int timePlain(const std::string& path) {
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(1000, 400);
    edit.show();
    if (!QTest::qWaitForWindowExposed(&edit)) {
        return 1;
    }
    const long before = residentKb();
    QElapsedTimer timer;
    timer.start();
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    edit.setPlainText(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // Scrolling to the maximum shows the end, the same screen the log view shows first.
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
    edit.viewport()->repaint();
    const double shown = seconds(timer);
    // Releasing the file's bytes before the RSS reading leaves mostly what the editor keeps.
    bytes.clear();
    bytes.shrink_to_fit();
    std::printf("QPlainTextEdit::setPlainText, end shown: %.3f s\nRSS growth: %.1f MB\n", shown,
                static_cast<double>(residentKb() - before) / 1024);
    return 0;
}

// Runs the event loop until the window is closed; unlike timeView, it enables the pane's actions
// first.
int show(const std::string& workDirectory, const std::string& task, const std::string& word) {
    AnswerYes prompts;
    TLogPane pane(workDirectory, prompts);
    pane.setWindowTitle("Log pane");
    pane.SetActionsEnabled(true);
    pane.resize(1000, 420);
    pane.show();
    pane.ShowLog(task);
    if (!word.empty()) {
        startFind(pane, word);
    }
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // generate needs no QApplication, so it runs before one is made; every widget mode below needs
    // one to exist first.
    if (mode == "generate" && argc == 4) {
        return generate(argv[2], std::stol(argv[3]));
    }
    QApplication app(argc, argv);
    if (mode == "view" && argc >= 4) {
        return timeView(argv[2], argv[3], argc > 4 ? argv[4] : "");
    }
    if (mode == "plain" && argc == 3) {
        return timePlain(argv[2]);
    }
    if (mode == "show" && argc >= 4) {
        return show(argv[2], argv[3], argc > 4 ? argv[4] : "");
    }
    if (mode == "password") {
        std::string password;
        return AskPassword(password) ? 0 : 1;
    }
    if (mode == "about") {
        // The brand code "ZN" must be known to findBrand.
        ShowAbout(*zantrel::app::findBrand("ZN"), nullptr);
        return 0;
    }
    // Unknown modes and wrong argument counts end here with status 2.
    std::cerr << "usage: see the top of LogViewBench.cpp\n";
    return 2;
}
