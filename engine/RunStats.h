#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace zantrel::engine {

// Columns of the summary table.
enum class Column { Total, Copied, Skipped, Mismatch, Failed, Extras };

// One row of the summary table, safe to bump from several workers.
class Counters {
  public:
    void add(Column column, std::uint64_t amount = 1) {
        values_[static_cast<std::size_t>(column)].fetch_add(amount, std::memory_order_relaxed);
    }
    std::uint64_t get(Column column) const {
        return values_[static_cast<std::size_t>(column)].load(std::memory_order_relaxed);
    }

  private:
    std::array<std::atomic<std::uint64_t>, 6> values_{};
};

// Everything one pass counts for the summary and the exit code.
struct RunStats {
    Counters dirs;
    Counters files;
    Counters bytes;
    std::atomic<std::int64_t> copyNs{0};
    std::atomic<std::int64_t> failedNs{0};
    std::atomic<std::int64_t> extrasNs{0};
    std::atomic<bool> fatal{false};

    // The bit mask: 1 copied, 2 extras, 4 mismatches, 8 failures, 16 fatal.
    int exitCode() const;
};

}  // namespace zantrel::engine
