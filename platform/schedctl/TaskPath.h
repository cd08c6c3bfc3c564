#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zantrel::schedctl {

// A task as the scheduler names it: "\Folder\Sub\Name"; a bare name is in the root folder.
struct TaskPath {
    std::vector<std::string> folder;
    std::string name;

    // "\Folder\Sub" or "\".
    std::string folderPath() const;
    // "\Folder\Sub\Name".
    std::string fullPath() const;
};

// Throws PlatformError InvalidArgument naming the text when it names no task ("", "\").
TaskPath parseTaskPath(std::string_view text);

}  // namespace zantrel::schedctl
