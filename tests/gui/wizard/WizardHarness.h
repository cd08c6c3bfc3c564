#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "AppContext.h"
#include "QueuedPromptService.h"
#include "StoreDoubles.h"
#include "TNewTaskWizard.h"
#include "TaskTrigger.h"
#include "TaskTypes.h"

class QPushButton;

namespace zantrel::taskservice {
class TaskStore;
}
namespace zantrel::scheduler {
class TTaskScheduler;
}

namespace zantrel::wizard::testing {

// What the scheduler holds for a task, read through a fresh component on the same store.
struct StoredTask {
    bool exists = false;
    std::string program;
    std::string parameters;
    std::string workingDirectory;
    std::string comment;
    std::string creator;
    std::string account;
    bool runOnlyIfLoggedOn = false;
    struct Trigger {
        scheduler::TTriggerType type;
        taskservice::TriggerTypeUnion details;
        std::string userName;
        scheduler::TDateTime beginDate;
        scheduler::TDateTime startTime;
    };
    std::vector<Trigger> triggers;
};

// A wizard on a real task store in a temporary folder, of the generation asked for, with
// a work directory, a program folder and the prompt answers of a test.
class WizardHarness {
  public:
    // `storeRoot` and `programDirectory` default to folders inside `root`.
    explicit WizardHarness(bool vista, const std::string& storeRoot = {},
                           const std::string& programFolder = {});
    ~WizardHarness();

    // The wizard, made on first use (a duplicate name prefills it).
    TNewTaskWizard& wizard(const std::string& duplicateName = {});
    template <class T>
    T* child(const char* name) {
        return wizard().findChild<T*>(name);
    }
    // Clicks Next / Back; Next answers whether the page changed.
    bool next();
    void back();
    // Pages 1 to 3 with a name and two directories, ending on page 4.
    void fillFirstPages(const std::string& name, const std::string& source,
                        const std::string& destination);
    void chooseSchedule(int row);

    StoredTask stored(const std::string& taskName) const;
    std::string scriptsFolder() const { return context.workDirectory + "Scripts/"; }

    bool vista;
    QTemporaryDir root;
    app::AppContext context;
    std::string programDirectory;
    zantrel::testing::QueuedPromptService prompts;
    std::shared_ptr<zantrel::testing::FakePasswords> passwords;
    std::shared_ptr<taskservice::TaskStore> store;
    std::unique_ptr<scheduler::TTaskScheduler> scheduler;
    FolderPicker pickFolder;  // set before the wizard is made

  private:
    std::unique_ptr<TNewTaskWizard> wizard_;
};

// The whole file's bytes ("" when it cannot be read).
std::string readBytes(const std::string& path);

}  // namespace zantrel::wizard::testing
