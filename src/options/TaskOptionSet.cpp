/*
 * Puts a task's option set into its cleared or its default state. The default state is the cleared
 * one with a few copy and logging switches turned on, and both states carry today's date.
 */
#include "TaskOptionSet.h"

namespace zantrel::options {

void TaskOptionSet::UncheckOptions(const CalendarDate& today) {
    *this = TaskOptionSet{};
    for (AgeOption* option : {&maxAge, &minAge, &maxLastAccess, &minLastAccess}) {
        option->date = today;
    }
}

void TaskOptionSet::DefaultOptions(const CalendarDate& today) {
    UncheckOptions(today);
    for (char letter : {'D', 'A', 'T'}) {
        copyFlags.set(letter, true);
    }
    tee = true;
    noDirectoryNames = true;
    noProgress = true;
}

}  // namespace zantrel::options
