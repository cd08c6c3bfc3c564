/*
 * Checks that AccountExists is true only for a local account given by its exact bare name: root
 * and the account running the test. It is false for an unknown name, an empty name, a different
 * letter case, a domain prefix, an address form, a trailing space and a 5000-character name.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "AccountCheck.h"

using zantrel::mainwindow::AccountExists;

TEST(AccountCheckTest, TrueExactlyForLocalAccountsByBareName) {
    const passwd* self = ::getpwuid(::geteuid());
    ASSERT_NE(self, nullptr);
    const std::string me = self->pw_name;
    const struct {
        std::string name;
        bool exists;
    } cases[] = {
        {"root", true},
        {me, true},
        {"no-such-account-zq7", false},
        {"", false},
        {"ROOT", false},  // account names are case-sensitive here
        {"WORKGROUP\\root", false},
        {"root@example.org", false},
        {"root ", false},
        {std::string(5000, 'u'), false},
    };
    for (const auto& row : cases) {
        // Names are cut to 40 characters in failure output so the 5000-character case stays
        // readable.
        EXPECT_EQ(AccountExists(row.name), row.exists) << row.name.substr(0, 40);
    }
}
