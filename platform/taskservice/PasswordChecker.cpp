/*
 * Checks an account's password through PAM. check starts a transaction whose conversation callback
 * gives the password back for each prompt. It then runs authentication, and account management
 * only if authentication succeeded, and reports success only when both pass.
 */
#include "PasswordChecker.h"

#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>

namespace zantrel::taskservice {
namespace {

// Answers every echo-off prompt with the password; PAM frees the replies.
int answerWithPassword(int count, const pam_message** messages, pam_response** replies,
                       void* password) {
    if (count <= 0) {
        return PAM_CONV_ERR;
    }
    auto* answers = static_cast<pam_response*>(
        std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
    if (answers == nullptr) {
        return PAM_BUF_ERR;
    }
    for (int i = 0; i < count; ++i) {
        // Echo-on prompts also get the password, while other message styles keep the null reply
        // that calloc left.
        if (messages[i]->msg_style == PAM_PROMPT_ECHO_OFF ||
            messages[i]->msg_style == PAM_PROMPT_ECHO_ON) {
            answers[i].resp = ::strdup(static_cast<const char*>(password));
        }
    }
    *replies = answers;
    return PAM_SUCCESS;
}

}  // namespace

bool PamPasswordChecker::check(const std::string& account, const std::string& password) const {
    // The check works on a copy, so the copy can be wiped after pam_end without touching the
    // caller's string.
    std::string secret = password;
    pam_conv conversation{answerWithPassword, secret.data()};
    pam_handle_t* handle = nullptr;
    if (::pam_start(service_.c_str(), account.c_str(), &conversation, &handle) != PAM_SUCCESS) {
        return false;
    }
    // PAM_DISALLOW_NULL_AUTHTOK makes an empty password fail.
    int result = ::pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
    if (result == PAM_SUCCESS) {
        result = ::pam_acct_mgmt(handle, PAM_SILENT);
    }
    ::pam_end(handle, result);
    std::memset(secret.data(), 0, secret.size());
    return result == PAM_SUCCESS;
}

}  // namespace zantrel::taskservice
