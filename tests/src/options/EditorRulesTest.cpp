// The options editor's rules, driven without a window.
#include <gtest/gtest.h>

#include <set>

#include "OptionTestSupport.h"
#include "OptionsEditorModel.h"
#include "OptionsNavigation.h"

namespace zantrel::options {
namespace {

using testing::kToday;

// The model is loaded from an empty TaskTexts with kToday, which gives the state these tests call
// cleared. Each case builds a fresh model, so no settings leak from one case into the next.
OptionsEditorModel clearedModel() {
    OptionsEditorModel model;
    TaskTexts texts;
    model.load(texts, kToday);
    return model;
}

TEST(EditorRulesTest, NavigationTreeHasItsShapeAndPages) {
    const auto& nodes = navigationNodes();
    // There are 25 navigation nodes. Several nodes share a page, so the first three all show
    // tsIncludeWildcards.
    ASSERT_EQ(nodes.size(), 25u);
    using P = OptionPage;
    const P expectedPages[] = {P::tsIncludeWildcards,
                               P::tsIncludeWildcards,
                               P::tsIncludeWildcards,
                               P::tsIncludeAttr,
                               P::tsIncludeFileClasses,
                               P::tsExcludeWildcards,
                               P::tsExcludeWildcards,
                               P::tsExcludeAttr,
                               P::tsExcludeClasses,
                               P::tsExcludeSize,
                               P::tsExcludeTime,
                               P::tsExcludeDir,
                               P::tsExcludeJunctionPoints,
                               P::tsMaintaining,
                               P::tsMaintaining,
                               P::tsCopyModes,
                               P::tsSelectively,
                               P::tsMovingFiles,
                               P::tsChanging,
                               P::tsFFT,
                               P::tsFAT256,
                               P::tsMonitoring,
                               P::tsBandwidth,
                               P::tsRetry,
                               P::tsLogging};
    // Each value is a node's parent index, and -1 marks a root. For example, node 9 has parent 5,
    // whose parent is root 0, so nodePath(9) joins three texts with " > ".
    const int expectedParents[] = {-1, 0,  1,  1,  1,  0,  5,  5,  5,  5,  5,  0, 0,
                                   -1, 13, 13, 13, 13, 13, 13, 13, 13, 13, -1, -1};
    std::set<P> reached;
    for (int i = 0; i < kNodeCount; ++i) {
        EXPECT_EQ(pageOfNode(i), expectedPages[i]) << i;
        EXPECT_EQ(nodes[static_cast<size_t>(i)].parent, expectedParents[i]) << i;
        reached.insert(pageOfNode(i));
    }
    // Every page is reached by at least one node: the number of distinct pages equals kPageCount.
    EXPECT_EQ(reached.size(), static_cast<size_t>(kPageCount));
    EXPECT_EQ(nodes[2].text, "Using Names/Wildcards: default is \"*.*\"");
    // Node 9's text ends in a blank, but the last part of nodePath(9) does not.
    EXPECT_EQ(nodes[9].text, "Using File Sizes ");
    EXPECT_EQ(nodePath(9), "File Selection Options > Exclude Files > Using File Sizes");
    EXPECT_EQ(pageName(P::tsExcludeJunctionPoints), "tsExcludeJunctionPoints");
}

TEST(EditorRulesTest, EveryCheckableControlMapsToItsOptionLine) {
    // Each control turned on alone in the cleared state survives SaveOptions and LoadOptions.
    for (const CheckableControl& control : checkableControls()) {
        // A fresh model for each control means that only that control and its prerequisites are
        // on.
        OptionsEditorModel model = clearedModel();
        model.setCheckable(control.name, true);
        const std::string name(control.name);
        if (name == "chk_Copy_M") {
            model.setCheckable("chk_Copy_A", true);  // offered only with Archive-only
        }
        // A radio button ending in 1 or 2 needs its check box on. For "rb_MAXAGE1", substr(3, size
        // - 4) gives "MAXAGE", so "cb_MAXAGE" is turned on too.
        if (name.starts_with("rb_") && (name.ends_with('1') || name.ends_with('2'))) {
            model.setCheckable("cb_" + name.substr(3, name.size() - 4), true);
        }
        TaskTexts texts;
        // save returns a failure that is empty on success. An empty result means the cleared
        // values plus this one control pass validation.
        ASSERT_FALSE(model.save(texts)) << control.name;
        OptionsEditorModel reread;
        reread.load(texts, kToday);
        EXPECT_TRUE(reread.checked(control.name)) << control.name;
        // The whole option set must match after the round trip, not just the one control.
        EXPECT_EQ(reread.set, model.set) << control.name;
    }
    EXPECT_EQ(checkableControls().size(), 95u);
}

TEST(EditorRulesTest, EnablingRulesFollowTheirGoverningControls) {
    struct Case {
        const char* governing;
        bool on;
        std::vector<const char*> enabled;
        std::vector<const char*> disabled;
    };
    // Each case sets one governing control in a cleared model and then checks which controls are
    // enabled. For example, cb_MAX on enables se_MAX, while se_MIN stays disabled because cb_MIN
    // is still off. With cb_MAXAGE on, the day field is enabled and the picker is not, because the
    // day choice is the one selected.
    const Case cases[] = {
        {"chk_Copy_A", false, {}, {"chk_Copy_M"}},
        {"chk_Copy_A", true, {"chk_Copy_M"}, {}},
        {"cb_MAX", true, {"se_MAX"}, {"se_MIN"}},
        {"cb_MIN", true, {"se_MIN"}, {"se_MAX"}},
        {"cb_LEV", true, {"se_LEVN"}, {}},
        {"cb_MON", true, {"se_MON"}, {"se_MOT"}},
        {"cb_MOT", true, {"se_MOT"}, {"se_MON"}},
        {"cb_IPG", true, {"se_IPG"}, {"me_RH", "cb_PF"}},
        {"cb_RH", true, {"me_RH", "cb_PF"}, {"se_IPG"}},
        {"cb_MAXAGE", false, {}, {"rb_MAXAGE1", "rb_MAXAGE2", "se_MAXAGE", "dt_MAXAGE"}},
        {"cb_MAXAGE", true, {"rb_MAXAGE1", "rb_MAXAGE2", "se_MAXAGE"}, {"dt_MAXAGE", "se_MINAGE"}},
        {"cb_MINLAD", true, {"rb_MINLAD1", "rb_MINLAD2", "se_MINLAD"}, {"dt_MINLAD", "rb_MAXLAD1"}},
        {"rb_MIR", true, {}, {"rb_E", "rb_S", "chk_PURGE"}},
        {"rb_SE", true, {"rb_E", "rb_S", "chk_PURGE"}, {}},
    };
    for (const Case& c : cases) {
        OptionsEditorModel model = clearedModel();
        model.setCheckable(c.governing, c.on);
        for (const char* name : c.enabled) {
            EXPECT_TRUE(model.enabled(name)) << c.governing << " " << c.on << ": " << name;
        }
        for (const char* name : c.disabled) {
            EXPECT_FALSE(model.enabled(name)) << c.governing << " " << c.on << ": " << name;
        }
    }
    // The date choice enables the picker instead of the spin field.
    OptionsEditorModel model = clearedModel();
    model.setCheckable("cb_MINAGE", true);
    // Choosing rb_MINAGE2 unchecks rb_MINAGE1 and moves enabling from the spin field to the date
    // picker.
    model.setCheckable("rb_MINAGE2", true);
    EXPECT_TRUE(model.enabled("dt_MINAGE"));
    EXPECT_FALSE(model.enabled("se_MINAGE"));
    EXPECT_TRUE(model.checked("rb_MINAGE2"));
    EXPECT_FALSE(model.checked("rb_MINAGE1"));
}

TEST(EditorRulesTest, CouplingRulesTurnRelatedControlsOnAndOff) {
    OptionsEditorModel model = clearedModel();
    model.setCheckable("chk_Copy_A", true);
    model.setCheckable("chk_Copy_M", true);
    // Turning chk_Copy_A off also clears chk_Copy_M, which depends on it.
    model.setCheckable("chk_Copy_A", false);
    EXPECT_FALSE(model.checked("chk_Copy_M"));

    // cb_PF turns cb_RH on, and turning cb_RH off clears cb_PF again.
    model.setCheckable("cb_PF", true);
    EXPECT_TRUE(model.checked("cb_RH"));
    model.setCheckable("cb_RH", false);
    EXPECT_FALSE(model.checked("cb_PF"));

    const char* modes[] = {"cb_CopyMode_Z", "cb_CopyMode_B", "cb_CopyMode_ZB"};
    // The three copy modes exclude each other: turning one on clears the other two.
    for (const char* on : modes) {
        model.setCheckable(on, true);
        for (const char* other : modes) {
            EXPECT_EQ(model.checked(other), other == on) << on << " " << other;
        }
    }
    // Turning the checked mode off leaves no mode checked, so no mode is forced on.
    model.setCheckable("cb_CopyMode_ZB", false);
    for (const char* mode : modes) {
        EXPECT_FALSE(model.checked(mode));
    }

    model.setCheckable("chk_MOV", true);
    // chk_MOV and chk_MOVE exclude each other in both directions.
    model.setCheckable("chk_MOVE", true);
    EXPECT_FALSE(model.checked("chk_MOV"));
    model.setCheckable("chk_MOV", true);
    EXPECT_FALSE(model.checked("chk_MOVE"));

    // The set and turn-off attribute boxes are independent; Mirror keeps the Custom values.
    model.setCheckable("cb_A_R", true);
    model.setCheckable("cb_A_R_", true);
    EXPECT_TRUE(model.checked("cb_A_R"));
    model.setCheckable("rb_S", true);
    model.setCheckable("chk_PURGE", true);
    // Selecting rb_MIR clears rb_SE but leaves the values of rb_S and chk_PURGE as they were.
    model.setCheckable("rb_MIR", true);
    EXPECT_TRUE(model.checked("rb_S"));
    EXPECT_TRUE(model.checked("chk_PURGE"));
    EXPECT_FALSE(model.checked("rb_SE"));
}

TEST(EditorRulesTest, EachNumericFieldIsRefusedEmptyOrAboveItsMaximum) {
    struct Case {
        const char* flag;  // nullptr: always checked
        const char* field;
        const char* maximum;
        const char* aboveMaximum;
        int node;
    };
    // Each case gives a field, its highest valid text, a text one above it, and the navigation
    // node the failure must name. The nodes match the tree above: 9 is file sizes, 10 is file
    // times, 14 is maintaining, 21 is monitoring, 22 is bandwidth and 23 is retry.
    const Case cases[] = {
        {"cb_MAX", "se_MAX", "999999999", "1000000000", 9},
        {"cb_MIN", "se_MIN", "999999999", "1000000000", 9},
        {"cb_MAXAGE", "se_MAXAGE", "1899", "1900", 10},
        {"cb_MINAGE", "se_MINAGE", "1899", "1900", 10},
        {"cb_MAXLAD", "se_MAXLAD", "1899", "1900", 10},
        {"cb_MINLAD", "se_MINLAD", "1899", "1900", 10},
        {"cb_LEV", "se_LEVN", "999999999", "1000000000", 14},
        {"cb_MON", "se_MON", "999999999", "1000000000", 21},
        {"cb_MOT", "se_MOT", "999999999", "1000000000", 21},
        {"cb_IPG", "se_IPG", "999999999", "1000000000", 22},
        {nullptr, "se_R", "999999999", "1000000000", 23},
        {nullptr, "se_W", "2000000", "2000001", 23},
    };
    for (const Case& c : cases) {
        // Empty text and the text above the maximum must fail. The maximum itself and "0" must
        // pass.
        for (const char* text : {"", c.aboveMaximum, c.maximum, "0"}) {
            OptionsEditorModel model = clearedModel();
            if (c.flag != nullptr) {
                model.setCheckable(c.flag, true);
            }
            model.setSpinText(c.field, text);
            // The texts are filled beforehand, so a failing save can be shown to leave them
            // untouched.
            TaskTexts texts = testing::textsOf({"keep"}, {"these"}, {"lines"});
            const TaskTexts before = texts;
            auto failure = model.save(texts);
            const bool valid = text == c.maximum || std::string(text) == "0";
            if (valid) {
                EXPECT_FALSE(failure) << c.field << " '" << text << "'";
                continue;
            }
            ASSERT_TRUE(failure) << c.field << " '" << text << "'";
            EXPECT_EQ(failure->control, c.field);
            EXPECT_EQ(failure->node, c.node) << c.field;
            // The message comes from the spin's own entry through spinFieldMessage, so the label
            // and range stay tied to the table.
            EXPECT_EQ(failure->message, spinFieldMessage(*findSpin(c.field)));
            EXPECT_EQ(texts, before) << c.field << ": nothing is written";
        }
    }
    // The message names the field's label and its range, then the page path of its node.
    EXPECT_EQ(spinFieldMessage(*findSpin("se_MAX")),
              "Value is not valid, 'Excludes files larger than (bytes)' should be between '0' "
              "and '999999999'.\nPage: File Selection Options > Exclude Files > Using File Sizes");
}

TEST(EditorRulesTest, FieldsThatDoNotCountAreNotCheckedAndTheFirstFailureWins) {
    OptionsEditorModel model = clearedModel();
    for (const SpinControl& spin : spinControls()) {
        // Only se_R and se_W keep their text, because these two are checked whatever the flags
        // say.
        if (spin.name != "se_R" && spin.name != "se_W") {
            model.setSpinText(spin.name, "");
        }
    }
    EXPECT_FALSE(model.validate()) << "fields whose flag is off may be empty";

    // A date option with the date choice does not check its day field.
    model.setCheckable("cb_MAXAGE", true);
    // With the date choice, the empty se_MAXAGE is not checked.
    model.setCheckable("rb_MAXAGE2", true);
    EXPECT_FALSE(model.validate());

    model.setSpinText("se_W", "");
    model.setCheckable("cb_MOT", true);
    model.setCheckable("cb_RH", true);
    // Three problems are set up at once: se_MOT is empty, the run hours have equal times, and se_W
    // is empty. validate reports se_MOT first, then me_RH, then se_W, each after the one before it
    // has been put right.
    model.set.runHours.text = "0000-0000";
    EXPECT_EQ(model.validate()->control, "se_MOT");
    model.setSpinText("se_MOT", "5");
    EXPECT_EQ(model.validate()->control, "me_RH");
    model.set.runHours.text = "0000-2359";
    EXPECT_EQ(model.validate()->control, "se_W");
}

TEST(EditorRulesTest, RunHoursAreTwoDifferentFourDigitTimesUpTo2359) {
    // "0060-0100" passes, so each time is checked only against 2359, not minute by minute.
    // "2200-0600" shows that the start may come after the end. Equal times, five digits, a missing
    // part and letters all fail.
    const std::pair<const char*, bool> cases[] = {
        {"0000-2359", true},  {"2200-0600", true},  {"0060-0100", true},  {"1200-1200", false},
        {"2400-0100", false}, {"0100-2360", false}, {"22-0600", false},   {"2200-", false},
        {"22000600", false},  {"", false},          {"22a0-0600", false}, {"02200-0600", false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(validRunHours(text), valid) << text;
    }
    OptionsEditorModel model = clearedModel();
    model.set.runHours.text = "1200-1200";
    // The run hours are checked only while cb_RH is on. A failure names node 22, the bandwidth
    // page.
    EXPECT_FALSE(model.validate()) << "run hours are only checked while on";
    model.setCheckable("cb_RH", true);
    auto failure = model.validate();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->node, 22);
    EXPECT_EQ(failure->message,
              "Invalid time slot. Both times must be in 24-hour format, must be exactly 4 \n"
              "digits long in the range 0000 to 2359, and must be different!\n"
              "Page: Copy options > Controlling Bandwidth Usage");
}

TEST(EditorRulesTest, ListsRefuseDuplicatesRegardlessOfLetterCase) {
    OptionsEditorModel model = clearedModel();
    // add returns an empty result on success and a message on a duplicate. The comparison ignores
    // letter case, so "/SRC/xlarge" matches "/src/XLarge". The leading blank of " *.TMP" is stored
    // as given.
    EXPECT_FALSE(model.add(NameList::ExcludeFiles, " *.TMP"));
    EXPECT_FALSE(model.add(NameList::ExcludeFiles, "/src/XLarge"));
    EXPECT_EQ(model.add(NameList::ExcludeFiles, "/SRC/xlarge"),
              "The name \"/SRC/xlarge\" already existed.");
    // Each list checks duplicates only against itself.
    EXPECT_FALSE(model.add(NameList::ExcludeDirectories, "/src/XLarge")) << "lists are separate";
    EXPECT_EQ(model.list(NameList::ExcludeFiles),
              (std::vector<std::string>{" *.TMP", "/src/XLarge"}));
}

TEST(EditorRulesTest, ResetGivesTheDefaultsAndEmptiesTheLists) {
    OptionsEditorModel model = clearedModel();
    model.add(NameList::IncludeFiles, "*.doc");
    model.setCheckable("rb_MIR", true);
    model.setSpinText("se_R", "");
    // reset sets the option set to DefaultOptions(kToday) and refreshes the spin texts from it, so
    // se_R shows "1000000" and se_MAX shows "10".
    model.reset(kToday);
    TaskOptionSet defaults;
    defaults.DefaultOptions(kToday);
    EXPECT_EQ(model.set, defaults);
    EXPECT_EQ(model.spinText("se_R"), "1000000");
    EXPECT_EQ(model.spinText("se_MAX"), "10");
}

TEST(EditorRulesTest, LinesTheGrammarDoesNotKnowSurviveASave) {
    // The include text has a header, a block, a note and a switch. The exclude text has a block
    // and an unknown switch. The copy text has known switches, unknown lines, a blank line and a
    // header.
    TaskTexts texts = testing::textsOf(
        {"::Include Options", "::IF_BEGIN", "/IF", "a", "::IF_END", "; kept note", "/IS"},
        {"::XD_BEGIN", "/XD", "d", "::XD_END", "/UNKNOWN:1"},
        {"/E", "  /DCOPY:T ", "", "/COMPRESS", "/R:3", "::Copy Options"});
    OptionsEditorModel model;
    model.load(texts, kToday);
    // In the saved texts, headers and blank lines are dropped. Unknown lines come after the
    // written switches and keep their blanks, as "  /DCOPY:T " does. The saved copy text also
    // holds /LOG+:%s, /NJH and /W:30, which the input did not have.
    ASSERT_FALSE(model.save(texts));
    EXPECT_EQ(
        texts.mmoIncludeOptions.lines,
        (std::vector<std::string>{"::IF_BEGIN", "/IF", "a", "::IF_END", "/IS", "; kept note"}));
    EXPECT_EQ(texts.mmoExcludeOptions.lines,
              (std::vector<std::string>{"::XD_BEGIN", "/XD", "d", "::XD_END", "/UNKNOWN:1"}));
    EXPECT_EQ(texts.mmoCopyOptions.lines,
              (std::vector<std::string>{"/E", "/LOG+:%s", "/NJH", "/R:3", "/W:30", "  /DCOPY:T ",
                                        "/COMPRESS"}));
    // A second showing and save gives the same texts.
    const TaskTexts once = texts;
    // Loading and saving again gives the same texts, so a second pass changes nothing.
    model.load(texts, kToday);
    ASSERT_FALSE(model.save(texts));
    EXPECT_EQ(texts, once);
}

}  // namespace
}  // namespace zantrel::options
