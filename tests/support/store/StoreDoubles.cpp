/*
 * Store-test doubles: a password check that logs its inputs, and a runner that logs its requests.
 */
#include "StoreDoubles.h"

namespace zantrel::testing {

bool FakePasswords::check(const std::string& account, const std::string& password) const {
    // Both values are logged even when the check fails.
    asked.push_back(account);
    shown.push_back(password);
    return account == goodAccount && password == goodPassword;
}

void RecordingRunner::run(const std::string& key, const std::string& parameters) {
    // Each run is logged as one "key|parameters" string.
    runs.push_back(key + "|" + parameters);
}

void RecordingRunner::terminate(const std::string& key) {
    terminations.push_back(key);
}

}  // namespace zantrel::testing
