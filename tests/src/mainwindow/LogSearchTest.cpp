/*
 * Tests findInLog on a three-line log whose offsets count from the start of the shown text, header
 * included. The cases cover both letter-case modes and both directions. They also cover
 * wrap-around at either end, a hit inside the header line, a needle that holds a line break, no
 * hit, and an empty needle. Each case is run with one large chunk and with chunk sizes of 3 and 7
 * bytes, so hits that cross chunk borders must give the same answer. A stop flag that is already
 * set ends the search with npos.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "LogFile.h"
#include "LogSearch.h"
#include "LogText.h"

using namespace zantrel::mainwindow;

namespace {

// Offsets in the file plus this value give offsets in LogText, since the header line and its break
// come first.
constexpr std::uint64_t kHeaderSize = LogText::kHeaderLine.size() + 1;

}  // namespace

TEST(LogSearchTest, FindsForwardBackwardWrappingAndAcrossChunks) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/t.log";
    // Offsets in the file: "Error" at 0, "error" at 20, "ERROR" at 40.
    std::ofstream(path, std::ios::binary) << "Error one ..........\nerror two ..........\nERROR"
                                             " three\n";
    const LogText text(LogFile::open(path));
    const std::uint64_t first = kHeaderSize;
    // The first two lines are 20 characters plus LF each, so "error" starts at file byte 21 and
    // "ERROR" at 42.
    const std::uint64_t second = kHeaderSize + 21;
    const std::uint64_t third = kHeaderSize + 42;
    // false means no stop was asked for. A true value makes findInLog give up, as the last check
    // shows.
    const std::atomic<bool> running{false};
    const auto forward = SearchDirection::Forward;
    const auto backward = SearchDirection::Backward;
    const struct {
        std::string needle;
        LetterCase letterCase;
        SearchDirection direction;
        std::uint64_t from;
        std::uint64_t hit;
    } cases[] = {
        {"error", LetterCase::Ignore, forward, 0, first},
        {"error", LetterCase::Ignore, forward, first + 1, second},
        {"error", LetterCase::Match, forward, 0, second},
        {"ERROR", LetterCase::Match, forward, 0, third},
        {"error", LetterCase::Ignore, forward, third + 1, first},  // wraps to the start
        {"error", LetterCase::Ignore, backward, text.size(), third},
        {"error", LetterCase::Ignore, backward, third, second},
        {"error", LetterCase::Ignore, backward, first + 4, third},  // wraps to the end
        {"Log View", LetterCase::Match, forward, 10, 29},           // in the header line
        {"three\n", LetterCase::Match, backward, 0, third + 6},
        {"missing", LetterCase::Ignore, forward, 0, LogText::npos},
        {"", LetterCase::Ignore, forward, 0, LogText::npos},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.needle + " from " + std::to_string(row.from));
        SearchRequest request{row.needle, row.letterCase, row.direction, row.from};
        // Chunks of a few bytes put hits across chunk borders; the answer must not change.
        for (const std::uint64_t chunk :
             {std::uint64_t{64} << 20, std::uint64_t{3}, std::uint64_t{7}}) {
            EXPECT_EQ(findInLog(text, request, running, chunk), row.hit) << "chunk " << chunk;
        }
    }
    const std::atomic<bool> stopped{true};
    EXPECT_EQ(findInLog(text, {"error", LetterCase::Ignore, forward, 0}, stopped), LogText::npos);
}
