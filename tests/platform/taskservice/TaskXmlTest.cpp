/*
 * Tests the task XML writer and reader. They check that a sample using every feature survives a
 * write and read unchanged, and that the writer emits the schema's element names and escapes text.
 * They also check the reader's defaults, its UTF-16 input and its error messages. `readTaskXml`
 * takes the text plus a source name. Every rejection must be a `PlatformError` with code
 * `InvalidDefinition` whose message carries that source name and the element path.
 */
#include <gtest/gtest.h>

#include "DefinitionSamples.h"
#include "PlatformError.h"
#include "TaskXml.h"

namespace zantrel::taskservice {
namespace {

using platform::ErrorCode;
using platform::PlatformError;
using testing::everythingDefinition;

// Two checks make this a real round trip. Equality shows that nothing is lost on reading. Writing
// the read copy again must give the same text, so the writer is deterministic for equal
// definitions.
TEST(TaskXmlTest, EveryTriggerActionAndSettingReadsBackIdentically) {
    TaskDefinition written = everythingDefinition();
    std::string xml = writeTaskXml(written);
    TaskDefinition read = readTaskXml(xml, "sample");
    EXPECT_EQ(read, written);
    EXPECT_EQ(writeTaskXml(read), xml);
}

TEST(TaskXmlTest, WritesTheTaskSchemaElements) {
    std::string xml = writeTaskXml(everythingDefinition());
    for (const char* expected :
         {"<Task version=\"1.6\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">",
          "<TimeTrigger id=\"t1\">",
          "<ScheduleByDay>",
          "<DaysInterval>3</DaysInterval>",
          "<ScheduleByWeek>",
          "<Monday />",
          "<Friday />",
          "<WeeksInterval>2</WeeksInterval>",
          "<Day>1</Day>",
          "<Day>15</Day>",
          "<Day>31</Day>",
          "<Day>Last</Day>",
          "<January />",
          "<July />",
          "<Week>1</Week>",
          "<Week>Last</Week>",
          "<StateChange>SessionLock</StateChange>",
          "<LogonType>InteractiveToken</LogonType>",
          "<RunLevel>HighestAvailable</RunLevel>",
          "<Interval>PT15M</Interval>",
          "<StopAtDurationEnd>true</StopAtDurationEnd>",
          "<MultipleInstancesPolicy>Parallel</MultipleInstancesPolicy>",
          "<Hidden>true</Hidden>",
          "<Actions Context=\"Author\">",
          "<Command>",
          "<SendEmail>",
          "<ShowMessage>",
          "&lt;docs&gt; &amp;"}) {
        // Each fragment is searched for on its own and printed on failure. The last fragment shows
        // that a text value holding angle brackets and an ampersand is written escaped.
        EXPECT_NE(xml.find(expected), std::string::npos) << expected;
    }
}

// The full sample is written with version 1.6, while a definition holding only an Exec action is
// written with 1.2.
TEST(TaskXmlTest, PlainDefinitionIsSchemaVersion12) {
    TaskDefinition plain;
    plain.actions.create(ActionType::Exec).path = "/bin/true";
    EXPECT_NE(writeTaskXml(plain).find("<Task version=\"1.2\""), std::string::npos);
}

// A document that gives nothing but a command must equal a default-constructed definition with
// that one action, so every omitted element reads as the `TaskDefinition` default.
TEST(TaskXmlTest, MissingElementsTakeTheSchemaDefaults) {
    TaskDefinition read = readTaskXml(
        "<?xml version=\"1.0\"?><Task version=\"1.2\"><Actions><Exec><Command>/bin/true</Command>"
        "</Exec></Actions></Task>",
        "plain");
    TaskDefinition expected;
    expected.actions.create(ActionType::Exec).path = "/bin/true";
    EXPECT_EQ(read, expected);
}

// Casting a number that names no `ActionType` or `TriggerType` must throw and leave both
// collections empty. Indexes are 1-based: with one action, `remove(2)` throws and `remove(1)`
// empties the list.
TEST(TaskXmlTest, CollectionsRefuseNumbersThatAreNoKind) {
    TaskDefinition d;
    EXPECT_THROW(d.actions.create(static_cast<ActionType>(3)), PlatformError);
    EXPECT_THROW(d.triggers.create(static_cast<TriggerType>(12)), PlatformError);
    EXPECT_EQ(d.actions.count() + d.triggers.count(), 0);
    d.actions.create(ActionType::ShowMessage);
    EXPECT_THROW(d.actions.remove(2), PlatformError);
    d.actions.remove(1);
    EXPECT_EQ(d.actions.count(), 0);
}

TEST(TaskXmlTest, ReadsUtf16WithByteOrderMark) {
    std::string utf8 =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><Task><Actions><Exec><Command>/bin/true"
        "</Command></Exec></Actions></Task>";
    // The FF FE byte order mark followed by each ASCII byte paired with a zero byte is UTF-16
    // little-endian, so the reader must detect the encoding from the bytes.
    std::string utf16 = "\xFF\xFE";
    for (char c : utf8) {
        utf16 += c;
        utf16 += '\0';
    }
    EXPECT_EQ(readTaskXml(utf16, "exported").actions.item(1).path, "/bin/true");
}

// The cases cover unclosed and empty input, a wrong root, and an unknown element at top level and
// in Settings. They also cover a bad boolean, out-of-range numbers (priority 11, a day interval of
// 0), a day past a month's end, a calendar trigger with no schedule and an unknown trigger kind.
// The rest are a bad duration, an empty command, no actions and a foreign namespace.
TEST(TaskXmlTest, BadDocumentsNameTheSourceAndTheElement) {
    const std::string actions = "<Actions><Exec><Command>/bin/true</Command></Exec></Actions>";
    struct Case {
        std::string xml;
        std::string expected;
    };
    const Case cases[] = {
        {"<Task><Actions><Exec>", "not XML"},
        {"", "not XML"},
        {"<Job/>", "element /Job: the document is not a task"},
        {"<Task>" + actions + "<Extra/></Task>", "element /Task/Extra: unknown element"},
        {"<Task><Settings><Colour>red</Colour></Settings>" + actions + "</Task>",
         "/Task/Settings/Colour: unknown element"},
        {"<Task><Settings><Enabled>maybe</Enabled></Settings>" + actions + "</Task>",
         "/Task/Settings/Enabled: \"maybe\" is not true or false"},
        {"<Task><Settings><Priority>11</Priority></Settings>" + actions + "</Task>",
         "/Task/Settings/Priority"},
        {"<Task><Triggers><TimeTrigger><StartBoundary>2026-02-30T10:00:00</StartBoundary>"
         "</TimeTrigger></Triggers>" +
             actions + "</Task>",
         "/Task/Triggers/TimeTrigger/StartBoundary: \"2026-02-30T10:00:00\" is not a date"},
        {"<Task><Triggers><CalendarTrigger><StartBoundary>2026-02-03T10:00:00</StartBoundary>"
         "<ScheduleByDay><DaysInterval>0</DaysInterval></ScheduleByDay></CalendarTrigger>"
         "</Triggers>" +
             actions + "</Task>",
         "/Task/Triggers/CalendarTrigger/ScheduleByDay/DaysInterval"},
        {"<Task><Triggers><CalendarTrigger><StartBoundary>2026-02-03T10:00:00</StartBoundary>"
         "</CalendarTrigger></Triggers>" +
             actions + "</Task>",
         "a calendar trigger needs a schedule"},
        {"<Task><Triggers><WmiTrigger/></Triggers>" + actions + "</Task>",
         "/Task/Triggers/WmiTrigger: unknown trigger"},
        {"<Task><Triggers><TimeTrigger><Repetition><Interval>15 minutes</Interval></Repetition>"
         "<StartBoundary>2026-02-03T10:00:00</StartBoundary></TimeTrigger></Triggers>" +
             actions + "</Task>",
         "Repetition/Interval: \"15 minutes\" is not a duration"},
        {"<Task><Actions><Exec><Command></Command></Exec></Actions></Task>", "Command is missing"},
        {"<Task><Actions/></Task>", "at least one action"},
        {"<Task/>", "at least one action"},
        {"<Task xmlns=\"urn:other\">" + actions + "</Task>", "unknown namespace"},
    };
    for (const auto& c : cases) {
        try {
            readTaskXml(c.xml, "/store/tasks/Broken.xml");
            // This is reached only when no exception is thrown. Any exception that is not a
            // `PlatformError` escapes the loop and fails the test.
            ADD_FAILURE() << "accepted: " << c.xml;
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.code(), static_cast<std::uint32_t>(ErrorCode::InvalidDefinition));
            std::string message = error.what();
            EXPECT_NE(message.find("/store/tasks/Broken.xml"), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace zantrel::taskservice
