/*
 * Helpers shared by the option tests: a fixed today, the cleared set that every test starts from,
 * and builders that turn line lists into TaskTexts and turn TaskTexts back into a set the way the
 * editor loads them.
 */
#pragma once

#include <string>
#include <vector>

#include "OptionTextReader.h"
#include "OptionTextWriter.h"
#include "TaskOptionSet.h"
#include "TaskTexts.h"

namespace zantrel::options::testing {

// Fixed so that date fields and cleared states compare equal from run to run.
inline constexpr CalendarDate kToday{2026, 12, 13};

inline TaskOptionSet clearedSet() {
    TaskOptionSet set;
    set.UncheckOptions(kToday);
    return set;
}

// What the options editor does when it is shown: UncheckOptions, then LoadOptions.
inline TaskOptionSet loadTexts(TaskTexts& texts) {
    TaskOptionSet set = clearedSet();
    LoadOptions(set, texts);
    return set;
}

inline TaskTexts textsOf(std::vector<std::string> include, std::vector<std::string> exclude,
                         std::vector<std::string> copy) {
    TaskTexts texts;
    texts.mmoIncludeOptions.lines = std::move(include);
    texts.mmoExcludeOptions.lines = std::move(exclude);
    texts.mmoCopyOptions.lines = std::move(copy);
    return texts;
}

}  // namespace zantrel::options::testing
