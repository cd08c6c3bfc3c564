/*
 * Keeps the options editor's rules apart from any widget: loading texts into the option set,
 * coupling check boxes, validating typed spin fields and writing everything back. load clears the
 * set, reads the texts, remembers the lines no grammar test reads and copies the numbers into the
 * spin texts. After that, the spin texts change only through setSpinText until save. save runs
 * validate first. Only if validate passes does it parse every spin text into the set, call
 * SaveOptions and append the remembered lines. Unknown control names throw std::invalid_argument.
 */
#include "OptionsEditorModel.h"

#include <algorithm>
#include <stdexcept>

#include "OptionTextWriter.h"
#include "OptionsNavigation.h"
#include "TaskTexts.h"

namespace zantrel::options {
namespace {

// A spin control's position in spinControls() is also its index in spinTexts_.
size_t spinIndex(std::string_view control) {
    const auto spins = spinControls();
    for (size_t i = 0; i < spins.size(); ++i) {
        if (spins[i].name == control) {
            return i;
        }
    }
    throw std::invalid_argument("no spin field " + std::string(control));
}

// Folds only ASCII A–Z, so any other characters must match exactly. Strings of different length
// never match.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

bool isFourDigits(std::string_view text) {
    return text.size() == 4 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The range is read from a freshly constructed option set, so the message does not depend on the
// values being edited.
std::string spinFieldMessage(const SpinControl& spin) {
    TaskOptionSet scratch;
    const NumberRange range = spin.field(scratch).range;
    return "Value is not valid, '" + std::string(spin.label) + "' should be between '" +
           std::to_string(range.minimum) + "' and '" + std::to_string(range.maximum) + "'.\n" +
           "Page: " + nodePath(spin.node);
}

std::string runHoursMessage() {
    return "Invalid time slot. Both times must be in 24-hour format, must be exactly 4 \n"
           "digits long in the range 0000 to 2359, and must be different!\nPage: " +
           nodePath(kRunHoursNode);
}

// Splits at the first dash. "0800-1700" gives 800 and 1700, which pass. "0800-0800" fails because
// the two times are equal, and "800-1700" fails the four-digit test.
bool validRunHours(const std::string& text) {
    size_t dash = text.find('-');
    if (dash == std::string::npos) {
        return false;
    }
    std::string_view start = std::string_view(text).substr(0, dash);
    std::string_view end = std::string_view(text).substr(dash + 1);
    // Exactly four digits each, as the warning says: a half-filled field would otherwise pass.
    if (!isFourDigits(start) || !isFourDigits(end)) {
        return false;
    }
    long long from = 0, to = 0;
    parseDecimal(start, from);
    parseDecimal(end, to);
    return from <= 2359 && to <= 2359 && from != to;
}

// UncheckOptions must come first because LoadOptions only turns entries on. unreadLines then reads
// the texts as LoadOptions left them, in trimmed form.
void OptionsEditorModel::load(TaskTexts& texts, const CalendarDate& today) {
    set.UncheckOptions(today);
    LoadOptions(set, texts);
    unread_ = unreadLines(texts);
    spinTextsFromSet();
}

void OptionsEditorModel::reset(const CalendarDate& today) {
    set.DefaultOptions(today);
    spinTextsFromSet();
}

// Each spin text becomes the decimal form of its field's current value, replacing anything typed
// before.
void OptionsEditorModel::spinTextsFromSet() {
    const auto spins = spinControls();
    for (size_t i = 0; i < spins.size(); ++i) {
        spinTexts_[i] = std::to_string(spins[i].field(set).value);
    }
}

void OptionsEditorModel::setCheckable(std::string_view control, bool on) {
    if (const CheckableControl* checkable = findCheckable(control)) {
        checkable->set(set, on);
        return;
    }
    throw std::invalid_argument("no check box " + std::string(control));
}

bool OptionsEditorModel::checked(std::string_view control) const {
    if (const CheckableControl* checkable = findCheckable(control)) {
        return checkable->get(set);
    }
    throw std::invalid_argument("no check box " + std::string(control));
}

// A name that is not a spin control throws std::invalid_argument through spinIndex.
const std::string& OptionsEditorModel::spinText(std::string_view control) const {
    return spinTexts_[spinIndex(control)];
}

void OptionsEditorModel::setSpinText(std::string_view control, std::string text) {
    spinTexts_[spinIndex(control)] = std::move(text);
}

std::optional<ValidationFailure> OptionsEditorModel::validate() const {
    const auto spins = spinControls();
    for (size_t i = 0; i < spins.size(); ++i) {
        const SpinControl& spin = spins[i];
        // The run-hours check stands between the monitoring fields and the packet delay.
        if (spin.name == "se_IPG" && set.runHours.on && !validRunHours(set.runHours.text)) {
            return ValidationFailure{std::string(kRunHoursControl), kRunHoursNode,
                                     runHoursMessage()};
        }
        // A spin whose counts() is false for the current set is skipped, so its text may stay
        // empty or out of range.
        if (!spin.counts(set)) {
            continue;
        }
        TaskOptionSet scratch;
        const NumberRange range = spin.field(scratch).range;
        long long value = 0;
        // A text fails if it doesn't parse, if it starts with a sign, or if its value falls
        // outside the range. A sign is refused even when the value would be in range, as in "-0".
        // The sign test only runs after a successful parse.
        if (!parseDecimal(spinTexts_[i], value) || spinTexts_[i].front() == '-' ||
            spinTexts_[i].front() == '+' || value < range.minimum || value > range.maximum) {
            return ValidationFailure{std::string(spin.name), spin.node, spinFieldMessage(spin)};
        }
    }
    return std::nullopt;
}

std::optional<ValidationFailure> OptionsEditorModel::save(TaskTexts& texts) {
    if (auto failure = validate()) {
        return failure;
    }
    // This runs only once validate has passed, so every counted field receives an in-range value.
    const auto spins = spinControls();
    for (size_t i = 0; i < spins.size(); ++i) {
        // Fields whose flag is off are neither validated nor written; one that holds a number
        // still keeps it.
        spins[i].field(set).readFrom(spinTexts_[i]);
    }
    SaveOptions(set, texts);
    // Lines of an older file that the grammar does not know are kept, not dropped.
    const std::pair<TaskText*, const std::vector<std::string>*> kept[] = {
        {&texts.mmoIncludeOptions, &unread_.include},
        {&texts.mmoExcludeOptions, &unread_.exclude},
        {&texts.mmoCopyOptions, &unread_.copy}};
    // The remembered lines go after the written switches of the same text, in their original
    // order. Saving again adds them only once, because SaveOptions empties each text first.
    for (const auto& [text, lines] : kept) {
        text->lines.insert(text->lines.end(), lines->begin(), lines->end());
    }
    return std::nullopt;
}

// Any value other than the first two, including ExcludeDirectories, yields excludeDirectories. The
// returned reference lets callers edit the list in place.
std::vector<std::string>& OptionsEditorModel::list(NameList which) {
    switch (which) {
        case NameList::IncludeFiles:
            return set.includeFiles;
        case NameList::ExcludeFiles:
            return set.excludeFiles;
        case NameList::ExcludeDirectories:
            break;
    }
    return set.excludeDirectories;
}

// Returns a message quoting the entry when it matches an existing one regardless of case, so
// "*.TXT" is refused against "*.txt". Otherwise it appends the entry and returns nothing.
std::optional<std::string> OptionsEditorModel::add(NameList which, const std::string& entry) {
    auto& entries = list(which);
    for (const std::string& existing : entries) {
        if (equalIgnoringCase(existing, entry)) {
            return "The name \"" + entry + "\" already existed.";
        }
    }
    entries.push_back(entry);
    return std::nullopt;
}

}  // namespace zantrel::options
