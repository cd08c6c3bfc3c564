/*
 * Converts between the backslash task path text and TaskPath. Splitting and joining go through the
 * store's splitFolderPath and joinFolderPath.
 */
#include "TaskPath.h"

#include "PlatformError.h"
#include "StoreNames.h"

namespace zantrel::schedctl {

std::string TaskPath::folderPath() const {
    return taskservice::joinFolderPath(folder);
}

std::string TaskPath::fullPath() const {
    // Appends the name to a copy of the folder components, so folder {"A","B"} with name "N" joins
    // A, B and N.
    std::vector<std::string> components = folder;
    components.push_back(name);
    return taskservice::joinFolderPath(components);
}

TaskPath parseTaskPath(std::string_view text) {
    std::vector<std::string> components = taskservice::splitFolderPath(text);
    if (components.empty()) {
        throw platform::PlatformError(platform::ErrorCode::InvalidArgument,
                                      "\"" + std::string(text) + "\" names no task");
    }
    TaskPath path;
    // The last component is the name and the rest the folder; a bare name leaves folder empty, the
    // root folder.
    path.name = components.back();
    components.pop_back();
    path.folder = std::move(components);
    return path;
}

}  // namespace zantrel::schedctl
