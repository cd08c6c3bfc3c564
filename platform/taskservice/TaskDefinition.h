#pragma once

#include <string>
#include <vector>

#include "Action.h"
#include "Principal.h"
#include "TaskSettings.h"
#include "Trigger.h"

namespace zantrel::taskservice {

// ITriggerCollection: triggers addressed by 1-based index.
class TriggerCollection {
  public:
    int count() const { return static_cast<int>(items_.size()); }
    // Throws PlatformError InvalidArgument for an index outside 1..count.
    Trigger& item(int index);
    const Trigger& item(int index) const;
    // Appends a trigger of that kind with the kind's defaults and answers it; a number
    // that is no kind throws InvalidArgument.
    Trigger& create(TriggerType type);
    // Removes trigger `index` (1-based); throws InvalidArgument when there is none.
    void remove(int index);
    void clear() { items_.clear(); }
    const std::vector<Trigger>& all() const { return items_; }

    friend bool operator==(const TriggerCollection&, const TriggerCollection&) = default;

  private:
    std::vector<Trigger> items_;
};

// IActionCollection: actions addressed by 1-based index.
class ActionCollection {
  public:
    int count() const { return static_cast<int>(items_.size()); }
    Action& item(int index);
    const Action& item(int index) const;
    // Appends an action of that kind; a number that is no kind throws InvalidArgument.
    Action& create(ActionType type);
    void remove(int index);
    void clear() { items_.clear(); }
    const std::vector<Action>& all() const { return items_; }
    // "Author" unless set: the principal the actions run as.
    std::string context = "Author";

    friend bool operator==(const ActionCollection&, const ActionCollection&) = default;

  private:
    std::vector<Action> items_;
};

// ITaskDefinition: everything a registered task is, as a value. Changing it changes
// nothing stored until it is registered again.
struct TaskDefinition {
    RegistrationInfo registrationInfo;
    Principal principal;
    TaskSettings settings;
    TriggerCollection triggers;
    ActionCollection actions;
    std::string data;

    friend bool operator==(const TaskDefinition&, const TaskDefinition&) = default;
};

}  // namespace zantrel::taskservice
