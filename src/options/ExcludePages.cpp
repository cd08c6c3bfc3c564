/*
 * Builds the exclusion pages: name and folder lists, attributes, file classes, sizes, ages and
 * junction points. It has the same contract as the other page builders: it adds the controls for
 * one page and returns true, or returns false for any other page. The name lists come from the
 * ListFactory passed in, so this file only supplies the list kind, the control names and the
 * caption. Each date-based option is built by ageOption as a flag followed by a mutually exclusive
 * choice between a day count and a date.
 */
#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QDateEdit>
#include <QLabel>

#include "OptionPages.h"
#include "PageBuilder.h"
#include "SpinField.h"

namespace zantrel::options {
namespace {

// A date option: its flag, then the days choice with its spin field, "days or", and the date
// choice with its picker.
void ageOption(PageBuilder& page, QBoxLayout* group, const char* suffix, const QString& caption) {
    // All five controls take their names from the suffix, so "MAXAGE" gives cb_MAXAGE, rb_MAXAGE1,
    // se_MAXAGE, rb_MAXAGE2 and dt_MAXAGE.
    const QString s(suffix);
    page.check("cb_" + s, caption, group);
    auto* line = page.row(group, 24);
    // Owned by the row, this group makes the days choice and the date choice exclusive within one
    // option, while the four options stay independent of each other.
    auto* choice = new QButtonGroup(line);
    // The radios have no visible text, so the accessible names carry the meaning for screen
    // readers.
    auto* days = page.radio("rb_" + s + "1", "", choice, line);
    days->setAccessibleName(caption + " days");
    auto* field = page.spin("se_" + s, kDayCountRange);
    field->setAccessibleName(caption + " number of days");
    line->addWidget(field);
    page.label("days or", line)->setWordWrap(false);
    auto* date = page.radio("rb_" + s + "2", "", choice, line);
    date->setAccessibleName(caption + " date");
    auto* picker = page.date("dt_" + s);
    picker->setAccessibleName(caption + " date value");
    line->addWidget(picker);
    line->addStretch(1);
}

}  // namespace

// Returns false for any page outside the exclusion set.
bool buildExcludePage(OptionPage which, PageBuilder& page, const ListFactory& lists) {
    switch (which) {
        case OptionPage::tsExcludeWildcards:
            // The stretch factor of 1 lets the list take the page's spare height.
            page.layout()->addWidget(
                lists(NameList::ExcludeFiles,
                      {"lv_ExcludeFiles", "edt_ExcludeFiles", "sb_AddExcludeFiles",
                       "sb_DeleteExcludeFiles", "sb_ClearExcludeFiles", "bt_BrowseExcludeFiles"},
                      "Excludes files with the specified names, paths, or wildcard characters (? "
                      "and *).",
                      nullptr),
                1);
            page.note(
                "Examples: *.tmp skips every file ending in .tmp; /home/ana/Documents/draft.doc "
                "skips that one file. \"Select...\" picks a file in the source folder.");
            return true;
        case OptionPage::tsExcludeAttr:
            // page.attributeChecks builds the attribute boxes under the "cb_XA" prefix. The
            // include page uses the same call with "chk_IA", so the two attribute lists have
            // matching layouts.
            page.attributeChecks("cb_XA",
                                 page.group("Excludes files with the specified attributes"));
            page.note("A file is skipped when it has at least one of the ticked attributes.");
            return true;
        case OptionPage::tsExcludeClasses: {
            auto* group = page.group("Excludes files with the specified attributes");
            page.check("cb_XC", "Excludes \"Changed\" files", group);
            page.check("cb_XN", "Excludes \"Newer\" files", group);
            page.check("cb_XO", "Excludes \"Older\" files", group);
            page.check("cb_XX", "Excludes \"Extra\" files and directories", group);
            page.check("cb_XL", "Excludes \"Lonely\" files and directories", group);
            page.note(
                "Changed: same time, different size. Newer: the source is newer than the "
                "destination. Older: the source is older. Extra: only in the destination. "
                "Lonely: only in the source.");
            return true;
        }
        case OptionPage::tsExcludeSize: {
            auto* group = page.group("File sizes");
            // Both size limits use the general count range, not the day range used for ages.
            page.checkAround("cb_MAX", "Excludes files larger than",
                             page.spin("se_MAX", kCountRange), "bytes. ", group);
            page.checkAround("cb_MIN", "Excludes files smaller than",
                             page.spin("se_MIN", kCountRange), "bytes. ", group);
            page.note("Sizes are counted in bytes.");
            return true;
        }
        case OptionPage::tsExcludeTime: {
            auto* modified = page.group("Modified Date");
            // The modified-date and access-date groups each hold an older-than and a newer-than
            // option; the suffix decides which option's controls are named.
            ageOption(page, modified, "MAXAGE",
                      "Excludes files with a Last Modified Date older than:");
            ageOption(page, modified, "MINAGE",
                      "Excludes files with a Last Modified Date newer than:");
            auto* access = page.group("Access Date");
            ageOption(page, access, "MAXLAD", "Excludes files with a Last Access Date older than:");
            ageOption(page, access, "MINLAD", "Excludes files with a Last Access Date Newer than:");
            page.note(
                "A number of days below 1900 counts back from today; a date is written as "
                "YYYYMMDD.");
            return true;
        }
        case OptionPage::tsExcludeDir:
            page.layout()->addWidget(
                lists(NameList::ExcludeDirectories,
                      {"lv_ExcludeDir", "edt_ExcludeDir", "sb_AddExcludeDir", "sb_DeleteExcludeDir",
                       "sb_ClearExcludeDir", "bt_BrowseExcludeDir"},
                      "Excludes directories with the specified names, paths, or wildcard "
                      "characters (? and *).",
                      nullptr),
                1);
            page.note(
                "Examples: cache skips every folder named cache; /home/ana/Documents/old skips "
                "that one folder and everything below it.");
            return true;
        case OptionPage::tsExcludeJunctionPoints:
            page.check("cb_XJ", "Exclude Junction points. (normally included by default).");
            page.note(
                "Junction points and symbolic links to folders are normally followed and their "
                "contents copied; tick this to skip them.");
            return true;
        default:
            return false;
    }
}

}  // namespace zantrel::options
