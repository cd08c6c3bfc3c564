#pragma once

#include <string>

namespace zantrel::app {

enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptButtons { Ok, YesNo };
enum class PromptAnswer { Ok, Yes, No };

// Modal message boxes. Everything that asks or tells the user goes through one of these,
// so tests can answer them.
class PromptService {
  public:
    virtual ~PromptService() = default;
    // Shows `text` with `icon` under `title` and waits for the user's answer.
    virtual PromptAnswer show(PromptIcon icon, const std::string& title, const std::string& text,
                              PromptButtons buttons) = 0;
};

}  // namespace zantrel::app
