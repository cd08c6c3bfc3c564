#include "TaskOptionsDialog.h"

namespace zantrel::options {

bool ShowTaskOptions(const std::string& /*sourcePath*/, TaskTexts& /*texts*/,
                     app::PromptService& /*prompts*/, QWidget* /*parent*/) {
    return false;
}

}  // namespace zantrel::options
