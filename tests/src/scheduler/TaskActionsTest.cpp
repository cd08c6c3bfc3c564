/*
 * Tests of a 2.0 task item's action list, and of how the same calls behave on a 1.0 work item,
 * which has no action list. Actions are numbered from 1. The program, mail and message accessors
 * work on the action chosen by SetCurrentAction. ApplicationName gives the addressed action's
 * program or kind text, and a summary of the list otherwise. Program fields create the first
 * action on demand, and GetTasksLists lists only actions that are already saved.
 */
#include <gtest/gtest.h>

#include "PlatformError.h"
#include "SchedulerErrors.h"
#include "SchedulerFixture.h"
#include "TaskDefinition.h"

namespace zantrel::scheduler::testing {
namespace {

// InsertAction appends, so the e-mail is action 1, the program 2, the message 3 and the COM
// handler 4. Until SetCurrentAction addresses one, ApplicationName summarises the list by count
// and kind.
TEST_F(SchedulerTest, ApplicationNameSummarisesTheActions) {
    TTaskScheduler& scheduler = open(Generation::Two);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    EXPECT_EQ(item.ApplicationName(), "Empty");
    item.InsertAction(kActionEmail);
    EXPECT_EQ(item.ApplicationName(), "Send e-mail");
    item.InsertAction(kActionProgram);
    EXPECT_EQ(item.ApplicationName(), "Multiple actions");
    item.SetCurrentAction(2);
    item.SetApplicationName("/bin/true");
    EXPECT_EQ(item.ApplicationName(), "/bin/true");
    item.InsertAction(kActionMessage);
    item.InsertAction(kActionComHandler);
    item.SetCurrentAction(3);
    EXPECT_EQ(item.ApplicationName(), "Display message");
    item.SetCurrentAction(4);
    EXPECT_EQ(item.ApplicationName(), "COM Object");
    // Program fields of an action of another kind are refused by the scheduler.
    EXPECT_THROW(item.Parameters(), platform::PlatformError);
    EXPECT_THROW(item.InsertAction(3), platform::PlatformError);
    EXPECT_EQ(item.ActionsCount(), 4);
}

// Setting a program field on a task with no actions creates one program action and addresses it.
// Reading Parameters with action 0 addressed also moves the current action to the first one.
TEST_F(SchedulerTest, ProgramFieldsCreateTheFirstAction) {
    TTaskScheduler& scheduler = open(Generation::Two);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    item.SetWorkingDirectory("/srv");
    EXPECT_EQ(item.ActionsCount(), 1);
    EXPECT_EQ(item.CurrentAction(), 1);
    item.SetCurrentAction(0);
    EXPECT_EQ(item.Parameters(), "");
    EXPECT_EQ(item.CurrentAction(), 1) << "reading the arguments addresses the first action";
}

// InsertAction appends without moving the current action. With action 0 addressed, the mail setter
// writes nothing and the getter returns empty, so the e-mail action at 2 stays blank. Asking an
// e-mail action for a message field fails in the scheduler layer.
TEST_F(SchedulerTest, MailAndMessageFieldsOfTheAddressedAction) {
    TTaskScheduler& scheduler = open(Generation::Two);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    item.SetApplicationName("/bin/true");
    item.InsertAction(kActionEmail);
    EXPECT_EQ(item.ActionsCount(), 2);
    EXPECT_EQ(item.CurrentAction(), 1) << "inserting does not move the current action";

    item.SetCurrentAction(0);
    item.SetMailSendTo("ignored@example.org");
    EXPECT_EQ(item.MailSendTo(), "");
    EXPECT_EQ(item.TaskDefinition()->actions.item(2).to, "");

    item.SetCurrentAction(2);
    item.SetMailSendTo("ops@example.org");
    item.SetMailSendFrom("zantrel@example.org");
    item.SetMailSubject("done");
    item.SetMailContent("body");
    item.SetMailServer("smtp.example.org");
    EXPECT_EQ(item.MailSendTo(), "ops@example.org");
    EXPECT_EQ(item.MailSendFrom(), "zantrel@example.org");
    EXPECT_EQ(item.MailSubject(), "done");
    EXPECT_EQ(item.MailContent(), "body");
    EXPECT_EQ(item.MailServer(), "smtp.example.org");
    EXPECT_THROW(item.MessTitle(), platform::PlatformError) << "an e-mail is no message";

    item.InsertAction(kActionMessage);
    item.SetCurrentAction(3);
    item.SetMessTitle("Title");
    item.SetMessText("Text");
    EXPECT_EQ(item.MessTitle(), "Title");
    EXPECT_EQ(item.MessText(), "Text");

    // RemoveAction ignores 0 and 4, since only three actions exist. Removing action 1 leaves the
    // current action at 3 even though only two actions remain.
    item.RemoveAction(0);
    item.RemoveAction(4);
    EXPECT_EQ(item.ActionsCount(), 3);
    item.RemoveAction(1);
    EXPECT_EQ(item.ActionsCount(), 2);
    EXPECT_EQ(item.CurrentAction(), 3) << "not adjusted";
}

// Before the task is saved, GetTasksLists throws ETaskError. Afterwards it appends one kind and
// one detail per listed stored action, keeping what the vectors held. Only the program and e-mail
// actions appear: the saved COM handler and the unsaved message add nothing. An e-mail's detail
// joins recipient and subject with a space.
TEST_F(SchedulerTest, TasksListsShowTheStoredActions) {
    TTaskScheduler& scheduler = open(Generation::Two);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    std::vector<std::string> unsaved;
    EXPECT_THROW(item.GetTasksLists(unsaved, unsaved), ETaskError);
    item.SetApplicationName("/opt/Backup.cmd");
    item.InsertAction(kActionComHandler);
    item.InsertAction(kActionEmail);
    item.SetCurrentAction(3);
    item.SetMailSendTo("to");
    item.SetMailSubject("subject");
    item.Save();
    item.InsertAction(kActionMessage);  // not stored yet: not listed

    std::vector<std::string> details{"kept"};
    std::vector<std::string> kinds{"kept"};
    item.GetTasksLists(details, kinds);
    EXPECT_EQ(kinds, (std::vector<std::string>{"kept", "Start a programm", "Send e-mail"}));
    EXPECT_EQ(details, (std::vector<std::string>{"kept", "/opt/Backup.cmd", "to subject"}));
}

// A 1.0 work item ignores InsertAction and RemoveAction and reads empty mail and message fields.
// Writing a mail field needs a definition, so it throws ETaskError, and GetTasksLists fails with
// the platform's NoInterface code.
TEST_F(SchedulerTest, Generation1HasOneProgramAndNoActions) {
    TTaskScheduler& scheduler = open(Generation::One);
    TTaskItem& item = scheduler.CreateNewItem("Backup");
    item.InsertAction(kActionEmail);
    EXPECT_EQ(item.ActionsCount(), 0);
    item.RemoveAction(1);
    EXPECT_EQ(item.MailSendTo(), "");
    EXPECT_EQ(item.MessText(), "");
    try {
        item.SetMailSendTo("x");
        FAIL() << "mail field written without a definition";
    } catch (const ETaskError& error) {
        EXPECT_STREQ(error.what(), "Task \"Backup\" is not activated.");
    }
    std::vector<std::string> details, kinds;
    try {
        item.GetTasksLists(details, kinds);
        FAIL() << "a work item listed actions";
    } catch (const platform::PlatformError& error) {
        EXPECT_EQ(error.code(), static_cast<std::uint32_t>(platform::ErrorCode::NoInterface));
    }
}

}  // namespace
}  // namespace zantrel::scheduler::testing
