#pragma once

#include <string>

namespace zantrel::taskservice {

// Checks an account's password at registration; the password is never kept.
class PasswordChecker {
  public:
    virtual ~PasswordChecker() = default;
    // True when `password` is the password of `account`.
    virtual bool check(const std::string& account, const std::string& password) const = 0;
};

// Asks PAM (service "login" unless told otherwise) to authenticate the account.
class PamPasswordChecker : public PasswordChecker {
  public:
    explicit PamPasswordChecker(std::string service = "login") : service_(std::move(service)) {}
    bool check(const std::string& account, const std::string& password) const override;

  private:
    std::string service_;
};

}  // namespace zantrel::taskservice
