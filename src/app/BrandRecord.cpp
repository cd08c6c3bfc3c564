/*
 * Holds the fixed table of brands and looks one up by its code. makeBrand fills the two derived
 * fields, the title prefix and the mail link, from the product name and support address, so each
 * table row states them only once. findBrand builds the table on its first call and returns a copy
 * of the matching row.
 */
#include "BrandRecord.h"

#include <array>

namespace zantrel::app {
namespace {

// Addresses are placeholders on reserved example domains: none of them belongs to anyone.
constexpr const char* kSharedSupport = "support@velloq-ombrix.example.com";
constexpr const char* kSharedCopyright = "Copyright (C) 2026 Velloq-Ombrix Example Software";
constexpr const char* kZantrelSupport = "support@zantrel.example.org";

// Derives titlePrefix as product + " - " (e.g. "Ombrix" gives "Ombrix - ") and supportMailLink as
// "mailto:" + support; the values in the braces must follow the order of BrandRecord's fields.
BrandRecord makeBrand(const char* code, const char* product, const char* homePage,
                      const char* support, const char* copyright) {
    return BrandRecord{code,     product, std::string(product) + " - ",
                       homePage, support, std::string("mailto:") + support,
                       copyright};
}

}  // namespace

std::optional<BrandRecord> findBrand(std::string_view brandCode) {
    // Tested in this order; the first exact match wins.
    static const std::array<BrandRecord, 3> kBrands{
        makeBrand("VQ", "Velloq", "https://velloq.example.com/", kSharedSupport, kSharedCopyright),
        makeBrand("OX", "Ombrix", "https://ombrix.example.com/", kSharedSupport, kSharedCopyright),
        makeBrand("ZN", "Zantrel", "https://zantrel.example.org/", kZantrelSupport,
                  "Copyright (C) 2026 The Zantrel Example Team"),
    };
    // A linear scan over three rows, comparing byte for byte, so "vq" finds nothing.
    for (const BrandRecord& brand : kBrands) {
        if (brand.brandCode == brandCode) {
            return brand;
        }
    }
    return std::nullopt;
}

}  // namespace zantrel::app
