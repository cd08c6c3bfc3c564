#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "TaskTrigger.h"
#include "TaskTypes.h"

namespace zantrel::taskservice {
class WorkItemTrigger;
struct Trigger;
}  // namespace zantrel::taskservice

namespace zantrel::scheduler {

class TTriggers;

// One trigger, edited through a local 48-byte record under both generations: 1.0 writes
// the record as is, 2.0 converts it into the definition's trigger at UpdateTriggers.
// Repetition values and the stop flag go to a 2.0 trigger at once.
class TTrigger {
  public:
    explicit TTrigger(TTriggers& owner);
    ~TTrigger();
    TTrigger(const TTrigger&) = delete;
    TTrigger& operator=(const TTrigger&) = delete;

    TTriggerType TriggerType() const;
    void SetTriggerType(TTriggerType type);
    // Begin and end dates of the record; 0 when the words form no date.
    TDateTime BeginDate() const;
    void SetBeginDate(TDateTime value);
    TDateTime EndDate() const;
    void SetEndDate(TDateTime value);
    // Start hour and minute of the record (seconds dropped); 0 when invalid.
    TDateTime StartTime() const;
    void SetStartTime(TDateTime value);
    bool HasEndDate() const;
    void SetHasEndDate(bool value);
    // 2.0: setting it enables or disables the whole task; reading reads the record.
    bool Enabled() const;
    void SetEnabled(bool value);
    bool KillAtDurationEnd() const;
    void SetKillAtDurationEnd(bool value);
    // Repetition duration and interval in minutes.
    std::uint32_t Duration() const;
    void SetDuration(std::uint32_t minutes);
    std::uint32_t Interval() const;
    void SetInterval(std::uint32_t minutes);
    const taskservice::TriggerTypeUnion& Details() const { return record_.Type; }
    void SetDetails(const taskservice::TriggerTypeUnion& details) { record_.Type = details; }
    const std::string& UserName() const { return userName_; }
    void SetUserName(const std::string& value) { userName_ = value; }
    std::uint32_t ConnectionType() const { return connectionType_; }
    void SetConnectionType(std::uint32_t value) { connectionType_ = value; }
    // The one-line description (1.0: the scheduler's text; 2.0: composed live).
    std::string AsString() const;
    // 1.0: writes the record to the work item's trigger.
    void UpdateTrigger();
    // The definition's trigger (2.0), nullptr when there is none.
    taskservice::Trigger* GetVistaTrigger() const;
    // The 2.0 trigger's start boundary as a date-time; 0 for an empty text.
    TDateTime GetStartVistaDateTime() const;

    const taskservice::TaskTrigger& Record() const { return record_; }
    taskservice::TaskTrigger& Record() { return record_; }

    // Binding to the scheduler object, for TTriggers.
    void BindWorkItemTrigger(std::shared_ptr<taskservice::WorkItemTrigger> trigger);
    void BindVistaTrigger(int index) { vistaIndex_ = index; }
    // 2.0: writes the record into the definition's trigger.
    void WriteVistaTrigger();

  private:
    taskservice::Trigger& vistaTrigger() const;
    std::string vistaDescription(const taskservice::Trigger& trigger) const;

    TTriggers& owner_;
    std::shared_ptr<taskservice::WorkItemTrigger> interface_;
    int vistaIndex_ = 0;  // 1-based index in the definition's triggers; 0: none
    taskservice::TaskTrigger record_;
    std::uint32_t connectionType_ = 0;
    std::string userName_;
};

}  // namespace zantrel::scheduler
