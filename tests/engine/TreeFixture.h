#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zantrel::engine::test {

namespace fs = std::filesystem;

// A fresh temporary folder per test with `src/` and `dst/`, and helpers to build trees.
class TreeFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `content` to `path` (parents created) and sets its modification time.
    static void writeFile(const fs::path& path, const std::string& content,
                          std::int64_t mtimeSeconds = 1'600'000'000);
    static std::string readFile(const fs::path& path);
    static std::int64_t mtimeOf(const fs::path& path);
    static void setTimes(const fs::path& path, std::int64_t atimeSeconds,
                         std::int64_t mtimeSeconds);

    // Runs the engine in this process on src -> dst with `switches`, logging to a file.
    // Returns the exit code; the log text is in log_.
    int run(const std::vector<std::string>& switches);
    // Same through a parsed Job with a fixed clock (for the age switches).
    int runAt(std::int64_t nowSeconds, const std::vector<std::string>& switches);

    // Relative path -> "type:content-or-target:mtime:mode" of every entry under root.
    static std::map<std::string, std::string> snapshot(const fs::path& root);

    // Names of all entries under root, relative, sorted.
    static std::vector<std::string> listTree(const fs::path& root);

    fs::path dir_;
    fs::path src_;
    fs::path dst_;
    fs::path logPath_;
    std::string log_;
};

// Path of the built Trawlex binary.
std::string trawlexBinary();

}  // namespace zantrel::engine::test
