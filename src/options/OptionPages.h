#pragma once

#include <functional>

#include "NameListEditor.h"
#include "OptionsNavigation.h"

class QWidget;

namespace zantrel::options {

class PageBuilder;

// Makes the name list of a list page, owned by `page`.
using ListFactory = std::function<NameListEditor*(NameList, const NameListEditor::Names&,
                                                  const QString&, QWidget*)>;

// Each builds the pages of its group into `page` and returns false for a page of another
// group.
bool buildIncludePage(OptionPage which, PageBuilder& page, const ListFactory& lists);
bool buildExcludePage(OptionPage which, PageBuilder& page, const ListFactory& lists);
bool buildCopyPage(OptionPage which, PageBuilder& page);
bool buildRetryAndLoggingPage(OptionPage which, PageBuilder& page);

}  // namespace zantrel::options
