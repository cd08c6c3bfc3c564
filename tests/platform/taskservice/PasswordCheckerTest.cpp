#include <gtest/gtest.h>

#include "PasswordChecker.h"

namespace zantrel::taskservice {
namespace {

// The real PAM stack answers (after its failure delay) without asking anyone at a terminal.
TEST(PasswordCheckerTest, PamRefusesAnUnknownAccount) {
    PamPasswordChecker checker;
    EXPECT_FALSE(checker.check("no-such-account-zantrel", "any password"));
}

}  // namespace
}  // namespace zantrel::taskservice
