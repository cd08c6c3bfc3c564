#pragma once

#include <span>
#include <string>
#include <string_view>

#include "TaskOptionSet.h"

namespace zantrel::options {

// Which option a control of the editor shows and holds, and the rules between controls. The
// widgets are named after their controls and bind through these tables only.

// A check box or a choice button. `set` applies the coupling between controls (turning
// chk_Copy_A off turns chk_Copy_M off, the copy modes exclude each other, ...); a choice
// button ignores being turned off, since its sibling's choice turns it off.
struct CheckableControl {
    std::string_view name;
    bool (*get)(const TaskOptionSet&);
    void (*set)(TaskOptionSet&, bool on);
};
std::span<const CheckableControl> checkableControls();
const CheckableControl* findCheckable(std::string_view name);

// A spin field; the table lists them in validation order.
struct SpinControl {
    std::string_view name;
    std::string_view label;  // how messages and assistive tools name the field
    int node;                // the navigation node of its page
    NumberField& (*field)(TaskOptionSet&);
    // Whether the field counts: validated and written.
    bool (*counts)(const TaskOptionSet&);
};
std::span<const SpinControl> spinControls();
const SpinControl* findSpin(std::string_view name);
// Characters a spin field takes: the digits of its maximum.
int maxLength(const NumberRange& range);

// A date picker of a date option.
struct DateControl {
    std::string_view name;
    CalendarDate& (*date)(TaskOptionSet&);
};
std::span<const DateControl> dateControls();

// The masked run-hours field and the node of its page.
inline constexpr std::string_view kRunHoursControl = "me_RH";
inline constexpr int kRunHoursNode = 22;

// Whether the control is enabled for this option set; controls no rule names are always
// enabled. Values of disabled controls stay as they are.
bool isEnabled(std::string_view control, const TaskOptionSet& set);

}  // namespace zantrel::options
