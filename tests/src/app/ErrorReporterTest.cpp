/*
 * Tests how error text is prepared for display and how `ErrorReporter` turns a thrown exception
 * into one error prompt.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ErrorReporter.h"
#include "QueuedPromptService.h"

using namespace zantrel::app;

// A full stop is added only when the last character sorts after '.'. So '!', ')' and '-' stay as
// they are, while '/', digits, letters and a non-ASCII letter get one. A text that already ends in
// '.' and an empty text are unchanged.
TEST(ErrorReporterTest, FullStopOnlyAfterCharactersThatSortAfterIt) {
    struct Case {
        const char* text;
        const char* shown;
    };
    for (const Case& c :
         {Case{"Access denied", "Access denied."}, Case{"Done!", "Done!"},
          Case{"(code 5)", "(code 5)"}, Case{"Ends.", "Ends."}, Case{"Error 42", "Error 42."},
          Case{"", ""}, Case{"a-", "a-"}, Case{"path/", "path/."}, Case{"Grüße ü", "Grüße ü."}}) {
        EXPECT_EQ(errorTextForDisplay(c.text), c.shown) << c.text;
    }
}

TEST(ErrorReporterTest, ShowsAnErrorBoxTitledWithTheApplicationTitle) {
    zantrel::testing::QueuedPromptService prompts;
    ErrorReporter reporter(prompts, "zantrel");
    // The title is set after construction and must still be used. The exception's text passes
    // through the same full-stop rule.
    reporter.setApplicationTitle("Zantrel");
    reporter.report(
        std::make_exception_ptr(std::runtime_error("Unable to write to /x/Settings.ini")));
    ASSERT_EQ(prompts.prompts().size(), 1u);
    EXPECT_EQ(prompts.prompts()[0].icon, PromptIcon::Error);
    EXPECT_EQ(prompts.prompts()[0].title, "Zantrel");
    EXPECT_EQ(prompts.prompts()[0].text, "Unable to write to /x/Settings.ini.");
    EXPECT_EQ(prompts.prompts()[0].buttons, PromptButtons::Ok);
}
