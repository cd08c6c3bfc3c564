#pragma once

#include <exception>
#include <string>

#include "PromptService.h"

namespace zantrel::app {

// The error text as the default handler shows it: a full stop is appended when the last
// character sorts after "." (so texts ending in "!", ")" or "." stay as they are).
std::string errorTextForDisplay(std::string text);

// The application's default error handler: an error box titled with the application title;
// the program carries on afterwards.
class ErrorReporter {
  public:
    ErrorReporter(PromptService& prompts, std::string applicationTitle);

    void setApplicationTitle(std::string title) { title_ = std::move(title); }
    const std::string& applicationTitle() const { return title_; }
    PromptService& prompts() const { return prompts_; }

    // Shows the error of `error`.
    void report(const std::exception_ptr& error) const;
    // Shows `text` as an error.
    void reportText(const std::string& text) const;

  private:
    PromptService& prompts_;
    std::string title_;
};

}  // namespace zantrel::app
