#pragma once

#include <deque>
#include <string>
#include <vector>

#include "PromptService.h"

namespace zantrel::testing {

// A prompt service for tests: records every prompt and answers from a queue
// (Ok or Yes when the queue is empty).
class QueuedPromptService : public app::PromptService {
  public:
    struct Prompt {
        app::PromptIcon icon;
        std::string title;
        std::string text;
        app::PromptButtons buttons;
    };

    app::PromptAnswer show(app::PromptIcon icon, const std::string& title, const std::string& text,
                           app::PromptButtons buttons) override;

    void queueAnswer(app::PromptAnswer answer) { answers_.push_back(answer); }
    const std::vector<Prompt>& prompts() const { return prompts_; }

  private:
    std::deque<app::PromptAnswer> answers_;
    std::vector<Prompt> prompts_;
};

}  // namespace zantrel::testing
