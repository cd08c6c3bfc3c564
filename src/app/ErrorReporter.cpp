/*
 * Turns errors into Error prompts titled with the application title: report recovers the message
 * from an exception pointer, and reportText adds the closing full stop and hands the text to the
 * prompt service.
 */
#include "ErrorReporter.h"

#include <stdexcept>

namespace zantrel::app {
namespace {

// The last character as a code point (UTF-8); anything beyond ASCII sorts after ".".
bool lastCharacterSortsAfterFullStop(const std::string& text) {
    // Bytes from 0x80 up begin or continue a multi-byte UTF-8 character, so any non-ASCII ending
    // counts as after "."; e.g. "disk full" ends in 'l' (0x6C) and gains ".", while "failed (5)"
    // ends in ')' (0x29) and stays.
    auto last = static_cast<unsigned char>(text.back());
    return last >= 0x80 || last > '.';
}

}  // namespace

std::string errorTextForDisplay(std::string text) {
    // An empty text stays empty; calling back() on it would be undefined.
    if (!text.empty() && lastCharacterSortsAfterFullStop(text)) {
        text += '.';
    }
    return text;
}

ErrorReporter::ErrorReporter(PromptService& prompts, std::string applicationTitle)
    : prompts_(prompts), title_(std::move(applicationTitle)) {}

void ErrorReporter::report(const std::exception_ptr& error) const {
    try {
        // Rethrowing is how the object inside an exception_ptr is reached; anything not derived
        // from std::exception shows as "Unknown error".
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        reportText(exception.what());
    } catch (...) {
        reportText("Unknown error");
    }
}

void ErrorReporter::reportText(const std::string& text) const {
    prompts_.show(PromptIcon::Error, title_, errorTextForDisplay(text), PromptButtons::Ok);
}

}  // namespace zantrel::app
