#pragma once

#include <string>

class QWidget;

namespace zantrel::app {
class PromptService;
}

namespace zantrel::options {

struct TaskTexts;

// Opens the options editor modally on the three option texts of `texts`, with its browse
// dialogs starting in `sourcePath`. The texts change only when the user confirms with OK or
// Apply (loading only trims each text as a whole); the answer is true when the editor was
// closed with OK.
bool ShowTaskOptions(const std::string& sourcePath, TaskTexts& texts, app::PromptService& prompts,
                     QWidget* parent);

}  // namespace zantrel::options
