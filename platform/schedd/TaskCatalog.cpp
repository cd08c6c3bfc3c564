/*
 * Turns stored tasks of both generations into ScheduledTask values and lists the stored settings
 * that are not acted on. loadCatalog walks the generation-2.0 folder tree from the root through
 * TaskService, then enumerates generation-1.0 work items through TaskScheduler, converting each
 * with fromDefinition or fromWorkItem. A PlatformError is caught at the narrowest level it occurs,
 * such as one subfolder, one work item or one trigger, and its text added to a problems list, so
 * the rest still load. Boot and logon triggers become delay lists; other enabled triggers go to
 * scheduleOf.
 */
#include "TaskCatalog.h"

#include "DurationText.h"
#include "JobFile.h"
#include "PlatformError.h"
#include "RunTimes.h"
#include "SchedulerCodes.h"
#include "StoreNames.h"
#include "TaskDefinition.h"
#include "TaskScheduler.h"
#include "TaskService.h"
#include "TaskStore.h"
#include "TimeZone.h"
#include "WorkItem.h"
#include "WorkItemTrigger.h"

namespace zantrel::schedd {

using namespace taskservice;

namespace {

// A duration text of a setting; `fallback` when empty, a problem noted when unreadable.
std::chrono::seconds durationOf(const std::string& text, const std::string& what,
                                std::vector<std::string>& problems) {
    // Empty and unreadable texts both give zero seconds, so callers read zero as "not set"; only
    // the unreadable one is noted.
    if (text.empty()) {
        return std::chrono::seconds{0};
    }
    auto length = parseDuration(text);
    if (!length) {
        problems.push_back(what + " \"" + text + "\" is not a duration");
        return std::chrono::seconds{0};
    }
    return *length;
}

void walkFolder(const TaskFolder& folder, const TimeZone& zone, Catalog& catalog) {
    // Files the collection could not read come back in skipped and become problems of the catalog.
    auto collection = folder.getTasks(EnumHidden);
    for (const auto& skipped : collection.skipped()) {
        catalog.problems.push_back(skipped);
    }
    for (const auto& task : collection.all()) {
        catalog.tasks.push_back(
            fromDefinition(task.stateKey(), task.path(), task.definition(), zone));
    }
    for (const auto& sub : folder.getFolders()) {
        // A failing subfolder is recorded and skipped so its siblings are still walked.
        try {
            walkFolder(sub, zone, catalog);
        } catch (const platform::PlatformError& error) {
            catalog.problems.push_back(error.what());
        }
    }
}

}  // namespace

ScheduledTask fromDefinition(const std::string& key, const std::string& displayName,
                             const TaskDefinition& definition, const TimeZone& zone) {
    ScheduledTask task;
    task.key = key;
    task.displayName = displayName;
    const TaskSettings& settings = definition.settings;
    task.enabled = settings.enabled;
    for (const auto& trigger : definition.triggers.all()) {
        // Disabled triggers are dropped, not kept as disabled schedules.
        if (!trigger.enabled) {
            continue;
        }
        if (trigger.type == TriggerType::Boot || trigger.type == TriggerType::Logon) {
            // An unreadable delay is noted and taken as zero, so the trigger still fires, without
            // delay.
            auto delay = durationOf(trigger.delay, "The trigger delay", task.problems);
            (trigger.type == TriggerType::Boot ? task.bootDelays : task.logonDelays)
                .push_back(delay);
            continue;
        }
        try {
            // A trigger for which scheduleOf answers nullopt is left out without a problem; only a
            // thrown error is noted.
            if (auto schedule = scheduleOf(trigger, zone)) {
                task.schedules.push_back(*schedule);
            }
        } catch (const platform::PlatformError& error) {
            task.problems.push_back(error.what());
        }
    }
    for (const auto& action : definition.actions.all()) {
        task.actions.push_back(
            TaskAction{action.type, action.path, action.arguments, action.workingDirectory});
    }
    task.startWhenAvailable = settings.startWhenAvailable;
    // A zero or unreadable limit leaves timeLimit unset, meaning no limit.
    auto limit = durationOf(settings.executionTimeLimit, "ExecutionTimeLimit", task.problems);
    if (limit.count() > 0) {
        task.timeLimit = limit;
    }
    task.restartInterval = durationOf(settings.restartInterval, "RestartInterval", task.problems);
    task.restartCount = settings.restartCount;
    task.instances = settings.multipleInstances;
    task.allowDemandStart = settings.allowDemandStart;
    task.disallowStartOnBatteries = settings.disallowStartIfOnBatteries;
    task.stopGoingOnBatteries = settings.stopIfGoingOnBatteries;
    return task;
}

ScheduledTask fromWorkItem(const std::string& key, const std::string& displayName,
                           const JobData& job) {
    ScheduledTask task;
    task.key = key;
    task.displayName = displayName;
    // The item is enabled unless its Disabled flag bit is set.
    task.enabled = (job.flags & workitemflag::Disabled) == 0;
    for (const auto& record : job.triggers) {
        if ((record.rgFlags & TASK_TRIGGER_FLAG_DISABLED) != 0) {
            continue;
        }
        if (record.TriggerType == TASK_EVENT_TRIGGER_AT_SYSTEMSTART) {
            // Generation-1.0 boot and logon triggers have no delay, so each adds a zero delay.
            task.bootDelays.emplace_back(0);
        } else if (record.TriggerType == TASK_EVENT_TRIGGER_AT_LOGON) {
            task.logonDelays.emplace_back(0);
        } else {
            try {
                if (auto schedule = scheduleOf(record)) {
                    task.schedules.push_back(*schedule);
                }
            } catch (const platform::PlatformError& error) {
                task.problems.push_back(error.what());
            }
        }
    }
    // A work item yields exactly one Exec action, built from its application, parameters and
    // working folder.
    task.actions.push_back(
        TaskAction{ActionType::Exec, job.applicationName, job.parameters, job.workingDirectory});
    // 0xFFFFFFFF is the scheduler's INFINITE; a zero limit would end every run at once.
    if (job.maxRunTimeMs != 0xFFFFFFFFU && job.maxRunTimeMs != 0) {
        // Milliseconds are rounded up to whole seconds: 1500 ms gives (1500 + 999) / 1000 = 2 s
        // and 1 ms gives 1 s, so a short limit never becomes zero.
        task.timeLimit = std::chrono::seconds{(job.maxRunTimeMs + 999) / 1000};
    }
    task.instances = InstancesPolicy::IgnoreNew;
    task.disallowStartOnBatteries = (job.flags & workitemflag::DontStartIfOnBatteries) != 0;
    task.stopGoingOnBatteries = (job.flags & workitemflag::KillIfGoingOnBatteries) != 0;
    return task;
}

std::vector<std::string> notEnforcedSettings(const TaskDefinition& definition) {
    std::vector<std::string> texts;
    const TaskSettings& settings = definition.settings;
    // Adds the text only when the setting is present, one text per setting.
    auto note = [&texts](bool present, const char* text) {
        if (present) {
            texts.emplace_back(text);
        }
    };
    note(settings.runOnlyIfIdle, "RunOnlyIfIdle (idle conditions)");
    note(settings.runOnlyIfNetworkAvailable, "RunOnlyIfNetworkAvailable");
    note(settings.wakeToRun, "WakeToRun");
    note(!settings.deleteExpiredTaskAfter.empty(), "DeleteExpiredTaskAfter");
    // Only a priority other than 7 is reported.
    note(settings.priority != 7, "Priority");
    note(!settings.allowHardTerminate, "AllowHardTerminate=false (runs are always ended hard)");
    note(definition.principal.runLevel == RunLevel::Highest,
         "RunLevel=HighestAvailable (runs as the user)");
    // Each trigger adds its own texts, so two idle triggers give two "idle trigger" entries; kinds
    // not listed add nothing for their kind.
    for (const auto& trigger : definition.triggers.all()) {
        switch (trigger.type) {
            case TriggerType::Idle:
                texts.emplace_back("idle trigger");
                break;
            case TriggerType::Event:
                texts.emplace_back("event trigger");
                break;
            case TriggerType::Registration:
                texts.emplace_back("registration trigger");
                break;
            case TriggerType::SessionStateChange:
                texts.emplace_back("session state change trigger");
                break;
            default:
                break;
        }
        note(!trigger.randomDelay.empty(), "RandomDelay of a trigger");
        note(!trigger.executionTimeLimit.empty(), "ExecutionTimeLimit of a trigger");
        note(trigger.repetition.stopAtDurationEnd, "StopAtDurationEnd of a repetition");
    }
    return texts;
}

std::vector<std::string> notEnforcedSettings(const JobData& job) {
    std::vector<std::string> texts;
    auto note = [&texts, &job](std::uint32_t flag, const char* text) {
        if ((job.flags & flag) != 0) {
            texts.emplace_back(text);
        }
    };
    note(workitemflag::Interactive, "TASK_FLAG_INTERACTIVE");
    note(workitemflag::DeleteWhenDone, "TASK_FLAG_DELETE_WHEN_DONE");
    note(workitemflag::StartOnlyIfIdle, "TASK_FLAG_START_ONLY_IF_IDLE (idle conditions)");
    note(workitemflag::KillOnIdleEnd, "TASK_FLAG_KILL_ON_IDLE_END");
    note(workitemflag::RunOnlyIfDocked, "TASK_FLAG_RUN_ONLY_IF_DOCKED");
    note(workitemflag::RunIfConnectedToInternet, "TASK_FLAG_RUN_IF_CONNECTED_TO_INTERNET");
    note(workitemflag::RestartOnIdleResume, "TASK_FLAG_RESTART_ON_IDLE_RESUME");
    note(workitemflag::SystemRequired, "TASK_FLAG_SYSTEM_REQUIRED");
    note(workitemflag::RunOnlyIfLoggedOn, "TASK_FLAG_RUN_ONLY_IF_LOGGED_ON");
    // Any priority class other than Normal is reported.
    if (job.priority != priorityclass::Normal) {
        texts.emplace_back("Priority");
    }
    // Disabled triggers are checked here too, unlike in fromWorkItem.
    for (const auto& record : job.triggers) {
        if (record.TriggerType == TASK_EVENT_TRIGGER_ON_IDLE) {
            texts.emplace_back("idle trigger");
        }
        if (record.wRandomMinutesInterval != 0) {
            texts.emplace_back("random minutes interval of a trigger");
        }
        if ((record.rgFlags & TASK_TRIGGER_FLAG_KILL_AT_DURATION_END) != 0) {
            texts.emplace_back("TASK_TRIGGER_FLAG_KILL_AT_DURATION_END");
        }
    }
    return texts;
}

Catalog loadCatalog(const std::shared_ptr<const TaskStore>& store) {
    Catalog catalog;
    try {
        // The two generations load in separate try blocks, so failing to connect or to open the
        // root folder still lets work items load.
        TaskService service(store);
        service.connect();
        walkFolder(service.getFolder("\\"), store->zone(), catalog);
    } catch (const platform::PlatformError& error) {
        catalog.problems.push_back(error.what());
    }
    try {
        TaskScheduler scheduler(store);
        auto names = scheduler.enumWorkItems();
        for (const auto& skipped : names.skipped) {
            catalog.problems.push_back("Not a work item of this store: " + skipped);
        }
        for (const auto& name : names.names) {
            try {
                // A work item that fails to activate or to give its triggers is recorded and the
                // loop goes on with the next name.
                auto item = scheduler.activate(name);
                // data() leaves the trigger records out while the work item holds them.
                JobData job = item->data();
                job.triggers.clear();
                // Triggers are fetched one by one by index below getTriggerCount.
                for (std::uint16_t index = 0; index < item->getTriggerCount(); ++index) {
                    job.triggers.push_back(item->getTrigger(index)->getTrigger());
                }
                catalog.tasks.push_back(fromWorkItem(item->stateKey(), name, job));
            } catch (const platform::PlatformError& error) {
                catalog.problems.push_back(error.what());
            }
        }
    } catch (const platform::PlatformError& error) {
        catalog.problems.push_back(error.what());
    }
    return catalog;
}

}  // namespace zantrel::schedd
