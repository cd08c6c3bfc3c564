#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zantrel::engine {

// A list of /IF, /XF or /XD entries. An entry holding a '/' is matched against the full
// path, any other entry against the bare name; both may use '?' and '*'.
class NameFilter {
  public:
    NameFilter() = default;
    explicit NameFilter(const std::vector<std::string>& entries);

    bool empty() const { return names_.empty() && paths_.empty(); }

    // True when `name` (or the full path `directory` + "/" + `name`) matches an entry.
    bool matches(std::string_view directory, std::string_view name) const;

  private:
    std::vector<std::string> names_;
    std::vector<std::string> paths_;
};

}  // namespace zantrel::engine
