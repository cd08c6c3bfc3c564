/*
 * Builds the inclusion pages: the file name list, attribute and archive-bit choices, and the Same
 * and Tweaked file classes. For any other page it returns false without changing the page. The
 * name list comes from the ListFactory with a null select name, so in NameListEditor that list
 * gets the editable drop-down of file-type presets instead of a Select button.
 */
#include <QAbstractButton>
#include <QBoxLayout>

#include "OptionPages.h"
#include "PageBuilder.h"

namespace zantrel::options {

bool buildIncludePage(OptionPage which, PageBuilder& page, const ListFactory& lists) {
    switch (which) {
        case OptionPage::tsIncludeWildcards: {
            page.layout()->addWidget(
                lists(
                    NameList::IncludeFiles,
                    {"lbIncludeFiles", "edtIncludeFile", "btnAdd", "btnDelete", "btnClear",
                     nullptr},
                    "Includes files with the specified names or wildcard characters (? and *).  If "
                    "no files are listed, defaults to all files (*.*)",
                    nullptr),
                1);
            page.note(
                "Examples: report.doc copies only files of that name; *.doc copies every file "
                "ending in .doc; data?.csv matches data1.csv and dataA.csv. Choose a type from "
                "the drop-down list to add it at once.");
            return true;
        }
        case OptionPage::tsIncludeAttr: {
            // These two archive boxes sit above the attribute group and stay outside it.
            page.check("chk_Copy_A", "Copy only files with the Archive attribute set");
            page.check("chk_Copy_M",
                       "Resets(turns off)  the archive attribute in the source files.");
            // The attribute boxes use the "chk_IA" prefix, so they do not collide with the
            // exclusion page's "cb_XA" set.
            page.attributeChecks("chk_IA",
                                 page.group("Includes files with the specified attributes"));
            page.note(
                "A file is copied when it has at least one of the ticked attributes. Temporary "
                "files are usually left behind by programs; offline files live on remote "
                "storage and are fetched when they are read.");
            return true;
        }
        case OptionPage::tsIncludeFileClasses:
            page.check("chk_IncludeSame", "Include Same files.");
            page.check("chk_IncludeTweeked", "Include Tweaked files.");
            page.note(
                "Same files have the same size and time in source and destination and are "
                "normally skipped. Tweaked files have the same size and time but different "
                "attributes.");
            return true;
        default:
            return false;
    }
}

}  // namespace zantrel::options
