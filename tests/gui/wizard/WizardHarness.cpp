/*
 * Builds a new-task wizard over a real task store kept in a temporary folder, together with
 * everything the wizard is handed. The constructor makes work/Scripts and work/Log, a fake
 * password source whose good account is the current user, the store, and a scheduler opened for
 * the chosen generation. The wizard itself is made only on the first wizard() call, so prompts and
 * pickFolder can be set before it. next, back and fillFirstPages drive it by clicking named child
 * widgets. stored() reads a task back through a second scheduler on the same store, so checks see
 * what was saved.
 */
#include "WizardHarness.h"

#include <stdlib.h>

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <sstream>
#include <vector>

#include "BrandRecord.h"
#include "LocalComputer.h"
#include "SchedulerServiceControl.h"
#include "TTaskItem.h"
#include "TTaskScheduler.h"
#include "TTrigger.h"
#include "TTriggers.h"
#include "TaskDefinition.h"
#include "TaskFolder.h"
#include "TaskStore.h"

namespace zantrel::wizard::testing {
namespace {

// Reports the scheduler service as running and any start as succeeding, so Open needs no real
// service.
class RunningService : public scheduler::SchedulerServiceControl {
  public:
    bool serviceRunning() override { return true; }
    bool startService() override { return true; }
};

// ZANTREL_OS_VERSION is set before the scheduler is made: "10.0" for the newer generation, "5.1"
// otherwise. For the newer generation the \Zantrel folder is selected, so tasks are created and
// listed there.
std::unique_ptr<scheduler::TTaskScheduler> openScheduler(
    const std::shared_ptr<taskservice::TaskStore>& store, bool vista) {
    ::setenv("ZANTREL_OS_VERSION", vista ? "10.0" : "5.1", 1);
    auto component =
        std::make_unique<scheduler::TTaskScheduler>(store, std::make_shared<RunningService>());
    component->Open();
    if (vista) {
        // The folder is fetched when it already exists and created only otherwise, so the second
        // scheduler that stored() opens on the same store does not create it again.
        auto folder = component->FolderExists("\\Zantrel")
                          ? component->VistaRootFolder()->getFolder("Zantrel")
                          : *component->CreateFolder("\\Zantrel");
        component->SetVistaSelectedFolder(folder);
    }
    return component;
}

}  // namespace

std::string readBytes(const std::string& path) {
    // Binary mode keeps "\r\n" line ends exactly as written, so script contents can be compared
    // byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

WizardHarness::WizardHarness(bool vistaGeneration, const std::string& storeRoot,
                             const std::string& programFolder)
    : vista(vistaGeneration) {
    context.brand = *app::findBrand("ZN");
    context.productFolderName = context.brand.productName;
    // The trailing "/" is needed because scriptsFolder() appends "Scripts/" directly.
    context.workDirectory = (root.path() + "/work/").toStdString();
    QDir().mkpath(root.path() + "/work/Scripts");
    QDir().mkpath(root.path() + "/work/Log");
    programDirectory =
        programFolder.empty() ? (root.path() + "/bin/").toStdString() : programFolder;
    passwords = std::make_shared<zantrel::testing::FakePasswords>();
    // The store gets this same shared object, so a test can change the accepted account or
    // password after construction.
    passwords->goodAccount = taskservice::currentUserName();
    passwords->goodPassword = "right-horse";
    taskservice::StoreOptions options;
    // An explicit storeRoot lets a harness work on a store outside its own temporary root.
    options.root = storeRoot.empty() ? (root.path() + "/store").toStdString() : storeRoot;
    options.passwords = passwords;
    store = std::make_shared<taskservice::TaskStore>(options);
    scheduler = openScheduler(store, vista);
}

// The wizard refers to *scheduler, so it is destroyed first. Both go while ZANTREL_OS_VERSION is
// still set.
WizardHarness::~WizardHarness() {
    wizard_.reset();
    scheduler.reset();
    ::unsetenv("ZANTREL_OS_VERSION");
}

// duplicateName counts only on the first call. Later calls return the same wizard whatever they
// pass.
TNewTaskWizard& WizardHarness::wizard(const std::string& duplicateName) {
    if (!wizard_) {
        wizard_ = std::make_unique<TNewTaskWizard>(
            WizardCollaborators{.scheduler = *scheduler,
                                .context = context,
                                .prompts = prompts,
                                .programDirectory = programDirectory,
                                .pickFolder = pickFolder},
            duplicateName);
        wizard_->show();
    }
    return *wizard_;
}

// Returns false when the click leaves the wizard on the same page, for example when the page
// rejects its input.
bool WizardHarness::next() {
    WizardPage before = wizard().CurrentPage();
    QTest::mouseClick(child<QPushButton>("btnNext"), Qt::LeftButton);
    return wizard().CurrentPage() != before;
}

void WizardHarness::back() {
    QTest::mouseClick(child<QPushButton>("btnBack"), Qt::LeftButton);
}

// The results of next() are not checked here. The third page is passed with whatever its defaults
// are.
void WizardHarness::fillFirstPages(const std::string& name, const std::string& source,
                                   const std::string& destination) {
    child<QLineEdit>("edtTaskName")->setText(QString::fromStdString(name));
    next();
    child<QLineEdit>("edtSourceDirectory")->setText(QString::fromStdString(source));
    child<QLineEdit>("edtDestinationDirectory")->setText(QString::fromStdString(destination));
    next();
    next();
}

// Only selects the row; nothing is clicked.
void WizardHarness::chooseSchedule(int row) {
    child<QListWidget>("lbSchedule")->setCurrentRow(row);
}

// On a fresh scheduler the task is looked for by its brand title prefix plus the name. If several
// match, the last one wins. When none matches, every field keeps its default and exists stays
// false.
StoredTask WizardHarness::stored(const std::string& taskName) const {
    StoredTask result;
    auto reader = openScheduler(store, vista);
    reader->Refresh();
    scheduler::TTaskItem* task = nullptr;
    for (int index = 0; index < reader->Count(); ++index) {
        if (reader->Items(index).Name() == context.brand.titlePrefix + taskName) {
            task = &reader->Items(index);
        }
    }
    if (task == nullptr) {
        return result;
    }
    result.exists = true;
    // The task is activated and its first action selected before the action fields (program,
    // parameters, working directory) are read.
    task->Activate();
    task->SetCurrentAction(1);
    result.program = task->ApplicationName();
    result.parameters = task->Parameters();
    result.workingDirectory = task->WorkingDirectory();
    result.comment = task->Comment();
    result.creator = task->Creator();
    result.account = task->AccountName();
    // For the newer generation the flag is not read and stays false.
    if (!vista) {
        result.runOnlyIfLoggedOn =
            task->Flags().contains(scheduler::TTaskFlag::tfRunOnlyIfLoggedOn);
    }
    for (int index = 0; index < task->Triggers().Count(); ++index) {
        const scheduler::TTrigger& trigger = task->Triggers().Items(index);
        // The trigger's user comes from the underlying definition's userId when there is one, and
        // otherwise from the trigger's UserName.
        const taskservice::Trigger* definition = trigger.GetVistaTrigger();
        result.triggers.push_back({trigger.TriggerType(), trigger.Details(),
                                   definition ? definition->userId : trigger.UserName(),
                                   trigger.BeginDate(), trigger.StartTime()});
    }
    return result;
}

}  // namespace zantrel::wizard::testing
