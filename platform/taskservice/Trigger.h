#pragma once

#include <cstdint>
#include <string>

namespace zantrel::taskservice {

// Trigger kinds, numbered as ITrigger::get_Type answers them.
enum class TriggerType : int {
    Event = 0,
    Time = 1,
    Daily = 2,
    Weekly = 3,
    Monthly = 4,
    MonthlyDow = 5,
    Idle = 6,
    Registration = 7,
    Boot = 8,
    Logon = 9,
    SessionStateChange = 11,
};

// ISessionStateChangeTrigger::StateChange values.
enum class SessionStateChange : int {
    None = 0,
    ConsoleConnect = 1,
    ConsoleDisconnect = 2,
    RemoteConnect = 3,
    RemoteDisconnect = 4,
    SessionLock = 7,
    SessionUnlock = 8,
};

// IRepetitionPattern: duration texts; an empty interval means no repetition, an empty
// duration repeats indefinitely.
struct RepetitionPattern {
    std::string interval;
    std::string duration;
    bool stopAtDurationEnd = false;

    friend bool operator==(const RepetitionPattern&, const RepetitionPattern&) = default;
};

// One trigger of a definition (ITrigger and its kind interfaces). The fields of other
// kinds are kept but mean nothing; requireType tells a caller that asks for the wrong kind.
struct Trigger {
    TriggerType type = TriggerType::Time;
    std::string id;
    bool enabled = true;
    std::string startBoundary;       // boundary text, see DateTimeText.h
    std::string endBoundary;         // empty: none
    std::string executionTimeLimit;  // duration text, empty: none
    RepetitionPattern repetition;

    std::int16_t daysInterval = 1;     // Daily
    std::int16_t weeksInterval = 1;    // Weekly
    std::int16_t daysOfWeek = 0;       // Weekly, MonthlyDow: bit 0 Sunday .. bit 6 Saturday
    std::int32_t daysOfMonth = 0;      // Monthly: bit 0 day 1 .. bit 30 day 31
    bool runOnLastDayOfMonth = false;  // Monthly
    std::int16_t monthsOfYear = 0;     // Monthly, MonthlyDow: bit 0 January .. bit 11 December
    std::int16_t weeksOfMonth = 0;     // MonthlyDow: bits 0-3 first..fourth, bit 4 last week
    std::string randomDelay;           // Time, Daily, Weekly, Monthly, MonthlyDow
    std::string delay;                 // Boot, Logon, Registration, SessionStateChange, Event
    std::string userId;                // Logon, SessionStateChange
    SessionStateChange stateChange = SessionStateChange::None;
    std::string subscription;  // Event: the query text

    // Throws PlatformError NoInterface unless this trigger is of kind `wanted`.
    void requireType(TriggerType wanted) const;

    friend bool operator==(const Trigger&, const Trigger&) = default;
};

}  // namespace zantrel::taskservice
