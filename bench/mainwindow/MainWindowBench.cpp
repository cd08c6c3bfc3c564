// Benchmarks of the main window, each against a peer measured in the same run:
//   mainwindow_bench refresh <tasks> <schedctl>   refresh of a product folder of <tasks> tasks
//                                                 against `schedctl list` of the same store
//   mainwindow_bench idle <tasks> <seconds>       CPU of the window left alone, against a bare
//                                                 window over the same rows
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "MainFormWorld.h"
#include "TaskListModel.h"

using zantrel::scheduler::TTriggerType;

namespace {

// Sorts a copy and takes the element at size/2. For five runs that is index 2, the true median;
// for an even count it is the upper of the two middle values.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// User plus system CPU time of this process, in seconds (fields 14 and 15 of stat).
double cpuSeconds() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // Parsing starts after the last ')' and the space that follows it, because the command name in
    // field 2 may itself contain spaces or ')'. The stream then begins at field 3.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14)
            utime = std::stoull(field);
        if (index == 15)
            stime = std::stoull(field);
    }
    // Converts clock ticks to seconds. For example, utime 150 plus stime 50 at 100 ticks per
    // second gives 2.0 s.
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Counts paints of a widget.
class PaintCounter : public QObject {
  public:
    int paints = 0;
    // Returns false so the paint still reaches the widget; this filter only counts.
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

void fill(zantrel::testing::MainFormWorld& world, int tasks) {
    const TTriggerType kinds[] = {TTriggerType::ttDaily, TTriggerType::ttWeekly,
                                  TTriggerType::ttMonthlyDate, TTriggerType::ttOnce,
                                  TTriggerType::ttAtLogon};
    for (int index = 0; index < tasks; ++index) {
        char name[64];
        std::snprintf(name, sizeof name, "Zantrel - Task %04d", index);
        // Trigger kinds cycle through the five in order; for example, task 7 gets kinds[2], a
        // monthly date trigger.
        world.addTask(name, kinds[index % 5]);
    }
}

// Idles for `seconds` in the event loop; the CPU share of one core it cost.
double idleShare(int seconds) {
    double before = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QApplication::exec();
    // Divides CPU seconds by wall seconds, so 1.0 means one core fully busy. For example, 0.03 s
    // of CPU over 10 s gives 0.003, printed as 0.300%.
    return (cpuSeconds() - before) / (static_cast<double>(wall.elapsed()) / 1000.0);
}

// Compares the medians of five runs of the external list command and five TaskSchedulerRefresh
// calls on the same store.
int refresh(int tasks, const QString& schedctl) {
    zantrel::testing::MainFormWorld world(true);
    fill(world, tasks);
    std::vector<double> listTimes;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        QProcess list;
        list.start(schedctl,
                   {"--root", QString::fromStdString(world.storeRoot()), "list", "\\Zantrel"});
        // Waits up to 60 s, and the timing includes process start-up.
        list.waitForFinished(60000);
        listTimes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        // The first run's output must have one line per task; otherwise the two sides would not be
        // listing the same tasks.
        if (run == 0 && list.readAllStandardOutput().count('\n') != tasks) {
            std::cerr << "schedctl listed a different number of tasks\n";
            return 1;
        }
    }
    auto& form = world.open();
    form.show();
    // Lets the paints from showing the window finish before the counter is installed, so they are
    // not counted.
    QApplication::processEvents();
    PaintCounter counter;
    form.ListView()->viewport()->installEventFilter(&counter);
    std::vector<double> refreshTimes;
    std::vector<int> paints;
    for (int run = 0; run < 5; ++run) {
        counter.paints = 0;
        QElapsedTimer timer;
        timer.start();
        // The refresh is timed as one synchronous call, and the paints counted are those delivered
        // during it.
        form.TaskSchedulerRefresh();
        refreshTimes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        paints.push_back(counter.paints);
        if (form.Tasks().rowCount() != tasks) {
            std::cerr << "the list holds " << form.Tasks().rowCount() << " rows\n";
            return 1;
        }
    }
    const double ours = median(refreshTimes);
    const double peer = median(listTimes);
    std::printf(
        "refresh of %d tasks (median of 5): %.3f s total, %.3f ms per task, "
        "%d repaints while rows arrived\n",
        tasks, ours, ours * 1000 / tasks, *std::min_element(paints.begin(), paints.end()));
    std::printf("schedctl list of the same store (median of 5): %.3f s\n", peer);
    std::printf("ratio refresh / schedctl list: %.2f\n", ours / peer);
    return 0;
}

int idle(int tasks, int seconds) {
    zantrel::testing::MainFormWorld world(true);
    fill(world, tasks);
    double ours = 0;
    {
        auto& form = world.open();
        form.show();
        ours = idleShare(seconds);
        // Destroys the main window so that it uses no CPU while the peer is being measured.
        world.form.reset();
    }
    // The peer: a bare window with a list of the same number of rows.
    QStandardItemModel model(tasks, 6);
    for (int row = 0; row < tasks; ++row) {
        model.setItem(row, 0, new QStandardItem(QString("Task %1").arg(row)));
    }
    QTreeView bare;
    bare.setModel(&model);
    bare.resize(800, 494);
    bare.show();
    double peer = idleShare(seconds);
    std::printf("idle main window with %d tasks for %d s: %.3f%% of one core\n", tasks, seconds,
                ours * 100);
    std::printf("idle bare list window for %d s: %.3f%% of one core\n", seconds, peer * 100);
    std::printf("difference: %.3f percentage points\n", (ours - peer) * 100);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The QApplication is created before any widget; atoi gives 0 for a non-number.
    QApplication application(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "refresh" && argc == 4) {
        return refresh(std::atoi(argv[2]), argv[3]);
    }
    if (mode == "idle" && argc == 4) {
        return idle(std::atoi(argv[2]), std::atoi(argv[3]));
    }
    std::cerr << "usage: mainwindow_bench refresh <tasks> <schedctl> | idle <tasks> <seconds>\n";
    return 2;
}
