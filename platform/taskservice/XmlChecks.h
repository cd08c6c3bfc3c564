#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zantrel::taskservice {

// The largest task file read or accepted: no real task comes near it, and a hostile one
// cannot make the reader hold more than a small multiple of it.
inline constexpr std::size_t kMaxTaskXmlSize = 1024 * 1024;

// The document as UTF-8, refused unless it is strict XML 1.0 as far as a reader without a
// DTD can tell: UTF-8 (a byte-order mark allowed) or UTF-16 with its byte-order mark, every
// character one XML allows, no DOCTYPE or other declaration, no "--" inside a comment, no
// reference to an entity XML does not predefine or to a character XML does not allow, no
// "<" in an attribute value. Nesting and names are left to the parser. Throws PlatformError
// InvalidDefinition naming `source` and the line and column.
std::string strictXmlText(std::string_view document, const std::string& source);

// True when `text` is an XML name without a colon (what an ID must be).
bool isXmlId(std::string_view text);

}  // namespace zantrel::taskservice
