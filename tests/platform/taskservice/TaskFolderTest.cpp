/*
 * Drives the TaskService, TaskFolder and RegisteredTask surface against a real TaskStore on disk,
 * using the StoreTest doubles. Each test starts from a connected service and its root folder. It
 * then checks folder and task files, run state, runner calls and the error codes and messages that
 * come back. Several tests write or alter files under the tasks folder directly: corrupt XML,
 * symbolic links, loose permissions, another owner or names refused today. These show what the
 * store refuses to read or write. The last test forks two processes that register into one store
 * at the same time.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "DefinitionSamples.h"
#include "LocalComputer.h"
#include "PlatformError.h"
#include "StoreFixture.h"
#include "StoreNames.h"
#include "TaskScheduler.h"
#include "TaskService.h"
#include "TaskXml.h"

namespace zantrel::taskservice {
namespace {

namespace fs = std::filesystem;
using platform::ErrorCode;
using platform::PlatformError;
using testing::errorOf;
using testing::everythingDefinition;
using testing::minimalDefinition;

// Turns an ErrorCode into the raw number that PlatformError::code() returns, so the two can be
// compared.
std::uint32_t codeOf(ErrorCode code) {
    return static_cast<std::uint32_t>(code);
}

// Writes the bytes and sets the mode to owner read/write only, so hand-made files are not refused
// for loose permissions the way the other-writable file is further down.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
}

class TaskFolderTest : public testing::StoreTest {
  protected:
    // connect must come before getFolder; ServiceServesOnlyThisComputer shows getFolder on an
    // unconnected service fails.
    void SetUp() override {
        StoreTest::SetUp();
        service_ = std::make_unique<TaskService>(store_);
        service_->connect();
        root_ = std::make_unique<TaskFolder>(service_->getFolder("\\"));
    }
    // Folder where the store keeps one file per task, as the paths checked below show.
    fs::path tasksDir() const { return dir_ / "store" / "tasks"; }

    std::unique_ptr<TaskService> service_;
    std::unique_ptr<TaskFolder> root_;
};

TEST_F(TaskFolderTest, FoldersCreateListFindAndDelete) {
    TaskFolder zantrel = root_->createFolder("Zantrel");
    EXPECT_EQ(zantrel.path(), "\\Zantrel");
    EXPECT_EQ(zantrel.name(), "Zantrel");
    EXPECT_EQ(root_->createFolder("\\A\\B").path(), "\\A\\B");  // makes \A on the way
    EXPECT_EQ(zantrel.createFolder("Sub").path(), "\\Zantrel\\Sub");

    std::vector<std::string> names;
    for (const auto& folder : root_->getFolders()) {
        names.push_back(folder.path());
    }
    // getFolders gives only direct children of the root (neither B nor Sub), here A before
    // Zantrel.
    EXPECT_EQ(names, (std::vector<std::string>{"\\A", "\\Zantrel"}));
    EXPECT_EQ(service_->getFolder("\\A\\B").path(), "\\A\\B");
    // A path without a leading backslash is taken relative to the folder it is asked of.
    EXPECT_EQ(root_->getFolder("Zantrel\\Sub").path(), "\\Zantrel\\Sub");
    // The root's name is the backslash itself, the same as its path.
    EXPECT_EQ(root_->name(), "\\");
    EXPECT_EQ(root_->path(), "\\");

    EXPECT_EQ(errorOf([&] { root_->createFolder("Zantrel"); }).code(),
              codeOf(ErrorCode::AlreadyExists));
    EXPECT_EQ(errorOf([&] { root_->getFolder("Missing"); }).code(), codeOf(ErrorCode::NotFound));
    // A folder that still holds a subfolder is not deleted, and the error names its full path.
    auto notEmpty = errorOf([&] { root_->deleteFolder("A"); });
    EXPECT_EQ(notEmpty.code(), 0x80070091u);
    EXPECT_NE(std::string(notEmpty.what()).find("\\A"), std::string::npos);
    EXPECT_EQ(errorOf([&] { root_->deleteFolder("\\"); }).code(), codeOf(ErrorCode::AccessDenied));
    // Deleting depth first works, and relative and absolute forms of the same folder are both
    // accepted.
    root_->deleteFolder("A\\B");
    root_->deleteFolder("\\A");
    EXPECT_EQ(errorOf([&] { root_->deleteFolder("A"); }).code(), codeOf(ErrorCode::NotFound));
}

TEST_F(TaskFolderTest, RegisteredTaskReadsBackAndHiddenTasksListOnlyOnRequest) {
    TaskFolder folder = root_->createFolder("Zantrel");
    TaskDefinition everything = everythingDefinition();  // hidden and disabled
    folder.registerTaskDefinition("ZN - Docs", everything, registration::CreateOrUpdate);
    folder.registerTaskDefinition("ZN - Music", minimalDefinition(), registration::CreateOrUpdate);

    RegisteredTask docs = service_->getFolder("\\Zantrel").getTask("ZN - Docs");
    EXPECT_EQ(docs.definition(), everything);
    EXPECT_EQ(docs.name(), "ZN - Docs");
    EXPECT_EQ(docs.path(), "\\Zantrel\\ZN - Docs");
    EXPECT_EQ(root_->getTask("\\Zantrel\\ZN - Music").name(), "ZN - Music");

    // With flags 0 the hidden task is left out. Items are numbered from 1.
    EXPECT_EQ(folder.getTasks(0).count(), 1);
    EXPECT_EQ(folder.getTasks(0).item(1).name(), "ZN - Music");
    auto all = folder.getTasks(EnumHidden);
    ASSERT_EQ(all.count(), 2);
    EXPECT_EQ(all.item(1).name(), "ZN - Docs");
    // With two items, index 3 is past the end and is refused as an invalid argument rather than by
    // a crash.
    EXPECT_EQ(errorOf([&] { all.item(3); }).code(), codeOf(ErrorCode::InvalidArgument));
    // skipped() lists files that could not be read. Two cleanly stored tasks leave it empty.
    EXPECT_TRUE(all.skipped().empty());
}

TEST_F(TaskFolderTest, RegistrationFlagsDecideCreateAndUpdate) {
    TaskDefinition first = minimalDefinition("/bin/first");
    TaskDefinition second = minimalDefinition("/bin/second");
    // Update alone does not create a task that is not there.
    EXPECT_EQ(
        errorOf([&] { root_->registerTaskDefinition("T", first, registration::Update); }).code(),
        codeOf(ErrorCode::NotFound));
    // With ValidateOnly the definition is checked but nothing is written, so the later lookup
    // fails.
    root_->registerTaskDefinition("T", first, registration::ValidateOnly | registration::Create);
    EXPECT_EQ(errorOf([&] { root_->getTask("T"); }).code(), codeOf(ErrorCode::NotFound));

    root_->registerTaskDefinition("T", first, registration::Create);
    // Create on an existing name is refused, names the task path, and leaves the first definition
    // in place.
    auto duplicate =
        errorOf([&] { root_->registerTaskDefinition("T", second, registration::Create); });
    EXPECT_EQ(duplicate.code(), codeOf(ErrorCode::AlreadyExists));
    EXPECT_NE(std::string(duplicate.what()).find("\\T"), std::string::npos);
    EXPECT_EQ(root_->getTask("T").definition().actions.item(1).path, "/bin/first");

    // CreateOrUpdate replaces the stored definition. Disable sets its state, and the logon type
    // argument is written into the principal.
    root_->registerTaskDefinition("T", second, registration::CreateOrUpdate | registration::Disable,
                                  "", "", LogonType::S4U);
    RegisteredTask task = root_->getTask("T");
    EXPECT_EQ(task.definition().actions.item(1).path, "/bin/second");
    EXPECT_EQ(task.state(), TaskState::Disabled);
    EXPECT_EQ(task.definition().principal.logonType, LogonType::S4U);

    root_->deleteTask("T");
    EXPECT_EQ(errorOf([&] { root_->getTask("T"); }).code(), codeOf(ErrorCode::NotFound));
    // A second delete of the same task reports NotFound rather than succeeding silently.
    EXPECT_EQ(errorOf([&] { root_->deleteTask("T"); }).code(), codeOf(ErrorCode::NotFound));
}

TEST_F(TaskFolderTest, InvalidDefinitionIsRefusedAndNothingIsWritten) {
    // A default TaskDefinition has no action, which makes it invalid. The message quotes the full
    // task path.
    TaskDefinition noAction;
    auto error = errorOf(
        [&] { root_->registerTaskDefinition("Empty", noAction, registration::CreateOrUpdate); });
    EXPECT_EQ(error.code(), codeOf(ErrorCode::InvalidDefinition));
    EXPECT_NE(std::string(error.what()).find("\"\\Empty\""), std::string::npos) << error.what();

    TaskDefinition badTrigger = minimalDefinition();
    // A start boundary that is not a timestamp is refused, and the message names the offending
    // element.
    badTrigger.triggers.create(TriggerType::Daily).startBoundary = "tomorrow";
    error = errorOf(
        [&] { root_->registerTaskDefinition("Bad", badTrigger, registration::CreateOrUpdate); });
    EXPECT_NE(std::string(error.what()).find("StartBoundary"), std::string::npos) << error.what();
    // Counting hidden tasks too shows that neither refused registration left a file behind.
    EXPECT_EQ(root_->getTasks(EnumHidden).count(), 0);
}

TEST_F(TaskFolderTest, AnyNameStaysInsideTheStoreAndReadsBack) {
    // Separators, dot names, an escape lookalike, non-ASCII text and a path climbing out of the
    // store must all be stored and found again by their exact names.
    const std::string names[] = {
        "a/b", "..", ".hidden", "%41", "ZN - Docs.v2", "Änderung ü", "../../../../etc/passwd"};
    for (const auto& name : names) {
        root_->registerTaskDefinition(name, minimalDefinition(), registration::Create);
        EXPECT_EQ(root_->getTask(name).name(), name);
    }
    auto listed = root_->getTasks(0);
    EXPECT_EQ(listed.count(), static_cast<int>(std::size(names)));
    EXPECT_TRUE(listed.skipped().empty());
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
        auto relative = fs::relative(entry.path(), dir_ / "store").string();
        // No stored entry may resolve outside the store root.
        EXPECT_EQ(relative.find(".."), std::string::npos) << relative;
        // Index 6 is just past the "tasks/" prefix, so any further slash would mean a name made a
        // subfolder.
        if (entry.is_regular_file() && relative.rfind("tasks/", 0) == 0) {
            EXPECT_EQ(relative.find('/', 6), std::string::npos) << relative;  // no sub-folder made
        }
    }
    EXPECT_FALSE(fs::exists("/etc/passwd.xml"));
}

TEST_F(TaskFolderTest, NewNamesWithControlCharactersAreRefusedAndLeaveNothingBehind) {
    // Newline, tab, NUL (the length-8 constructor keeps it), bell, DEL and carriage return.
    const std::string bad[] = {"line\nfeed", "tab\there", std::string("nul\0byte", 8),
                               "bell\x07",   "del\x7F",   "\r"};
    TaskScheduler scheduler(store_);
    for (const auto& name : bad) {
        SCOPED_TRACE(printableName(name));
        // Four ways a new name can enter: a task at the root, a folder level, a task below such a
        // level, and a work item made through TaskScheduler.
        for (const auto& attempt : std::vector<std::function<void()>>{
                 [&] { root_->registerTaskDefinition(name, minimalDefinition(), 6); },
                 [&] { root_->createFolder("\\New\\" + name + "\\Sub"); },
                 [&] {
                     root_->registerTaskDefinition("\\New\\" + name + "\\Task", minimalDefinition(),
                                                   6);
                 },
                 [&] { scheduler.newWorkItem(name); }}) {
            auto error = errorOf(attempt);
            EXPECT_EQ(error.code(), codeOf(ErrorCode::InvalidArgument));
            EXPECT_NE(std::string(error.what()).find("holds a control character"),
                      std::string::npos)
                << error.what();
            // The message holds no raw newline, tab or carriage return, so the bad name is shown
            // in an escaped form.
            EXPECT_EQ(std::string(error.what()).find_first_of("\n\t\r"), std::string::npos);
        }
    }
    // Refused names leave no file and no partly made folder in either directory.
    EXPECT_TRUE(fs::is_empty(dir_ / "store/tasks"));
    EXPECT_TRUE(fs::is_empty(dir_ / "store/jobs"));

    // A task stored under such a name before (an older store) still reads and deletes.
    writeText(dir_ / "store/tasks/old%0Aname.xml", writeTaskXml(minimalDefinition()));
    EXPECT_EQ(root_->getTask("old\nname").name(), "old\nname");
    root_->deleteTask("old\nname");

    // A path refused part-way down (longer than the system takes) removes the levels this
    // call created and keeps the ones that were there.
    root_->createFolder("\\Kept");
    // Ten levels of 181 characters and twenty of 182, each with a backslash, come to about 5,480
    // characters under \Kept.
    std::string deep = "\\Kept";
    for (int level = 0; level < 30; ++level) {
        deep += "\\" + std::string(180, 'd') + std::to_string(level);
    }
    EXPECT_THROW(root_->createFolder(deep), PlatformError);
    EXPECT_THROW(root_->registerTaskDefinition(deep + "\\Task", minimalDefinition(), 6),
                 PlatformError);
    // \Kept, which existed before, stays, and every level the failed calls began under it is gone
    // again.
    EXPECT_TRUE(fs::is_directory(dir_ / "store/tasks/Kept"));
    EXPECT_TRUE(fs::is_empty(dir_ / "store/tasks/Kept"));
}

TEST_F(TaskFolderTest, UnreadableFilesAreReportedWithTheirPathAndTheOthersStillList) {
    root_->registerTaskDefinition("Good", minimalDefinition(), registration::Create);
    // Cut off in the middle, so it is not well-formed XML.
    writeText(tasksDir() / "Corrupt.xml", "<Task><Actions><Exec><Command>/bin/tr");
    // Well-formed, but Shell is not an element a task may hold.
    writeText(tasksDir() / "Handmade.xml",
              "<Task><Actions><Exec><Command>/bin/true</Command><Shell>bash</Shell></Exec>"
              "</Actions></Task>");
    writeText(tasksDir() / "notes.txt", "not a task");

    auto listed = root_->getTasks(0);
    // Only the registered task lists. Each unreadable file goes to skipped() as its full path
    // followed by the reason, and the other tasks still list.
    ASSERT_EQ(listed.count(), 1);
    EXPECT_EQ(listed.item(1).name(), "Good");
    ASSERT_EQ(listed.skipped().size(), 3u);
    std::string all;
    for (const auto& message : listed.skipped()) {
        all += message + "\n";
    }
    EXPECT_NE(all.find((tasksDir() / "Corrupt.xml").string() + ": not XML"), std::string::npos)
        << all;
    EXPECT_NE(all.find((tasksDir() / "Handmade.xml").string() +
                       ": element /Task/Actions/Exec/Shell: unknown element"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find((tasksDir() / "notes.txt").string()), std::string::npos) << all;

    // Asking for the broken task by name fails with InvalidDefinition and names its file.
    auto error = errorOf([&] { root_->getTask("Corrupt"); });
    EXPECT_EQ(error.code(), codeOf(ErrorCode::InvalidDefinition));
    EXPECT_NE(std::string(error.what()).find("Corrupt.xml"), std::string::npos);
}

TEST_F(TaskFolderTest, LinksForeignAndWorldWritableFilesAreRefused) {
    writeText(dir_ / "outside.xml",
              "<Task><Actions><Exec><Command>/bin/true</Command></Exec></Actions></Task>");
    // The link points at a valid task file outside the store, so only its being a link can get it
    // refused.
    fs::create_symlink(dir_ / "outside.xml", tasksDir() / "Link.xml");
    root_->registerTaskDefinition("Open", minimalDefinition(), registration::Create);
    // Adds write permission for other users to a file the store wrote itself.
    fs::permissions(tasksDir() / "Open.xml", fs::perms::others_write, fs::perm_options::add);

    auto link = errorOf([&] { root_->getTask("Link"); });
    EXPECT_EQ(link.code(), codeOf(ErrorCode::AccessDenied));
    EXPECT_NE(std::string(link.what()).find("symbolic link"), std::string::npos) << link.what();
    auto open = errorOf([&] { root_->getTask("Open"); });
    EXPECT_NE(std::string(open.what()).find("other users may write it"), std::string::npos);
    // Registering over the link is refused, and the link itself is left in place.
    EXPECT_EQ(errorOf([&] {
                  root_->registerTaskDefinition("Link", minimalDefinition(),
                                                registration::CreateOrUpdate);
              }).code(),
              codeOf(ErrorCode::AccessDenied));
    EXPECT_TRUE(fs::is_symlink(tasksDir() / "Link.xml"));
    fs::create_directory(dir_ / "elsewhere");
    // A linked folder is refused for reading and writing alike, and nothing lands in its target.
    fs::create_directory_symlink(dir_ / "elsewhere", tasksDir() / "Linked");
    EXPECT_EQ(errorOf([&] { root_->getTask("\\Linked\\T"); }).code(),
              codeOf(ErrorCode::AccessDenied));
    EXPECT_EQ(errorOf([&] {
                  root_->registerTaskDefinition("\\Linked\\T", minimalDefinition(),
                                                registration::Create);
              }).code(),
              codeOf(ErrorCode::AccessDenied));
    EXPECT_TRUE(fs::is_empty(dir_ / "elsewhere"));
    // The link, the other-writable file and the linked folder each count once.
    EXPECT_EQ(root_->getTasks(0).skipped().size(), 3u);  // both files and the linked folder

    // Only root can hand a file to another user id, so this part runs only as root.
    if (::geteuid() == 0) {
        root_->registerTaskDefinition("Foreign", minimalDefinition(), registration::Create);
        ASSERT_EQ(::chown((tasksDir() / "Foreign.xml").c_str(), 65534, 65534), 0);
        auto foreign = errorOf([&] { root_->getTask("Foreign"); });
        EXPECT_NE(std::string(foreign.what()).find("belongs to another user"), std::string::npos);
    }
}

TEST_F(TaskFolderTest, PasswordIsCheckedAndNeverStored) {
    TaskDefinition definition = minimalDefinition();
    // A wrong password is refused before anything is written, so no task lists afterwards.
    auto wrong = errorOf([&] {
        root_->registerTaskDefinition("T", definition, registration::CreateOrUpdate, "alice",
                                      "wrong-guess", LogonType::Password);
    });
    EXPECT_EQ(wrong.code(), codeOf(ErrorCode::AccessDenied));
    EXPECT_EQ(root_->getTasks(0).count(), 0);

    root_->registerTaskDefinition("T", definition, registration::CreateOrUpdate, "alice",
                                  passwords_->goodPassword, LogonType::Password);
    // The checker records the user once per attempt, failed or not.
    EXPECT_EQ(passwords_->asked, (std::vector<std::string>{"alice", "alice"}));
    RegisteredTask task = root_->getTask("T");
    EXPECT_EQ(task.definition().principal.userId, "alice");
    EXPECT_EQ(task.definition().principal.logonType, LogonType::Password);
    // The good password appears in no file content and no path under the test folder.
    EXPECT_EQ(everythingStored().find(passwords_->goodPassword), std::string::npos);
}

TEST_F(TaskFolderTest, RunTimeStateComesFromTheStateFilesAndRunGoesToTheRunner) {
    TaskDefinition definition = minimalDefinition();
    Trigger& daily = definition.triggers.create(TriggerType::Daily);
    // A daily trigger whose start lies on the day before the clock, at 09:30 local time.
    daily.startBoundary = "2026-03-01T09:30:00";
    RegisteredTask task =
        root_->registerTaskDefinition("T", definition, registration::CreateOrUpdate);
    EXPECT_EQ(task.state(), TaskState::Ready);
    EXPECT_FALSE(task.lastRunTime());
    // With no state written yet there is no last run, and the result is HasNotRunResult.
    EXPECT_EQ(task.lastTaskResult(), HasNotRunResult);
    // The clock stands at 2026-03-02 08:00 UTC, 09:00 in Berlin.
    EXPECT_EQ(task.nextRunTime(), (SystemTime{2026, 3, 1, 2, 9, 30, 0, 0}));

    RunState running;
    running.status = RunStatus::Running;
    // 08:30 UTC on the day before the clock, which reads back as 09:30 because Berlin is one hour
    // ahead in winter.
    running.lastRunTime = TimePoint{std::chrono::sys_days{std::chrono::year{2026} / 3 / 1}} +
                          std::chrono::hours{8} + std::chrono::minutes{30};
    running.lastResult = 1;
    // State is written under the task's own key after the task object was obtained, and the same
    // object reports it, so state is read when asked rather than kept from registration.
    store_->writeState(task.stateKey(), running);
    EXPECT_EQ(task.state(), TaskState::Running);
    EXPECT_EQ(task.lastRunTime(), (SystemTime{2026, 3, 0, 1, 9, 30, 0, 0}));
    EXPECT_EQ(task.lastTaskResult(), 1u);
    // xml() returns exactly the bytes stored in the task file.
    EXPECT_EQ(fs::file_size(tasksDir() / "T.xml"), root_->getTask("T").xml().size());

    task.run("param");
    task.stop();
    // The runner receives the task path and parameter joined by '|'. stop passes only the path.
    EXPECT_EQ(runner_->runs, (std::vector<std::string>{"\\T|param"}));
    EXPECT_EQ(runner_->terminations, (std::vector<std::string>{"\\T"}));

    // Another writer updates the task; disabling through the older copy keeps that update.
    root_->registerTaskDefinition("T", minimalDefinition("/bin/newer"),
                                  registration::CreateOrUpdate);
    // setEnabled changes the stored task, not the stale copy this object was read from, so the
    // newer action survives.
    task.setEnabled(false);
    EXPECT_EQ(root_->getTask("T").state(), TaskState::Disabled);
    EXPECT_EQ(root_->getTask("T").definition().actions.item(1).path, "/bin/newer");
    // A disabled task has no next run time.
    EXPECT_FALSE(root_->getTask("T").nextRunTime());
    root_->deleteTask("T");
    // Deleting the task also clears its run state, which then reads back as a default RunState.
    EXPECT_EQ(store_->readState("\\T"), RunState{});
}

TEST_F(TaskFolderTest, LongNamesInDeepFoldersKeepTheirState) {
    const std::string longName(150, 'n');
    // Creates both 150-character levels in one call.
    TaskFolder deep = root_->createFolder(longName + "\\" + longName);
    RegisteredTask task =
        deep.registerTaskDefinition(longName, minimalDefinition(), registration::Create);
    RunState state;
    state.lastResult = 7;
    // Writing and reading state by the key must still work when the task name and both folder
    // names are long.
    store_->writeState(task.stateKey(), state);
    EXPECT_EQ(deep.getTask(longName).lastTaskResult(), 7u);
}

TEST_F(TaskFolderTest, ServiceServesOnlyThisComputer) {
    TaskService fresh(store_);
    // Before connect, any folder lookup fails with this specific code.
    EXPECT_EQ(errorOf([&] { fresh.getFolder("\\"); }).code(), 0x800704E3u);
    // A remote server is refused, and the message names it.
    auto remote = errorOf([&] { fresh.connect("\\\\fileserver"); });
    EXPECT_EQ(remote.code(), 0x80070035u);
    EXPECT_NE(std::string(remote.what()).find("fileserver"), std::string::npos);
    // The local computer name with a leading double backslash is accepted. targetServer reports it
    // without the backslashes.
    fresh.connect("\\\\" + localComputerName());
    EXPECT_EQ(fresh.targetServer(), localComputerName());
    // Connecting as a different user is refused.
    EXPECT_EQ(errorOf([&] { fresh.connect("", "someone-else"); }).code(),
              codeOf(ErrorCode::AccessDenied));
    // newTask gives a default definition, whose execution time limit is 72 hours in ISO 8601
    // duration form.
    EXPECT_EQ(fresh.newTask(0), TaskDefinition{});
    EXPECT_EQ(fresh.newTask(0).settings.executionTimeLimit, "PT72H");
}

TEST_F(TaskFolderTest, RunWithoutServiceSaysTheServiceIsNotRunning) {
    // Only a root is set, so this store has no runner, clock, zone or password checker.
    StoreOptions options;
    options.root = (dir_ / "store").string();
    auto plain = std::make_shared<TaskStore>(options);
    TaskFolder folder(plain, {});
    // Registration works without a runner. Only running the task needs one.
    RegisteredTask task =
        folder.registerTaskDefinition("T", minimalDefinition(), registration::Create);
    auto error = errorOf([&] { task.run(); });
    EXPECT_EQ(error.code(), codeOf(ErrorCode::ServiceNotRunning));
    EXPECT_STREQ(error.what(), "Task Scheduler service is not running.");
}

TEST_F(TaskFolderTest, ConcurrentRegistrationFromTwoProcessesLosesNothing) {
    constexpr int perProcess = 25;
    std::vector<pid_t> children;
    for (int process = 0; process < 2; ++process) {
        // Each child opens its own store over the same root, so the two processes meet only
        // through the files.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int failures = 0;
            try {
                TaskFolder folder(openStore(), {});
                for (int i = 0; i < perProcess; ++i) {
                    folder.registerTaskDefinition(
                        "p" + std::to_string(process) + "-" + std::to_string(i),
                        minimalDefinition(), registration::Create);
                    // Both children keep rewriting the same "shared" task at the same time as they
                    // create their own.
                    folder.registerTaskDefinition(
                        "shared", minimalDefinition("/bin/" + std::to_string(process)),
                        registration::CreateOrUpdate);
                }
            } catch (...) {
                // Any exception makes the child exit with 1. _exit skips the test framework's exit
                // handling inherited in the child.
                failures = 1;
            }
            ::_exit(failures);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    auto listed = root_->getTasks(0);
    // 25 distinct tasks from each child plus the one shared task make 51, with none unreadable.
    EXPECT_EQ(listed.count(), 2 * perProcess + 1);
    EXPECT_TRUE(listed.skipped().empty());
    for (const auto& entry : fs::directory_iterator(tasksDir())) {
        // A leading dot marks a leftover temporary file, as the check's message says, so none may
        // remain once both children have finished.
        EXPECT_NE(entry.path().filename().string()[0], '.') << "temporary left behind";
    }
}

}  // namespace
}  // namespace zantrel::taskservice
