// Takes a picture of the main window while one task is in the middle of a large mirror:
//   mainwindow_progress_screenshot <file.png>   (run on a real display, e.g. Xvfb)
// The copy is the real engine, slowed down with /IPG, reporting into a temp runtime folder.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTreeView>
#include <fstream>

#include "MainFormWorld.h"
#include "ProgressFolder.h"
#include "TaskListModel.h"

using zantrel::scheduler::TTriggerType;

namespace {

// Keeps the event loop turning for the given time, in slices of at most 20 ms, so repaints and
// progress updates happen while main waits.
void settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir runtime;
    // This is set before the QApplication is built and before progressFolder is asked, so the
    // progress file and whatever watches it use the temporary runtime folder.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName("Zantrel");
    const QString out = argc > 1 ? argv[1] : "progress.png";

    zantrel::testing::MainFormWorld world(true);
    world.addTask("Zantrel - Documents", TTriggerType::ttDaily);
    world.addTask("Zantrel - Photos", TTriggerType::ttWeekly);
    world.addTask("Zantrel - Mail Archive", TTriggerType::ttMonthlyDate);

    // 20 folders of 40 files of 128 KiB each make 800 files, 100 MiB in all, enough that the
    // slowed copy is still running when the picture is taken.
    QTemporaryDir folders;
    const std::string block(128 * 1024, 'p');
    for (int folder = 0; folder < 20; ++folder) {
        const QString path = folders.path() + QString("/Photos/%1").arg(2000 + folder);
        QDir().mkpath(path);
        for (int file = 0; file < 40; ++file) {
            std::ofstream(
                (path + QString("/IMG_%1.jpg").arg(file, 4, 10, QChar('0'))).toStdString())
                << block;
        }
    }
    zantrel::mainwindow::TMainForm& form = world.open();
    form.move(40, 40);
    form.resize(1000, 360);
    form.show();
    settle(500);

    const auto folder = zantrel::progress::progressFolder();
    // The file is named for the task path "\Zantrel\Zantrel - Photos", the second task added
    // above.
    const auto file = zantrel::progress::newProgressFile(*folder, "\\Zantrel\\Zantrel - Photos");
    QProcess copy;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZANTREL_PROGRESS", QString::fromStdString(file));
    copy.setProcessEnvironment(environment);
    copy.start(ZANTREL_BIN_DIR "/Trawlex", {folders.path() + "/Photos", folders.path() + "/Backup",
                                            "/MIR", "/IPG:150", "/NP", "/NFL", "/NDL"});
    // Half way through, or as far as it got in a minute.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        settle(200);
        auto record = zantrel::progress::readProgressFile(file);
        // copied * 5 >= 1600 means at least 320 of the 800 files, two fifths of the tree. If that
        // point is never reached, the loop gives up after 60 s and the picture is taken anyway.
        if (record && record->files.copied * 5 >= 800 * 2) {
            break;
        }
    }
    settle(600);
    // The rectangle is grown by 2 px on each side so the window frame's edge is included.
    const QRect window = form.frameGeometry().adjusted(-2, -2, 2, 2);
    QApplication::primaryScreen()
        ->grabWindow(0, window.x(), window.y(), window.width(), window.height())
        .save(out);
    // The row's tooltip with the details.
    QTreeView* list = form.ListView();
    for (int row = 0; row < form.Tasks().rowCount(); ++row) {
        const QModelIndex status =
            form.Tasks().index(row, zantrel::mainwindow::TaskListModel::Status);
        // The row is matched by the caption "Photos" shown in column 0, not by the scheduled name.
        if (form.Tasks().index(row, 0).data().toString() == "Photos") {
            const QPoint at = list->visualRect(status).center();
            // A synthetic tooltip request at the centre of the Status cell, given in both viewport
            // and global coordinates, makes the tooltip appear without moving the mouse.
            QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list->viewport(), &help);
        }
    }
    settle(800);
    QString tipFile = out;
    // If out contains no ".png", the replace does nothing and the second shot overwrites the
    // first.
    tipFile.replace(".png", "-tooltip.png");
    // The grab is 120 px taller so a tooltip opening below the window is in the picture.
    QApplication::primaryScreen()
        ->grabWindow(0, window.x(), window.y(), window.width(), window.height() + 120)
        .save(tipFile);
    // The copy is stopped and waited for before the progress file is removed and the temporary
    // folders go away.
    copy.kill();
    copy.waitForFinished();
    QFile::remove(QString::fromStdString(file));
    return 0;
}
