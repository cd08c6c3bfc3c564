#pragma once

#include "PromptService.h"

namespace zantrel::app {

// Prompts as QMessageBox dialogs; without a screen (offscreen platform) the text goes to
// standard error and a question is answered No.
class MessageBoxPromptService : public PromptService {
  public:
    PromptAnswer show(PromptIcon icon, const std::string& title, const std::string& text,
                      PromptButtons buttons) override;
};

}  // namespace zantrel::app
