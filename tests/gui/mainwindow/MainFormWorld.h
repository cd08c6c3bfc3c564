/*
 * Builds a complete main-window test fixture: a temporary root holding bin, config and
 * data/Zantrel folders, a TaskStore rooted under it with a RecordingRunner, and the AppContext,
 * SettingsFile and ErrorReporter that TMainForm needs. The constructor also opens a private
 * scheduler, setup_, through which tests seed tasks with addTask before calling open(). open()
 * builds the form with its own fresh scheduler over the same store, so seeded tasks reach the form
 * only through the store. Set serviceRuns before makeScheduler or open to choose how the service
 * behaves for that scheduler.
 */
#pragma once

#include <stdlib.h>

#include <QDir>
#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <string>

#include "AppContext.h"
#include "BrandRecord.h"
#include "ErrorReporter.h"
#include "MainForm.h"
#include "QueuedPromptService.h"
#include "SchedulerServiceControl.h"
#include "SettingsFile.h"
#include "StoreDoubles.h"
#include "TTaskItem.h"
#include "TTaskScheduler.h"
#include "TTrigger.h"
#include "TTriggers.h"
#include "TaskFolder.h"
#include "TaskStore.h"

namespace zantrel::testing {

// A main window on a real task store in a temporary folder, with its own work directory,
// settings file and a prompt service the test answers.
class MainFormWorld {
  public:
    // The scheduler service: running, or neither running nor startable.
    class Service : public scheduler::SchedulerServiceControl {
      public:
        explicit Service(bool runs) : runs_(runs) {}
        bool serviceRunning() override { return runs_; }
        // Starting succeeds only when the service already runs, so a stopped service can never be
        // started either.
        bool startService() override { return runs_; }

      private:
        bool runs_;
    };

    // Order matters here: the OS-version variable is set first, before the store and any scheduler
    // exist, and the brand "ZN" written to Settings.ini is the one looked up below, whose result
    // is dereferenced without a check.
    explicit MainFormWorld(bool vista = true) : vista_(vista) {
        ::setenv("ZANTREL_OS_VERSION", vista ? "10.0" : "5.1", 1);
        const QString base = root_.path();
        QDir().mkpath(base + "/bin");
        QDir().mkpath(base + "/config");
        work = (base + "/data/Zantrel/").toStdString();
        QDir().mkpath(QString::fromStdString(work) + "Scripts");
        QDir().mkpath(QString::fromStdString(work) + "Log");
        std::ofstream((base + "/bin/Settings.ini").toStdString()) << "[type]\ntype=ZN\n";
        runner = std::make_shared<RecordingRunner>();
        taskservice::StoreOptions options;
        options.root = (base + "/store").toStdString();
        options.runner = runner;
        store = std::make_shared<taskservice::TaskStore>(options);
        context.brand = *app::findBrand("ZN");
        context.workDirectory = work;
        context.productFolderName = context.brand.productName;
        settings = std::make_unique<app::SettingsFile>((base + "/bin").toStdString(),
                                                       (base + "/config").toStdString());
        errors = std::make_unique<app::ErrorReporter>(prompts, "Zantrel");
        setup_ = makeScheduler();
        setup_->Open();
        // Only the vista world gets folders. The selection passes through "\Elsewhere" and the
        // root, then ends on the root folder named "Zantrel", so tasks added later land there.
        if (vista_) {
            setup_->CreateFolder("\\Zantrel");
            setup_->SetVistaSelectedFolder(*setup_->CreateFolder("\\Elsewhere"));
            setup_->SetVistaSelectedFolder(*setup_->VistaRootFolder());
            for (const auto& folder : setup_->VistaRootFolders()) {
                if (folder.name() == "Zantrel") {
                    setup_->SetVistaSelectedFolder(folder);
                }
            }
        }
    }
    // The explicit resets are needed because members die in reverse declaration order: root_ would
    // otherwise delete the temporary folder before form and setup_, which work on the store inside
    // it, are destroyed.
    ~MainFormWorld() {
        form.reset();
        setup_.reset();
        ::unsetenv("ZANTREL_OS_VERSION");
    }

