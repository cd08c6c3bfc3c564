#pragma once

#include <cstdint>
#include <functional>

#include "Options.h"

namespace zantrel::engine {

// Runs one command line's work: opens the report, checks the two roots, runs the passes
// (again and again under /MON or /MOT) and returns the exit code bit mask.
class Job {
  public:
    // `nowSeconds` is the wall clock for the age switches and the report (injectable).
    explicit Job(const Options& options, std::function<std::int64_t()> nowSeconds = {});

    int run();

  private:
    int runPass(class Report& report);
    std::vector<std::string> notes() const;

    const Options& options_;
    std::function<std::int64_t()> now_;
};

// Entry point shared by main() and the tests: parses, runs, reports usage errors on
// standard error. Returns the exit code.
int runTrawlex(const std::vector<std::string>& args);

}  // namespace zantrel::engine
