#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TaskTypes.h"

namespace zantrel::taskservice {
class RegisteredTask;
class WorkItem;
struct Action;
struct TaskDefinition;
}  // namespace zantrel::taskservice

namespace zantrel::scheduler {

class TTaskScheduler;
class TTriggers;

// One scheduled task under either generation. Reads ask the scheduler object, writes go
// to it at once; generation-1.0 changes reach the .job file when saved, generation-2.0
// changes reach the store when the definition is registered again. Made and owned by
// TTaskScheduler. Unmet preconditions throw ETaskError "Task "<name>" is not activated.".
class TTaskItem {
  public:
    // Generation 1.0: `workItem` may be null (loaded by Activate).
    TTaskItem(TTaskScheduler& owner, std::string key,
              std::shared_ptr<taskservice::WorkItem> workItem);
    // Generation 2.0: a registered task (or none before the first registration) and the
    // definition that properties read and write.
    TTaskItem(TTaskScheduler& owner, std::string key,
              std::optional<taskservice::RegisteredTask> registeredTask,
              taskservice::TaskDefinition definition);
    ~TTaskItem();
    TTaskItem(const TTaskItem&) = delete;
    TTaskItem& operator=(const TTaskItem&) = delete;

    // --- lifecycle and commands -----------------------------------------------------
    // 1.0: loads the work item afresh and its triggers; 2.0: reloads the triggers.
    void Activate();
    // 1.0: saves a changed work item (triggers first) when asked, then drops it.
    // 2.0: registers the definition when asked.
    void Deactivate(bool saveChanges);
    // 1.0: writes the work item's file as it is; 2.0: registers the definition.
    void Save();
    // 1.0 only: writes the work item under the job form of `name`, which becomes its key.
    void Save(const std::string& name);
    void Run();
    // 1.0 only.
    void Terminate();
    // 1.0: the work item (activated first when absent). Throws NoInterface on a 2.0 item.
    std::shared_ptr<taskservice::WorkItem> GetInterface();

    // The account a task runs as. The password goes to the scheduler's check only; an
    // empty one sets the account alone (2.0: registered with it at once otherwise).
    void SetAccountInformation(const std::string& accountName, const std::string& password);

    // 1.0 only: run times from `beginTime` up to `endTime` (below 1.0: no end); `count`
    // carries the most wanted in and the number found out.
    void GetRunTimes(TDateTime beginTime, TDateTime endTime, std::uint16_t& count,
                     TDateTimeArray& timesArray);
    // 1.0 only: the work item's private bytes, written to the stream at its position.
    void GetBinaryData(std::ostream& stream);
    // 1.0 only: the stream's bytes from its position to its end become the private bytes;
    // a stream at its end changes nothing; more than 65535 bytes throw InvalidArgument.
    void SetBinaryData(std::istream& stream);

    // --- read-only properties -------------------------------------------------------
    // The plain form of the list key.
    std::string Name() const;
    const std::string& Key() const { return taskName_; }
    TTaskScheduler& TaskScheduler() const { return owner_; }
    // The definition (2.0), nullptr when there is none.
    const taskservice::TaskDefinition* TaskDefinition() const { return definition_.get(); }
    // The registered task (2.0), nullptr before the first registration.
    const taskservice::RegisteredTask* RegisteredTask() const { return registered_.get(); }
    std::string CurFile();
    bool IsDirty();
    std::string AccountName();
    std::uint32_t ExitCode();
    TTaskStatus Status();
    TDateTime MostRecentRunTime();
    TDateTime NextRunTime();
    // 1.0: needs the work item.
    TTriggers& Triggers();
    // "Task not scheduled", the one trigger's text, or "Multiple schedule times".
    std::string TriggerString();

    // --- read/write properties ------------------------------------------------------
    std::string ApplicationName();
    void SetApplicationName(const std::string& value);
    std::string Parameters();
    void SetParameters(const std::string& value);
    std::string WorkingDirectory();
    void SetWorkingDirectory(const std::string& value);
    std::string Comment();
    void SetComment(const std::string& value);
    std::string Creator();
    void SetCreator(const std::string& value);
    // Milliseconds; 0xFFFFFFFF is no limit. Get: 1.0 only.
    std::uint32_t MaxRunTime();
    void SetMaxRunTime(std::uint32_t milliseconds);
    TIdleTime IdleTime();
    void SetIdleTime(const TIdleTime& value);
    TTaskPriority Priority();
    void SetPriority(TTaskPriority value);

    // --- flags and settings ---------------------------------------------------------
    // 1.0 flag word; on a 2.0 task NoInterface.
    TTaskFlags Flags();
    void SetFlags(TTaskFlags flags);
    // 2.0 settings; under 1.0 empty and not written.
    TTaskVistaFlags VistaFlags();
    void SetVistaFlags(TTaskVistaFlags flags);
    bool GetVistaFlag(TTaskVistaFlag flag);
    void SetVistaFlag(TTaskVistaFlag flag, bool value);
    // 2.0; under 1.0 the record is left as it was.
    void GetTimeProperties(TTaskTimeProperties& properties);
    void SetTimeProperties(const TTaskTimeProperties& properties);

    // --- actions (2.0) --------------------------------------------------------------
    // 1-based number of the action the action properties address; 0: none.
    int CurrentAction() const { return currentAction_; }
    void SetCurrentAction(int value) { currentAction_ = value; }
    int ActionsCount();
    void InsertAction(int type);
    void RemoveAction(int index);
    std::string MailSendTo();
    void SetMailSendTo(const std::string& value);
    std::string MailSendFrom();
    void SetMailSendFrom(const std::string& value);
    std::string MailSubject();
    void SetMailSubject(const std::string& value);
    std::string MailContent();
    void SetMailContent(const std::string& value);
    std::string MailServer();
    void SetMailServer(const std::string& value);
    std::string MessTitle();
    void SetMessTitle(const std::string& value);
    std::string MessText();
    void SetMessText(const std::string& value);
    // Appends the kind of each stored action to `kinds` and its detail to `details`.
    void GetTasksLists(std::vector<std::string>& details, std::vector<std::string>& kinds);

    // --- for the trigger classes ----------------------------------------------------
    taskservice::WorkItem& RequireWorkItem();
    taskservice::TaskDefinition& RequireDefinition();
    bool HasWorkItem() const { return workItem_ != nullptr; }
    bool RunningVistaOrLater() const;

  private:
    [[noreturn]] void notActivated() const;
    const taskservice::RegisteredTask& requireRegisteredTask();
    void registerDefinition();
    // The definition with a program action, creating one (and addressing it) when empty.
    taskservice::Action& programAction(bool createWhenEmpty);
    // The addressed action's text field, the action required to be of kind `type`.
    std::string readActionField(int type, std::string taskservice::Action::*field);
    void writeActionField(int type, std::string taskservice::Action::*field,
                          const std::string& value);

    TTaskScheduler& owner_;
    std::string taskName_;
    std::shared_ptr<taskservice::WorkItem> workItem_;
    std::unique_ptr<taskservice::RegisteredTask> registered_;
    std::unique_ptr<taskservice::TaskDefinition> definition_;
    std::unique_ptr<TTriggers> triggers_;
    int currentAction_ = 0;
};

}  // namespace zantrel::scheduler
