// Takes the help pages' pictures of the main window on five sample tasks:
//   mainwindow_screenshots <folder>   (run on a real display, e.g. Xvfb)
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "InitialTaskTexts.h"
#include "MainFormWorld.h"
#include "TaskJobFile.h"
#include "TaskListModel.h"
#include "TaskScriptInputs.h"
#include "TryRunConsole.h"

using zantrel::scheduler::TTriggerType;

namespace {

// Spins the event loop for at least the given time, in slices of up to 20 ms, so that layout,
// repaints and queued signals land before a picture is taken; it returns only once the time has
// passed, even when no events are waiting.
void settle(int milliseconds = 300) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// Grabs a rectangle of the whole desktop (window id 0) rather than one widget, so popups and
// window frames outside the widget come out too; the file extension picks the image format.
void shoot(const QString& file, const QRect& area) {
    settle();
    QApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(file);
}

// Triggers `command` and takes a picture of the modal dialog it opens, then cancels it.
void shootDialog(QWidget& form, const char* command, const QString& file) {
    // The timer starts before the command is triggered because a dialog run modally keeps
    // trigger() from returning until it closes; the timer still ticks in that nested loop, and on
    // the first tick that finds a modal QDialog it stops, shoots and rejects it, which lets
    // trigger() return.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&poll, file] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            poll.stop();
            shoot(file, dialog->frameGeometry());
            dialog->reject();
        }
    });
    poll.start();
    form.findChild<QAction*>(command)->trigger();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName("Zantrel");
    // The output folder is the first argument, else the current directory; mkpath creates any
    // missing parents and does nothing if the folder exists.
    const QString out = argc > 1 ? argv[1] : ".";
    QDir().mkpath(out);

    // Five tasks, one for each trigger kind, so the list shows a varied schedule column.
    zantrel::testing::MainFormWorld world(true);
    world.addTask("Zantrel - Documents", TTriggerType::ttDaily);
    world.addTask("Zantrel - Photos", TTriggerType::ttWeekly);
    world.addTask("Zantrel - Mail Archive", TTriggerType::ttMonthlyDate);
    world.addTask("Zantrel - Projects", TTriggerType::ttAtLogon);
    world.addTask("Zantrel - Music", TTriggerType::ttOnce);

    // A temporary source tree with files at two depths and an empty backup folder, removed when
    // `folders` goes out of scope at the end of main.
    QTemporaryDir folders;
    QDir().mkpath(folders.path() + "/source/2026");
    QDir().mkpath(folders.path() + "/backup");
    for (const char* name : {"report.odt", "budget.ods", "2026/notes.txt", "2026/plan.md"}) {
        std::ofstream((folders.path() + "/source/" + name).toStdString()) << name;
    }
    zantrel::scripts::TaskScriptInputs inputs{world.work, ZANTREL_BIN_DIR "/", "Documents",
                                              (folders.path() + "/source/").toStdString(),
                                              (folders.path() + "/backup/").toStdString()};
    auto texts = zantrel::options::InitialTaskTexts();
    // Writes the scripts of the "Documents" task so the Try Run below has a job to run.
    zantrel::scripts::SaveScriptToFile(inputs, texts);

    zantrel::mainwindow::TMainForm& form = world.open();
    form.SetCommandRunner(ZANTREL_BIN_DIR "/cmdrun");
    form.move(40, 40);
    form.show();
    settle(800);
    // Two pixels of margin on every side keep the frame edge in each main-window picture.
    const QRect window = form.frameGeometry().adjusted(-2, -2, 2, 2);

    // A Try Run first: its console, and then the engine's report in the log pane.
    form.findChild<QAction*>("acTestRun")->trigger();
    auto* console = form.TryRunConsoleOf("Documents");
    console->move(120, 160);
    QElapsedTimer waited;
    waited.start();
    // Waits for the try-run to end, at most 60 seconds, so the console shows its finished output.
    while (console->running() && waited.elapsed() < 60000) {
        settle(100);
    }
    // Without a window manager there is no frame: the console alone, nothing behind it.
    shoot(out + "/tryrun-console.png", console->frameGeometry());
    console->close();
    settle(500);
    shoot(out + "/main-details.png", window);

    QTreeView* list = form.ListView();
    // The first row's rectangle; its center is used both to build the menu and, mapped to global
    // coordinates, to place it.
    QRect row = list->visualRect(form.Tasks().index(0, 0));
    QMenu* rowMenu = form.ContextMenuAt(row.center());
    rowMenu->popup(list->viewport()->mapToGlobal(row.center()));
    // Window and menu are joined because the menu can reach past the window's edge.
    shoot(out + "/menu-row.png", window.united(rowMenu->geometry()).adjusted(0, 0, 4, 4));
    rowMenu->hide();
    // A point 20 pixels above the viewport's bottom, below the five rows, to get the empty-area
    // menu.
    QPoint empty(200, list->viewport()->height() - 20);
    QMenu* emptyMenu = form.ContextMenuAt(empty);
    emptyMenu->popup(list->viewport()->mapToGlobal(empty));
    shoot(out + "/menu-empty.png", window.united(emptyMenu->geometry()).adjusted(0, 0, 4, 4));
    emptyMenu->hide();
    // Puts the selection back on the first row before each dialog command, since the steps before
    // may have moved it.
    form.SelectRow(0);

    // The wizard and the properties dialog as the window opens them, each closed by Cancel.
    shootDialog(form, "acNew", out + "/wizard-start.png");
    form.SelectRow(0);
    shootDialog(form, "acProperties", out + "/properties.png");
    form.SelectRow(0);

    // Each view mode is shot in turn; the last trigger leaves the window in the details view
    // again.
    form.findChild<QAction*>("acLargeIcons")->trigger();
    shoot(out + "/main-large-icons.png", window);
    form.findChild<QAction*>("acSmallIcons")->trigger();
    shoot(out + "/main-small-icons.png", window);
    form.findChild<QAction*>("acList")->trigger();
    shoot(out + "/main-list.png", window);
    form.findChild<QAction*>("acDetails")->trigger();

    return 0;
}
