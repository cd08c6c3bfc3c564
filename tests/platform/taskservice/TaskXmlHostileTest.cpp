// Hostile task files: each is refused with a message naming the source and the place, and
// nothing is stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "PlatformError.h"
#include "StoreFixture.h"
#include "TaskService.h"

namespace zantrel::taskservice {
namespace {

using testing::errorOf;

// The single Exec action that task() appends after every body; textElements finds "</Command>" and
// "/bin/true" in it as anchors for its insertions.
constexpr const char* kActions =
    "<Actions Context=\"Author\"><Exec><Command>/bin/true</Command></Exec></Actions>";

// A task whose body is `inner` followed by the actions.
std::string task(const std::string& inner, const std::string& prolog = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + prolog +
           "<Task version=\"1.2\" "
           "xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">" +
           inner + kActions + "</Task>";
}

// Every free text of a task, as the element path around `text`.
std::vector<std::pair<std::string, std::string>> textElements(const std::string& text) {
    // Wraps `text` in a RegistrationInfo child named `name`. It captures `text` by reference, so
    // the lambda must not outlive this call.
    auto registration = [&](const char* name) {
        return "<RegistrationInfo><" + std::string(name) + ">" + text + "</" + name +
               "></RegistrationInfo>";
    };
    // Pairs of a label naming where the text sits and the whole task; the label becomes part of
    // the trace in expectRefused.
    std::vector<std::pair<std::string, std::string>> all;
    for (const char* name : {"URI", "Source", "Author", "Version", "Description", "Documentation",
                             "SecurityDescriptor"}) {
        all.emplace_back(name, task(registration(name)));
    }
    // The Principal gets id "Author", so the Context of kActions names it.
    for (const char* name : {"UserId", "GroupId", "DisplayName"}) {
        all.emplace_back(name, task("<Principals><Principal id=\"Author\"><" + std::string(name) +
                                    ">" + text + "</" + name + "></Principal></Principals>"));
    }
    all.emplace_back("Data", task("<Data>" + text + "</Data>"));
    all.emplace_back("Subscription", task("<Triggers><EventTrigger><Subscription>" + text +
                                          "</Subscription></EventTrigger></Triggers>"));
    all.emplace_back("LogonTrigger/UserId", task("<Triggers><LogonTrigger><UserId>" + text +
                                                 "</UserId></LogonTrigger></Triggers>"));
    // Arguments and WorkingDirectory belong after Command inside Exec. "</Command>" is 10
    // characters, so the replacement rewrites it and appends the new element directly behind it.
    for (const char* name : {"Arguments", "WorkingDirectory"}) {
        std::string xml = task("");
        xml.replace(xml.find("</Command>"), 10,
                    "</Command><" + std::string(name) + ">" + text + "</" + name + ">");
        all.emplace_back(name, xml);
    }
    std::string command = task("");
    // "/bin/true" is 9 characters; replacing it puts the text inside the command path.
    command.replace(command.find("/bin/true"), 9, "/bin/" + text);
    all.emplace_back("Command", command);
    // The same text used as an attribute value rather than element text.
    all.emplace_back("id attribute",
                     task("<Triggers><BootTrigger id=\"" + text + "\"/></Triggers>"));
    return all;
}

class TaskXmlHostileTest : public testing::StoreTest {
  protected:
    // The base setup runs first, so the service is built over a store the base fixture has already
    // prepared; connect() precedes every getFolder() the tests make.
    void SetUp() override {
        StoreTest::SetUp();
        service_ = std::make_unique<TaskService>(store_);
        service_->connect();
    }

    // Registering `xml` fails naming `expected`; the store holds no task afterwards.
    void expectRefused(const std::string& label, const std::string& xml,
                       const std::string& expected) {
        // Tags every failure raised inside this call with the case label, so one failing case
        // among many can be told apart.
        SCOPED_TRACE(label);
        // errorOf runs the lambda and hands back the error it raised. The task "Hostile" in folder
        // "\\" has the path "\\Hostile", which the message must quote.
        auto error = errorOf([&] {
            service_->getFolder("\\").registerTask("Hostile", xml, registration::CreateOrUpdate);
        });
        std::string message = error.what();
        EXPECT_EQ(error.code(), static_cast<std::uint32_t>(platform::ErrorCode::InvalidDefinition));
        EXPECT_NE(message.find("task \"\\Hostile\""), std::string::npos) << message;
        EXPECT_NE(message.find(expected), std::string::npos) << message;
        // Two separate checks that nothing was kept: the folder lists no task, and no task file
        // exists on disk.
        EXPECT_EQ(service_->getFolder("\\").getTasks(0).count(), 0);
        EXPECT_FALSE(std::filesystem::exists(dir_ / "store/tasks/Hostile.xml"));
    }

