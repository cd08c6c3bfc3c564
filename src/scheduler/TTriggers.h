#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TaskTypes.h"

namespace zantrel::scheduler {

class TTaskItem;
class TTrigger;

// The triggers of a task item. Items mirror the scheduler object after InitTriggers;
// record changes reach it at UpdateTriggers. Index errors throw ETriggerError.
class TTriggers {
  public:
    explicit TTriggers(TTaskItem& taskItem);
    ~TTriggers();
    TTriggers(const TTriggers&) = delete;
    TTriggers& operator=(const TTriggers&) = delete;

    // Creates a trigger in the scheduler object and its item; under 2.0 ttUnknown
    // creates nothing and answers nullptr.
    TTrigger* Add(TTriggerType type);
    // 1.0: deletes trigger `index`; 2.0: NoInterface.
    void Delete(int index);
    // Deletes every trigger of the scheduler object and empties the collection.
    void Clear();
    // Rebuilds the items from the scheduler object.
    void InitTriggers();
    // Writes every item back to the scheduler object.
    void UpdateTriggers();
    // "<Task not scheduled>", the one trigger's text, or "1. ..." per trigger.
    void GetTriggerStrings(std::vector<std::string>& strings);

    int Count() const { return static_cast<int>(items_.size()); }
    TTrigger& Items(int index) const;
    TTaskItem& TaskItem() const { return taskItem_; }

  private:
    void checkIndex(int index) const;
    TTrigger& append();

    TTaskItem& taskItem_;
    std::vector<std::unique_ptr<TTrigger>> items_;
};

}  // namespace zantrel::scheduler
