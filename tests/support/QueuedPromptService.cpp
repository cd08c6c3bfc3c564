/*
 * A test prompt service that logs each prompt and answers from a queue filled in advance.
 */
#include "QueuedPromptService.h"

namespace zantrel::testing {

app::PromptAnswer QueuedPromptService::show(app::PromptIcon icon, const std::string& title,
                                            const std::string& text, app::PromptButtons buttons) {
    // The prompt is logged before answering, so it is recorded even when the queue is empty.
    prompts_.push_back({icon, title, text, buttons});
    if (!answers_.empty()) {
        app::PromptAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    // With the queue empty, Yes/No prompts get Yes and all others get Ok.
    return buttons == app::PromptButtons::YesNo ? app::PromptAnswer::Yes : app::PromptAnswer::Ok;
}

}  // namespace zantrel::testing
