#pragma once

#include <string>

namespace zantrel::taskservice {

// Action kinds, numbered as IAction::get_Type answers them.
enum class ActionType : int { Exec = 0, ComHandler = 5, SendEmail = 6, ShowMessage = 7 };

// One action of a definition (IAction and its kind interfaces). Only the fields of its
// kind are stored; requireType tells a caller that asks for the wrong kind.
struct Action {
    ActionType type = ActionType::Exec;
    std::string id;

    // Exec (IExecAction)
    std::string path;
    std::string arguments;
    std::string workingDirectory;
    // ComHandler
    std::string classId;
    std::string data;
    // SendEmail (IEmailAction)
    std::string server;
    std::string subject;
    std::string to;
    std::string cc;
    std::string bcc;
    std::string replyTo;
    std::string from;
    std::string body;
    // ShowMessage (IShowMessageAction)
    std::string title;
    std::string messageBody;

    // Throws PlatformError NoInterface unless this action is of kind `wanted`.
    void requireType(ActionType wanted) const;

    friend bool operator==(const Action&, const Action&) = default;
};

}  // namespace zantrel::taskservice
