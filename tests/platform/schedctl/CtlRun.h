#pragma once

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "CtlCommands.h"
#include "SchedulerClient.h"
#include "TaskStore.h"

namespace zantrel::schedctl::testing {

// Runs one schedctl command line on `store` with no service listening (its socket would be
// in `folder`); answers what it printed. Throws what the command throws.
inline std::string runCtl(const std::shared_ptr<taskservice::TaskStore>& store,
                          const std::string& folder, std::ostream& err,
                          const std::vector<std::string>& arguments,
                          const std::string& input = "") {
    std::ostringstream out;
    std::istringstream in(input);
    auto service = std::make_shared<SchedulerClient>(folder + "/no.socket", store->root());
    CtlCommands(store, service, out, err).execute(parseInvocation(arguments), in);
    return out.str();
}

}  // namespace zantrel::schedctl::testing