    // Each call gives a new Service holding the current value of serviceRuns, so toggling the flag
    // later leaves existing schedulers unchanged.
    std::unique_ptr<scheduler::TTaskScheduler> makeScheduler() const {
        return std::make_unique<scheduler::TTaskScheduler>(store,
                                                           std::make_shared<Service>(serviceRuns));
    }

    // Stores a task under `scheduledName` with one trigger of `type`, running `application`
    // (default: the command script of `caption`).
    void addTask(const std::string& scheduledName, scheduler::TTriggerType type,
                 const std::string& application = {}, const std::string& creator = "alice") {
        // Refresh first so setup_ sees what the store holds before the new item is created.
        setup_->Refresh();
        scheduler::TTaskItem& item = setup_->CreateNewItem(scheduledName);
        // The caption is what follows "- ": for "Zantrel - Photos", find gives 8, plus 2 is 10, so
        // the caption is "Photos". Without a '-', npos + 2 wraps to 1 and the caption drops only
        // the first character.
        std::string caption = scheduledName.substr(scheduledName.find('-') + 2);
        item.SetApplicationName(application.empty() ? work + "Scripts/" + caption + ".cmd"
                                                    : application);
        item.SetCreator(creator);
        scheduler::TTrigger* trigger = item.Triggers().Add(type);
        trigger->SetBeginDate(46082.0);  // 1 March 2026
        trigger->SetStartTime(9.5 / 24);
        // Only these three trigger types get their interval fields set; any other type keeps
        // whatever Add gave it.
        if (type == scheduler::TTriggerType::ttWeekly) {
            trigger->Record().Type.Weekly.WeeksInterval = 1;
            trigger->Record().Type.Weekly.rgfDaysOfTheWeek = 0x2A;  // Mon, Wed, Fri
        } else if (type == scheduler::TTriggerType::ttMonthlyDate) {
            trigger->Record().Type.MonthlyDate.rgfDays = 1;
            trigger->Record().Type.MonthlyDate.rgfMonths = 0xFFF;
        } else if (type == scheduler::TTriggerType::ttDaily) {
            trigger->Record().Type.Daily.DaysInterval = 1;
        }
        item.Triggers().UpdateTriggers();
        item.Save();
        if (!vista_) {
            item.Deactivate(false);
        }
    }
    // Puts a task in another folder (generation 2.0).
    void addTaskElsewhere(const std::string& scheduledName) {
        // If no root folder is named "Elsewhere", as in the non-vista world, which creates none,
        // the selection stays as it is and the task goes to the current folder.
        for (const auto& folder : setup_->VistaRootFolders()) {
            if (folder.name() == "Elsewhere") {
                setup_->SetVistaSelectedFolder(folder);
            }
        }
        addTask(scheduledName, scheduler::TTriggerType::ttDaily);
        for (const auto& folder : setup_->VistaRootFolders()) {
            if (folder.name() == "Zantrel") {
                setup_->SetVistaSelectedFolder(folder);
            }
        }
    }

    // Replaces any earlier form. The form gets its own scheduler from makeScheduler, never setup_,
    // and keeps references to context, settings and errors, which therefore must outlive it.
    mainwindow::TMainForm& open() {
        form =
            std::make_unique<mainwindow::TMainForm>(context, *settings, *errors, makeScheduler());
        return *form;
    }

    std::string storeRoot() const { return store->root(); }
    bool vista() const { return vista_; }

    bool serviceRuns = true;  // for the schedulers made from now on
    std::string work;
    std::shared_ptr<RecordingRunner> runner;
    std::shared_ptr<taskservice::TaskStore> store;
    app::AppContext context;
    std::unique_ptr<app::SettingsFile> settings;
    QueuedPromptService prompts;
    std::unique_ptr<app::ErrorReporter> errors;
    std::unique_ptr<mainwindow::TMainForm> form;

  private:
    QTemporaryDir root_;
    bool vista_;
    std::unique_ptr<scheduler::TTaskScheduler> setup_;
};

}  // namespace zantrel::testing
