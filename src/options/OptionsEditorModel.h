#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "OptionControls.h"
#include "OptionTextReader.h"
#include "TaskOptionSet.h"

namespace zantrel::options {

struct TaskTexts;

// A check of the editor that failed: the control to focus, the node of its page and the
// warning to show.
struct ValidationFailure {
    std::string control;
    int node;
    std::string message;
};

// The warning for a spin field that is empty or out of range, naming the field and its page.
std::string spinFieldMessage(const SpinControl& spin);
// The run-hours warning (two lines), naming the page.
std::string runHoursMessage();
// Whether a run-hours text is a valid time slot: two 4-digit times up to 2359, joined by
// "-", that differ.
bool validRunHours(const std::string& text);

// The three name lists of the editor.
enum class NameList { IncludeFiles, ExcludeFiles, ExcludeDirectories };

// What the options editor edits while it is open: the option set, and the spin fields as
// typed (they may be empty or out of range until validation). The widgets reflect this state;
// every rule lives here so that it can be driven without a window.
class OptionsEditorModel {
  public:
    TaskOptionSet set;

    // UncheckOptions, then LoadOptions on the texts (which are rewritten trimmed). Lines no
    // test reads are remembered, and save puts them back after the written switches.
    void load(TaskTexts& texts, const CalendarDate& today);
    // DefaultOptions: every entry to its default, the three lists emptied.
    void reset(const CalendarDate& today);

    // Turns a check box or choice on or off through its coupling rules.
    void setCheckable(std::string_view control, bool on);
    bool checked(std::string_view control) const;
    bool enabled(std::string_view control) const { return isEnabled(control, set); }

    const std::string& spinText(std::string_view control) const;
    void setSpinText(std::string_view control, std::string text);

    // The checks of OK and Apply, in their fixed order; the first failure, if any.
    std::optional<ValidationFailure> validate() const;
    // Validates; when every check passes, writes the option set into the texts (SaveOptions)
    // and returns nothing, otherwise returns the failure and writes nothing.
    std::optional<ValidationFailure> save(TaskTexts& texts);

    // List editing. Add refuses an entry equal to an existing one regardless of letter case
    // and returns the message to show; otherwise it appends the entry as typed.
    std::vector<std::string>& list(NameList which);
    std::optional<std::string> add(NameList which, const std::string& entry);

  private:
    void spinTextsFromSet();
    std::array<std::string, 12> spinTexts_;
    UnreadLines unread_;
};

}  // namespace zantrel::options
