/*
 * Tests the log viewer's data layer. LogFile opens a log's bytes, and LogText shows a fixed header
 * line plus its break and then those bytes, optionally from an offset on. LogIndex builds line
 * starts in the background; it must be waited on before it is queried. There are helpers for UTF-8
 * decoding, column and byte mapping with tabs, search, and saving. The tests also cover
 * copyFileOver and SnapshotCopy, which replace a ".tmp" snapshot of a log, and how they behave
 * when the source is missing, changed or blocked. Expected lines come from a plain split of the
 * content, with the header line added in front.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "LogFile.h"
#include "LogIndex.h"
#include "LogSearch.h"
#include "LogText.h"
#include "PlatformError.h"

using namespace zantrel::mainwindow;

namespace {

class LogDataTest : public ::testing::Test {
  protected:
    QTemporaryDir dir_;
    // Every file sits in the fixture's own temporary folder, so the folder-count checks see only
    // what a test made.
    std::string path(const std::string& name) const {
        return dir_.path().toStdString() + "/" + name;
    }
    std::string write(const std::string& name, const std::string& content) const {
        // Writes in binary so CR LF and invalid bytes reach the file unchanged. Returns the full
        // path.
        std::ofstream(path(name), std::ios::binary) << content;
        return path(name);
    }
    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Each call rewrites "t.log". The returned text keeps its own LogFile.
    std::shared_ptr<const LogText> textOf(const std::string& content) const {
        return std::make_shared<LogText>(LogFile::open(write("t.log", content)));
    }
};

// Lines as a reader expects them: header first, LF or CR LF ends a line, no line after a
// final break.
std::vector<std::string> expectedLines(const std::string& content) {
    std::vector<std::string> lines{std::string(LogText::kHeaderLine)};
    std::string current;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] == '\n') {
            if (!current.empty() && current.back() == '\r') {
                current.pop_back();
            }
            lines.push_back(current);
            current.clear();
        } else {
            current += content[i];
        }
    }
    if (!current.empty()) {
        lines.push_back(current);
    }
    return lines;
}

std::vector<std::string> walkLines(const LogText& text) {
    std::vector<std::string> lines;
    // Starts at offset 0, the header line, and follows nextLineStart until it returns npos after
    // the last line.
    for (std::uint64_t start = 0; start != LogText::npos; start = text.nextLineStart(start)) {
        lines.emplace_back(text.line(start));
    }
    return lines;
}

}  // namespace

TEST_F(LogDataTest, LinesIndexAndLastLineAgreeWithAPlainSplit) {
    std::string many;
    for (int i = 0; i < 1000; ++i) {
        many += "line " + std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
    }
    // Covers empty content, no final break, CR LF, lone CR, only breaks, invalid bytes, and 1000
    // lines of mixed endings with and without a tail.
    const std::vector<std::string> cases{"",           "a",    "a\n",           "a\r\nb",
                                         "\n",         "\n\n", "\r\n\r\nx\r\n", "a\rb\n",
                                         "\xff\xfe\n", many,   many + "tail"};
    for (const std::string& content : cases) {
        SCOPED_TRACE(testing::PrintToString(content.substr(0, 20)));
        const auto text = textOf(content);
        const std::vector<std::string> expected = expectedLines(content);
        EXPECT_EQ(walkLines(*text), expected);
        EXPECT_EQ(text->line(text->lastLineStart()), expected.back());

        LogIndex index(text);
        // wait() blocks until the background indexing ends, so complete() and the counts are
        // final.
        index.wait();
        ASSERT_TRUE(index.complete());
        ASSERT_EQ(index.lineCount(), expected.size());
        for (std::uint64_t line = 0; line < expected.size(); ++line) {
            const std::uint64_t start = index.lineStart(line);
            EXPECT_EQ(text->line(start), expected[line]);
            // For every line, lineStart and lineOf must undo each other, and lineStartOf must map
            // a start to itself.
            EXPECT_EQ(index.lineOf(start), line);
            EXPECT_EQ(text->lineStartOf(start), start);
        }
        // The last byte belongs to the last line. For empty content that byte is the header's own
        // line break.
        EXPECT_EQ(index.lineOf(text->size() - 1), expected.size() - 1);
    }
}

TEST_F(LogDataTest, InvalidUtf8BecomesReplacementCharacters) {
    const auto text = textOf("ok \xc3\xa9 \xff\xc3 end\n");
    const QString shown = decodeUtf8(text->line(text->lastLineStart()));
    // The invalid \xff and the lone lead byte \xc3 each become one U+FFFD, while the valid
    // "\xc3\xa9" decodes as é.
    EXPECT_EQ(shown, QString::fromUtf8("ok \xc3\xa9 ") + QChar(0xfffd) + QChar(0xfffd) + " end");
}

TEST_F(LogDataTest, OneMegabyteLineIsOneLineAndTheLongest) {
    const std::string longLine(1 << 20, 'x');
    const auto text = textOf("first\n" + longLine + "\nlast\n");
    LogIndex index(text);
    index.wait();
    // Four lines: header, "first", the 1 MiB line and "last". The final LF adds no line.
    EXPECT_EQ(index.lineCount(), 4u);
    EXPECT_EQ(text->line(index.lineStart(2)), longLine);
    // longestLine reports 1048577 for the 1048576-byte line, one more than its length.
    EXPECT_EQ(index.longestLine(), longLine.size() + 1);
    EXPECT_EQ(text->line(text->lastLineStart()), "last");
}

TEST_F(LogDataTest, PiecesOfTheTextAreHeaderThenFileBytes) {
    const auto text = textOf("a\r\nb");
    std::string all;
    text->forEachPiece(0, text->size(), [&](std::string_view piece) { all += piece; });
    // forEachPiece hands over the header, its LF and then the file bytes. Offsets count from the
    // header, so bytes(69, 72) being "a\r\n" means the header and its break fill offsets 0 to 68.
    EXPECT_EQ(all, std::string(LogText::kHeaderLine) + "\na\r\nb");
    EXPECT_EQ(text->bytes(69, 72), "a\r\n");
}

TEST_F(LogDataTest, CopyReplacesTheSnapshotAndAnOldMapKeepsItsBytes) {
    const std::string snapshot = write("t.log.tmp", "old snapshot\n");
    // Opened before the copy, this map must keep reading the old bytes after the snapshot is
    // replaced.
    const auto oldMap = LogFile::open(snapshot);
    copyFileOver(write("t.log", "new log\n"), snapshot);
    EXPECT_EQ(read(snapshot), "new log\n");
    EXPECT_EQ(oldMap->bytes(), "old snapshot\n");

    // A 3 MiB copy checks a larger file in the same way.
    std::string big(3 << 20, 'b');
    copyFileOver(write("t.log", big), snapshot);
    EXPECT_EQ(read(snapshot), big);
    // No temporary file is left beside the snapshot.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path().toStdString()),
                            std::filesystem::directory_iterator{}),
              2);
}

TEST_F(LogDataTest, FailedCopyNamesTheFileAndLeavesTheSnapshot) {
    const std::string snapshot = write("t.log.tmp", "kept\n");
    try {
        // The error text must hold the missing source's name, and the old snapshot must keep its
        // content.
        copyFileOver(path("missing.log"), snapshot);
        FAIL() << "copy of a missing file succeeded";
    } catch (const zantrel::platform::PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("missing.log"), std::string::npos);
    }
    EXPECT_EQ(read(snapshot), "kept\n");

    // A snapshot name taken by a folder that holds something cannot be replaced.
    std::filesystem::create_directories(path("busy.log.tmp/inside"));
    // A non-empty folder at the snapshot's name makes the copy throw and keeps the folder and its
    // contents.
    EXPECT_THROW(copyFileOver(write("busy.log", "x"), path("busy.log.tmp")),
                 zantrel::platform::PlatformError);
    EXPECT_TRUE(std::filesystem::is_directory(path("busy.log.tmp/inside")));
    // Opening a missing file throws PlatformError as well.
    EXPECT_THROW(LogFile::open(path("missing.log")), zantrel::platform::PlatformError);
}

// Lines "line 1".."line <count>", LF ended.
std::string numbered(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    return text;
}

TEST_F(LogDataTest, SnapshotCopyBringsTheEndFirstThenTheWholeLogAsItWasAtTheStart) {
    const std::string content = numbered(5000);  // about 10 pages
    const std::string log = write("t.log", content);
    const std::string snapshot = write("t.log.tmp", "old snapshot\n");
    // The copy is bound to the log's length at construction. The line appended next must not
    // appear in this copy.
    SnapshotCopy copy(log, snapshot);
    std::ofstream(log, std::ios::binary | std::ios::app) << "appended during the copy\n";
    // copyTail(5000) makes the last part of the log available first. The tail may start up to 4096
    // bytes earlier than 5000 from the end, but still past offset 0.
    const auto file = copy.copyTail(5000);
    ASSERT_TRUE(file);
    const std::uint64_t tail = copy.tailStart();
    EXPECT_GT(tail, 0u);
    EXPECT_LE(content.size() - tail, 5000u + 4096u);
    // The map already has the full length, and its bytes from tailStart on equal the content. The
    // snapshot keeps its old content until finish.
    EXPECT_EQ(file->bytes().size(), content.size());
    EXPECT_EQ(file->bytes().substr(tail), std::string_view(content).substr(tail));
    EXPECT_EQ(read(snapshot), "old snapshot\n");

    // Shown from the tail on: the first whole line there, offsets as in the whole text.
    const LogText preview(file, tail);
    const std::uint64_t header = LogText::kHeaderLine.size() + 1;
    // The preview starts at the first line start at or after the tail. If tail itself starts a
    // line, find from tail - 1 lands on the LF just before it, so firstLine equals tail.
    const std::uint64_t firstLine = content.find('\n', tail - 1) + 1;
    EXPECT_EQ(preview.begin(), header + firstLine);
    // Offsets before begin(), and ones inside its first line, map to begin().
    EXPECT_EQ(preview.lineStartOf(0), preview.begin());
    EXPECT_EQ(preview.lineStartOf(preview.begin() + 2), preview.begin());
    EXPECT_EQ(preview.line(preview.lastLineStart()), "line 5000");

    // finish writes the whole log as it was at construction into the snapshot, and now every byte
    // of the map matches that content.
    EXPECT_TRUE(copy.finish());
    EXPECT_EQ(read(snapshot), content);  // what was appended meanwhile waits for the next copy
    EXPECT_EQ(file->bytes(), content);   // the map shows what came in after it was made
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path().toStdString()),
                            std::filesystem::directory_iterator{}),
              2);
}

TEST_F(LogDataTest, SnapshotCopyNoticesALogCutOrRewrittenDuringTheCopy) {
    const std::string content = numbered(5000);
    struct Case {
        const char* what;
        std::function<void(const std::string& log)> change;
        bool kept;
    };
    // When the log is cut or rewritten in place, finish returns false and the old snapshot stays.
    // When the log is replaced by a rename, the file being copied is unchanged, so finish returns
    // true and the full old content becomes the snapshot.
    const std::vector<Case> cases{
        {"cut short", [](const std::string& log) { std::filesystem::resize_file(log, 100); },
         false},
        {"rewritten longer",
         [&](const std::string& log) {
             std::ofstream(log, std::ios::binary | std::ios::trunc)
                 << std::string(content.size() + 10, 'n');
         },
         false},
        {"replaced by a rename",
         [](const std::string& log) {
             std::ofstream(log + ".new", std::ios::binary) << "new run\n";
             std::filesystem::rename(log + ".new", log);
         },
         true},
    };
    for (const Case& change : cases) {
        SCOPED_TRACE(change.what);
        const std::string log = write("t.log", content);
        const std::string snapshot = write("t.log.tmp", "old snapshot\n");
        SnapshotCopy copy(log, snapshot);
        ASSERT_TRUE(copy.copyTail(5000));
        change.change(log);
        EXPECT_EQ(copy.finish(), change.kept);
        // A renamed-over log leaves the file being copied whole: that one is the snapshot.
        EXPECT_EQ(read(snapshot), change.kept ? content : "old snapshot\n");
    }
    // Cut before its tail is copied: nothing to show.
    const std::string log = write("t.log", content);
    SnapshotCopy copy(log, path("t.log.tmp"));
    // When the log is cut before copyTail, its tail is gone, so copyTail returns an empty result.
    std::filesystem::resize_file(log, 100);
    EXPECT_FALSE(copy.copyTail(5000));
}

TEST_F(LogDataTest, FailedSnapshotCopyLeavesNoTemporaryFile) {
    std::filesystem::create_directories(path("t.log.tmp/inside"));
    {
        SnapshotCopy copy(write("t.log", numbered(100)), path("t.log.tmp"));
        // A tail longer than the 100-line log starts at 0.
        ASSERT_TRUE(copy.copyTail(1 << 20));
        EXPECT_EQ(copy.tailStart(), 0u);
        // The snapshot name is held by a non-empty folder, so finish throws. Leaving the scope
        // must still leave only "t.log" and that folder.
        EXPECT_THROW(copy.finish(), zantrel::platform::PlatformError);
    }
    EXPECT_TRUE(std::filesystem::is_directory(path("t.log.tmp/inside")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path().toStdString()),
                            std::filesystem::directory_iterator{}),
              2);
    // A SnapshotCopy of a missing log throws at construction.
    EXPECT_THROW(SnapshotCopy(path("missing.log"), path("missing.log.tmp")),
                 zantrel::platform::PlatformError);
}

TEST_F(LogDataTest, TextFromTheMiddleOfOneLongLineStartsThere) {
    const std::string content = "short\n" + std::string(20000, 'x') + "\n";
    // A start offset of 8192 falls inside the 20000-byte line, so the text begins exactly there,
    // not at a line start.
    const LogText text(LogFile::open(write("t.log", content)), 8192);
    const std::uint64_t header = LogText::kHeaderLine.size() + 1;
    EXPECT_EQ(text.begin(), header + 8192);
    EXPECT_EQ(text.lastLineStart(), text.begin());
    // The long line starts at file byte 6, after "short\n", so from 8192 to its end at byte 20006
    // there are 20006 - 8192 x's.
    EXPECT_EQ(text.line(text.begin()), std::string(20000 - 8192 + 6, 'x'));
    // Find looks only at what is shown.
    const std::atomic<bool> stop{false};
    for (const auto direction : {SearchDirection::Forward, SearchDirection::Backward}) {
        // Search skips bytes before begin(), so "short" is not found in either direction. A
        // LogText over the same file from offset 0 finds it right after the header.
        EXPECT_EQ(findInLog(text, {"short", LetterCase::Match, direction, text.size()}, stop),
                  LogText::npos);
        const LogText whole(text.file());
        EXPECT_EQ(findInLog(whole, {"short", LetterCase::Match, direction, whole.size()}, stop),
                  LogText::kHeaderLine.size() + 1);
    }
}

TEST_F(LogDataTest, ColumnsAndBytesMapBothWaysOverMixedText) {
    // a, e-acute (2 bytes), an invalid byte, a surrogate pair character (4 bytes), z
    const std::string line = "a\xc3\xa9\xff\xf0\x9f\x98\x80z";
    // The six UTF-16 units are: a, é, U+FFFD for \xff, the surrogate pair for the 4-byte
    // character, and z.
    EXPECT_EQ(decodeUtf8(line).size(), 6);
    // Bytes: a at 0, é at 1–2, \xff at 3, the 4-byte character at 4–7, z at 8, end at 9. Column 4,
    // inside the surrogate pair, is not listed, and column 99 maps to the end.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> columnToByte{
        {0, 0}, {1, 1}, {2, 3}, {3, 4}, {5, 8}, {6, 9}, {99, 9}};
    for (const auto& [column, byte] : columnToByte) {
        EXPECT_EQ(byteOfColumn(line, column), byte) << "column " << column;
        if (column <= 6 && column != 4) {
            EXPECT_EQ(columnOfByte(line, byte), column) << "byte " << byte;
        }
    }
    // previousCharacter steps back one whole character. From byte 8 it lands on 4, the start of
    // the 4-byte character.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> previous{
        {1, 0}, {3, 1}, {4, 3}, {8, 4}, {9, 8}};
    for (const auto& [byte, before] : previous) {
        EXPECT_EQ(previousCharacter(line, byte), before) << "byte " << byte;
    }
}

TEST_F(LogDataTest, TabsReachTheNextStopOfEightColumns) {
    // From column 0, the tab goes to 8, "ab" fills 8–9, the tab goes to 16, "cé" fills 16–17, the
    // tab goes to 24 and "|" lands at 24.
    const std::string line = "\tab\tc\xc3\xa9\t|";
    EXPECT_EQ(displayText(line, 0, 100), QString::fromUtf8("        ab      c\xc3\xa9      |"));
    // Laid out from column 3, the first tab fills up to column 8 only.
    EXPECT_EQ(displayText(line, 3, 100), QString::fromUtf8("     ab      c\xc3\xa9      |"));
    // The third argument caps the output at 9 columns: eight spaces from the tab, then "a".
    EXPECT_EQ(displayText(line, 0, 9), QString("        a"));
    EXPECT_EQ(columnOfByte(line, 1), 8u);
    EXPECT_EQ(columnOfByte(line, 4), 16u);
    // Column 5 lies inside the first tab and maps to byte 1, the 'a'. Column 24 maps to byte 8,
    // the '|'.
    EXPECT_EQ(byteOfColumn(line, 5), 1u);  // inside the tab: the character after it
    EXPECT_EQ(byteOfColumn(line, 24), 8u);
}

TEST_F(LogDataTest, SaveWritesHeaderAndBytesReplacingTheTarget) {
    // The old 10000-byte target must be fully replaced, not written over in part.
    const auto text = textOf("a\r\n\xff\n");
    const std::string target = write("saved.LOG", std::string(10000, 'o'));
    saveLogText(*text, target);
    EXPECT_EQ(read(target), std::string(LogText::kHeaderLine) + "\na\r\n\xff\n");
    // Saving into a folder that does not exist throws PlatformError.
    EXPECT_THROW(saveLogText(*text, path("no folder/saved.LOG")), zantrel::platform::PlatformError);
}
