#pragma once

namespace zantrel::scheduler {

// How the layer asks whether the scheduler service runs and starts it. The program wires
// the service's client; tests pass a double.
class SchedulerServiceControl {
  public:
    virtual ~SchedulerServiceControl() = default;
    // True when the service runs now.
    virtual bool serviceRunning() = 0;
    // Starts the service; true when it runs (or was started) afterwards.
    virtual bool startService() = 0;
};

}  // namespace zantrel::scheduler
