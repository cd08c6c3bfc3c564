#include "Props.h"

namespace zantrel::properties {

bool ShowTaskProperties(scheduler::TTaskItem& /*task*/, const app::AppContext& /*context*/,
                        app::PromptService& /*prompts*/, QWidget* /*parent*/) {
    return false;
}

}  // namespace zantrel::properties
