#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace zantrel::cmdrun {

// Waits the given time; tests pass one that only records.
using Sleeper = std::function<void(std::chrono::seconds)>;

// The sleeper that really waits.
Sleeper realSleeper();

// Runs scripts of the grammar the program writes, line by line, like a command interpreter
// with echo on at the start. Echo output goes to `out`, messages about lines that cannot run
// go to `err`; programs write to the process's own standard streams.
class ScriptRunner {
  public:
    ScriptRunner(std::ostream& out, std::ostream& err, Sleeper sleeper);

    // Runs the script text from a fresh state (echo on); returns the exit code of the last program
    // run (0 when none ran).
    int run(std::string_view scriptText);

    // Reads and runs the script file. Throws PlatformError naming the path when it cannot be
    // read.
    int runFile(const std::string& path);

  private:
    void runLine(std::string_view line);
    void echoLine(const std::string& shown);
    void startProgram(const std::string& program, const std::vector<std::string>& arguments);
    void reportNotRecognized(const std::string& what);

    std::ostream& out_;
    std::ostream& err_;
    Sleeper sleeper_;
    bool echoOn_ = true;
    int exitCode_ = 0;
};

}  // namespace zantrel::cmdrun
