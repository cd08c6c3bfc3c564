#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zantrel::app {

// What one brand of the program is called and where its users find help.
struct BrandRecord {
    std::string brandCode;
    std::string productName;
    std::string titlePrefix;  // always the title word followed by " - "
    std::string homePage;
    std::string supportEmail;
    std::string supportMailLink;  // "mailto:" + supportEmail
    std::string copyright;
};

// The brand row for a code, compared exactly (case-sensitive); nothing for an unknown code.
std::optional<BrandRecord> findBrand(std::string_view brandCode);

}  // namespace zantrel::app
