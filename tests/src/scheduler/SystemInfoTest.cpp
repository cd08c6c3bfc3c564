/*
 * Tests how the major version and the vista-or-later answer come from ZANTREL_OS_VERSION. The
 * fixture saves the variable's value, or its absence, and restores it after each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "PlatformError.h"
#include "SystemInfo.h"

using namespace zantrel::scheduler;

namespace {

// Sets or clears the version variable for one test and restores it afterwards.
class SystemInfoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only a set variable is saved, so TearDown unsets one that was absent.
        if (const char* value = std::getenv(kOsVersionVariable)) {
            saved_ = value;
        }
    }
    void TearDown() override { setVersion(saved_); }
    static void setVersion(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(kOsVersionVariable, value->c_str(), 1);
        } else {
            ::unsetenv(kOsVersionVariable);
        }
    }
    std::optional<std::string> saved_;
};

TEST_F(SystemInfoTest, VersionComesFromTheOverrideOrIsTen) {
    struct Case {
        std::optional<std::string> value;
        int major;
        bool vistaOrLater;
    };
    // Unset or empty means 10; otherwise the number before the first dot is the major version, and
    // 6 or more counts as vista or later.
    for (const Case& c : {Case{std::nullopt, 10, true}, Case{"", 10, true}, Case{"5.1", 5, false},
                          Case{"5.2.3790", 5, false}, Case{"4", 4, false}, Case{"6.0", 6, true},
                          Case{"10.0", 10, true}}) {
        setVersion(c.value);
        EXPECT_EQ(OperatingSystemMajorVersion(), c.major) << c.value.value_or("(unset)");
        EXPECT_EQ(IsVistaOrLater(), c.vistaOrLater) << c.value.value_or("(unset)");
    }
}

TEST_F(SystemInfoTest, MalformedOverrideIsAnErrorNamingTheVariable) {
    // Each malformed value, including one too large for an int, must throw a PlatformError whose
    // text quotes the variable and the value.
    for (const char* value : {"xp", "5.", ".5", "5..1", "-6", "6a", "99999999999"}) {
        setVersion(std::string(value));
        try {
            IsVistaOrLater();
            ADD_FAILURE() << value << " was accepted";
        } catch (const zantrel::platform::PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find(std::string("ZANTREL_OS_VERSION=\"") + value),
                      std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
