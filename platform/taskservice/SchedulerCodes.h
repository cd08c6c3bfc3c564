#pragma once

#include <cstdint>

namespace zantrel::taskservice {

// Work item status codes (0x00041300 + n) and result codes the scheduler answers.
namespace status {
inline constexpr std::uint32_t Ready = 0x00041300;
inline constexpr std::uint32_t Running = 0x00041301;
inline constexpr std::uint32_t Disabled = 0x00041302;
inline constexpr std::uint32_t HasNotRun = 0x00041303;
inline constexpr std::uint32_t NoMoreRuns = 0x00041304;
inline constexpr std::uint32_t NotScheduled = 0x00041305;
inline constexpr std::uint32_t Terminated = 0x00041306;
inline constexpr std::uint32_t NoValidTriggers = 0x00041307;
inline constexpr std::uint32_t EventTrigger = 0x00041308;
}  // namespace status

// Generation-2.0 task states (IRegisteredTask::get_State).
enum class TaskState : int { Unknown = 0, Disabled = 1, Queued = 2, Ready = 3, Running = 4 };

// Flags of ITaskFolder::RegisterTaskDefinition.
namespace registration {
inline constexpr int ValidateOnly = 0x1;
inline constexpr int Create = 0x2;
inline constexpr int Update = 0x4;
inline constexpr int CreateOrUpdate = Create | Update;
inline constexpr int Disable = 0x8;
inline constexpr int DontAddPrincipalAce = 0x10;
inline constexpr int IgnoreRegistrationTriggers = 0x20;
}  // namespace registration

// Flag of ITaskFolder::GetTasks: list hidden tasks too.
inline constexpr int EnumHidden = 0x1;

// Work item flag word bits (generation 1.0).
namespace workitemflag {
inline constexpr std::uint32_t Interactive = 0x1;
inline constexpr std::uint32_t DeleteWhenDone = 0x2;
inline constexpr std::uint32_t Disabled = 0x4;
inline constexpr std::uint32_t StartOnlyIfIdle = 0x10;
inline constexpr std::uint32_t KillOnIdleEnd = 0x20;
inline constexpr std::uint32_t DontStartIfOnBatteries = 0x40;
inline constexpr std::uint32_t KillIfGoingOnBatteries = 0x80;
inline constexpr std::uint32_t RunOnlyIfDocked = 0x100;
inline constexpr std::uint32_t Hidden = 0x200;
inline constexpr std::uint32_t RunIfConnectedToInternet = 0x400;
inline constexpr std::uint32_t RestartOnIdleResume = 0x800;
inline constexpr std::uint32_t SystemRequired = 0x1000;
inline constexpr std::uint32_t RunOnlyIfLoggedOn = 0x2000;
}  // namespace workitemflag

// Priority classes of a work item.
namespace priorityclass {
inline constexpr std::uint32_t Idle = 0x40;
inline constexpr std::uint32_t Normal = 0x20;
inline constexpr std::uint32_t High = 0x80;
inline constexpr std::uint32_t RealTime = 0x100;
}  // namespace priorityclass

// Result code of a task that has not run yet (generation 2.0 answers it as last result).
inline constexpr std::uint32_t HasNotRunResult = status::HasNotRun;

}  // namespace zantrel::taskservice
