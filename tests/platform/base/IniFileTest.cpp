/*
 * Checks IniFile. Section and key names match regardless of case, values are trimmed, and "\r\n"
 * line ends, ';' comments and a last line without a line end are all read. A missing file, section
 * or key gives nullopt. setValue followed by save() changes only the keys it touches.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "AtomicFile.h"
#include "IniFile.h"

namespace fs = std::filesystem;
using zantrel::platform::IniFile;
using zantrel::platform::readWholeFile;
using zantrel::platform::writeFileAtomically;

namespace {

std::string tempPath(const char* name) {
    return (fs::temp_directory_path() / (std::to_string(::getpid()) + "-" + name)).string();
}

TEST(IniFileTest, ReadsNamesWithoutRegardToCaseAndTrimsValues) {
    auto path = tempPath("read.ini");
    // " TYPE = ZN " must come back as "ZN", and the final "nRefresh=7" has no line end.
    writeFileAtomically(path, "; comment\r\n[Type]\r\n TYPE = ZN \r\n[Settings]\r\nnRefresh=7");
    IniFile file(path);
    EXPECT_EQ(file.value("type", "type"), "ZN");
    EXPECT_EQ(file.value("settings", "NREFRESH"), "7");
    EXPECT_EQ(file.value("Settings", "bRefresh"), std::nullopt);
    EXPECT_EQ(file.value("Other", "type"), std::nullopt);
    EXPECT_EQ(IniFile(path + ".missing").value("type", "type"), std::nullopt);
    fs::remove(path);
}

TEST(IniFileTest, WritingAKeyKeepsEverythingElse) {
    auto path = tempPath("write.ini");
    writeFileAtomically(path,
                        "; keep me\n[type]\ntype=ZN\n\n[Settings]\nbRefresh=0\n\n[Other]\nx=1\n");
    IniFile file(path);
    file.setValue("Settings", "bRefresh", "1");
    file.setValue("Settings", "nRefresh", "9");
    file.setValue("New", "k", "v");
    file.save();
    // The existing key is replaced in place. The new key in an existing section goes after that
    // section's last key, before the blank line. The new section is appended at the end after a
    // blank line. The comment and the other sections stay as they were.
    EXPECT_EQ(readWholeFile(path),
              "; keep me\n[type]\ntype=ZN\n\n[Settings]\nbRefresh=1\nnRefresh=9\n\n[Other]\nx=1\n"
              "\n[New]\nk=v\n");
    fs::remove(path);
}

}  // namespace