    std::unique_ptr<TaskService> service_;
};

TEST_F(TaskXmlHostileTest, MarkupOutsideStrictXmlIsRefusedWithItsPlace) {
    struct Case {
        const char* label;
        std::string xml;
        std::string expected;
    };
    const Case cases[] = {
        {"DOCTYPE with an internal entity",
         task("<RegistrationInfo><Description>&l9;</Description></RegistrationInfo>",
              "<!DOCTYPE Task [<!ENTITY l9 \"lol\">]>"),
         "line 1, column 39: a DOCTYPE is not allowed"},
        {"DOCTYPE with an external entity",
         task("<Data>&x;</Data>",
              "\n<!DOCTYPE Task [\n<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"),
         "line 2, column 1: a DOCTYPE is not allowed"},
        {"DOCTYPE naming an external DTD",
         task("", "<!DOCTYPE Task SYSTEM \"http://example.org/t.dtd\">"), "DOCTYPE"},
        {"undefined entity", task("<Data>&l9;</Data>"), "the entity \"&l9;\" is not defined"},
        {"reference to NUL", task("<Data>a&#0;b</Data>"), "\"&#0;\" names U+0000"},
        {"reference to U+0001", task("<Data>&#1;</Data>"), "\"&#1;\" names U+0001"},
        {"reference to U+FFFE", task("<Data>&#xFFFE;</Data>"), "names U+FFFE"},
        {"reference to a surrogate", task("<Data>&#xD800;</Data>"), "names U+D800"},
        {"reference in an attribute", task("<Triggers><BootTrigger id=\"a&#2;\"/></Triggers>"),
         "names U+0002"},
        {"raw control character", task("<Data>a\x01z</Data>"), "U+0001 is not allowed in XML"},
        {"raw U+FFFF", task("<Data>\xEF\xBF\xBF</Data>"), "U+FFFF is not allowed"},
        {"comment with --", task("<!-- a -- b -->"), "\"--\" is not allowed inside a comment"},
        {"comment ending in --->", task("<!-- a --->"), "\"--\" is not allowed inside a comment"},
        {"bare ampersand", task("<Data>a & b</Data>"), "\"&\" starts no reference"},
        {"< in an attribute value", task("<Triggers><BootTrigger id=\"a<b\"/></Triggers>"),
         "\"<\" is not allowed in an attribute value"},
        {"]]> in text", task("<Data>a]]>b</Data>"), "\"]]>\" is not allowed in text"},
        {"mismatched end tag", task("<Data>x</Date>"), "not XML"},
        {"two document elements", task("") + "<Task/>", "a second document element"},
        {"text after the document element", task("") + "trailing",
         "text outside the document element"},
        {"attribute given twice", task("<Triggers><BootTrigger id=\"a\" id=\"b\"/></Triggers>"),
         "the attribute id is given twice"},
        {"UTF-16 with a lone surrogate", std::string("\xFF\xFE<\0\0\xD8<\0", 8),
         "not valid UTF-16"},
        {"id that is no XML name", task("<Triggers><BootTrigger id=\"1 2\"/></Triggers>"),
         "the id \"1 2\" is not an XML name"},
        {"id used twice",
         task("<Triggers><BootTrigger id=\"Author\"/></Triggers><Principals><Principal "
              "id=\"Author\"/></Principals>"),
         "the id \"Author\" is used twice"},
    };
    for (const auto& c : cases) {
        expectRefused(c.label, c.xml, c.expected);
    }
}

// Each bad sequence sits between "a" and "z" in every text position textElements produces, so
// every position is tried with every sequence.
TEST_F(TaskXmlHostileTest, InvalidUtf8IsRefusedInEveryText) {
    for (const char* bad : {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80", "\xFF"}) {
        for (const auto& [element, xml] : textElements(std::string("a") + bad + "z")) {
            expectRefused(element + " holding " + bad, xml, "is not valid UTF-8");
        }
    }
    // The same texts with proper characters are taken.
    for (const auto& [element, xml] : textElements("caf\xC3\xA9")) {
        EXPECT_NO_THROW(
            service_->getFolder("\\").registerTask("Fine", xml, registration::CreateOrUpdate))
            << element;
    }
}

TEST_F(TaskXmlHostileTest, OversizeFilesAndTooManyTriggersAreRefusedBeforeTheyCost) {
    // 1024 * 1024 bytes of text alone fill 1 MiB, so the file with its markup is over the limit.
    std::string description(1024 * 1024, 'x');
    expectRefused(
        "1 MiB description",
        task("<RegistrationInfo><Description>" + description + "</Description></RegistrationInfo>"),
        "larger than the 1 MiB a task may have");
    std::string many;
    // "<BootTrigger/>" is 14 bytes, so 300,000 of them make 4,200,000 bytes. The size check
    // refuses this before any trigger is counted, which is why the expected message is the size
    // one.
    for (int index = 0; index < 300000; ++index) {
        many += "<BootTrigger/>";
    }
    expectRefused("300,000 triggers", task("<Triggers>" + many + "</Triggers>"),
                  "larger than the 1 MiB");
    std::string fortyNine;
    // 49 * 14 = 686 bytes is well under the size limit, so here it is the trigger count, one over
    // 48, that refuses the task; the message names the element path.
    for (int index = 0; index < 49; ++index) {
        fortyNine += "<BootTrigger/>";
    }
    expectRefused("49 triggers", task("<Triggers>" + fortyNine + "</Triggers>"),
                  "element /Task/Triggers/BootTrigger: a task has at most 48 triggers");

    // A file put in the store by hand is refused when listed, without reading it whole.
    std::ofstream(dir_ / "store/tasks/Big.xml")
        << task("<Data>" + std::string(3 * 1024 * 1024, 'x') + "</Data>");
    std::filesystem::permissions(
        dir_ / "store/tasks/Big.xml",
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // Listing reports the oversized file in skipped() with its name and reason instead of counting
    // it as a task.
    auto tasks = service_->getFolder("\\").getTasks(0);
    EXPECT_EQ(tasks.count(), 0);
    // ASSERT stops the test here, so skipped()[0] is never read from an empty list.
    ASSERT_EQ(tasks.skipped().size(), 1U);
    EXPECT_NE(tasks.skipped()[0].find("Big.xml: larger than the 1 MiB"), std::string::npos)
        << tasks.skipped()[0];
}

}  // namespace
}  // namespace zantrel::taskservice
