/*
 * Builds sample task definitions for other tests. everythingDefinition fills registration info,
 * principal, settings and data with non-default values, then adds eleven triggers (one per trigger
 * type created here) and four actions. minimalDefinition holds a single program action. Each
 * builder returns a fresh definition by value, so callers can change it without affecting other
 * tests.
 */
#pragma once

#include "TaskDefinition.h"

namespace zantrel::taskservice::testing {

// A definition that sets every trigger kind, every action kind and every setting away
// from its default.
inline TaskDefinition everythingDefinition() {
    // Each create call returns a reference to the new item, which is filled in place. The order of
    // the create calls fixes the order of the items in the trigger and action lists.
    TaskDefinition d;
    // The description holds angle brackets, an ampersand, double quotes and a CRLF line break in
    // one value.
    d.registrationInfo.description = "Mirror <docs> & \"photos\"\r\nsecond line";
    d.registrationInfo.author = "alice";
    d.registrationInfo.version = "1.0";
    d.registrationInfo.date = "2026-03-01T10:00:00";
    d.registrationInfo.documentation = "doc";
    d.registrationInfo.uri = "\\Zantrel\\ZN - Docs";
    d.registrationInfo.source = "Zantrel";
    d.registrationInfo.securityDescriptor = "D:(A;;FA;;;BA)";
    d.principal.userId = "alice";
    d.principal.displayName = "Alice";
    d.principal.logonType = LogonType::InteractiveToken;
    d.principal.runLevel = RunLevel::Highest;
    TaskSettings& s = d.settings;
    s.allowDemandStart = false;
    s.allowHardTerminate = false;
    s.disallowStartIfOnBatteries = false;
    s.stopIfGoingOnBatteries = false;
    s.enabled = false;
    s.hidden = true;
    s.runOnlyIfIdle = true;
    s.runOnlyIfNetworkAvailable = true;
    s.startWhenAvailable = true;
    s.wakeToRun = true;
    // Durations are ISO 8601 strings. PT0S is a zero duration, next to PT5M and P30D.
    s.executionTimeLimit = "PT0S";
    s.restartInterval = "PT5M";
    s.restartCount = 3;
    s.deleteExpiredTaskAfter = "P30D";
    s.multipleInstances = InstancesPolicy::Parallel;
    s.priority = 4;
    // The braces fill the idle settings' fields in their declaration order: two durations and then
    // two flags.
    s.idleSettings = {"PT20M", "PT2H", false, true};
    s.useUnifiedSchedulingEngine = true;
    s.disallowStartOnRemoteAppSession = false;
    d.data = "opaque data";

    Trigger& once = d.triggers.create(TriggerType::Time);
    once.id = "t1";
    once.startBoundary = "2026-03-03T09:07:00";
    once.randomDelay = "PT1M";
    once.executionTimeLimit = "PT2H";
    Trigger& daily = d.triggers.create(TriggerType::Daily);
    daily.startBoundary = "2026-03-03T09:00:00";
    daily.endBoundary = "2027-03-03T00:00:00";
    daily.daysInterval = 3;
    daily.repetition = {"PT15M", "PT1H", true};
    Trigger& weekly = d.triggers.create(TriggerType::Weekly);
    // This start boundary carries an explicit +01:00 offset. RunTimesTest shows that such a
    // boundary keeps its offset across daylight-saving changes, unlike the offset-free boundaries
    // around it.
    weekly.startBoundary = "2026-03-02T18:30:00+01:00";
    weekly.weeksInterval = 2;
    // In these masks bit 0 is Sunday, so 0x22 is Monday and Friday. This matches the "Monday and
    // Friday" case in RunTimesTest.
    weekly.daysOfWeek = 0x22;
    // Only this trigger is disabled, so a disabled trigger sits among enabled ones.
    weekly.enabled = false;
    Trigger& monthly = d.triggers.create(TriggerType::Monthly);
    monthly.startBoundary = "2026-01-01T06:00:00";
    // With bit n-1 standing for day n, this mask selects days 1, 15 and 31, as RunTimesTest's
    // MonthlyDays1And15And31OverAYear test confirms.
    monthly.daysOfMonth = 0x40004001;
    monthly.runOnLastDayOfMonth = true;
    // Bit 0 is January, so 0x41 sets bits 0 and 6: January and July.
    monthly.monthsOfYear = 0x41;
    Trigger& dow = d.triggers.create(TriggerType::MonthlyDow);
    dow.startBoundary = "2026-01-01T06:00:00";
    // 0x11 picks the first and the last week, and 0x01 Sunday. This is the same combination as the
    // "first and last Sunday" case in RunTimesTest, here with all twelve months (0xFFF).
    dow.weeksOfMonth = 0x11;
    dow.daysOfWeek = 0x01;
    dow.monthsOfYear = 0xFFF;
    // The idle and registration triggers are created with no fields set beyond their type.
    d.triggers.create(TriggerType::Idle);
    Trigger& boot = d.triggers.create(TriggerType::Boot);
    boot.delay = "PT30S";
    Trigger& logon = d.triggers.create(TriggerType::Logon);
    logon.userId = "alice";
    Trigger& session = d.triggers.create(TriggerType::SessionStateChange);
    session.stateChange = SessionStateChange::SessionLock;
    session.userId = "alice";
    Trigger& event = d.triggers.create(TriggerType::Event);
    event.subscription = "<QueryList/>";
    d.triggers.create(TriggerType::Registration);

    Action& exec = d.actions.create(ActionType::Exec);
    exec.path = "/home/alice/.local/share/Zantrel/Scripts/Docs.cmd";
    exec.arguments = "-x \"a b\"";
    exec.workingDirectory = "/home/alice";
    Action& com = d.actions.create(ActionType::ComHandler);
    com.classId = "{0F87369F-A4E5-4CFC-BD3E-73E6154572DD}";
    com.data = "x";
    Action& mail = d.actions.create(ActionType::SendEmail);
    mail.server = "smtp.example.org";
    mail.subject = "done";
    mail.to = "bob@example.org";
    mail.cc = "c@example.org";
    mail.bcc = "d@example.org";
    mail.replyTo = "e@example.org";
    mail.from = "alice@example.org";
    mail.body = "body";
    Action& message = d.actions.create(ActionType::ShowMessage);
    message.title = "Title";
    message.messageBody = "Text";
    return d;
}

// The least a registrable task needs: one program action.
inline TaskDefinition minimalDefinition(const std::string& program = "/bin/true") {
    TaskDefinition d;
    // Only the program path is set; every other field keeps its default.
    d.actions.create(ActionType::Exec).path = program;
    return d;
}

}  // namespace zantrel::taskservice::testing
