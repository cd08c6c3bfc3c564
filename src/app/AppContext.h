#pragma once

#include <string>

#include "BrandRecord.h"

namespace zantrel::app {

// What start-up hands to the rest of the program; read-only afterwards.
struct AppContext {
    BrandRecord brand;
    std::string workDirectory;      // ends in "/"; holds Scripts/ and Log/
    std::string productFolderName;  // same text as brand.productName
};

}  // namespace zantrel::app
