#pragma once

#include <stdexcept>

namespace zantrel::scheduler {

// A text that does not convert to the value asked for (e.g. an impossible date).
class EConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace zantrel::scheduler
