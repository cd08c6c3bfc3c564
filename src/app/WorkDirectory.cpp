/*
 * Builds the per-user folder tree the program needs, checking each level with stat before creating
 * it. The data folder is made with all its parents, then the product folder and its Scripts and
 * Log folders one level at a time. Each failure becomes a StartupFailure naming the folder that
 * could not be made. applicationDataFolder picks the data folder from the environment.
 */
#include "WorkDirectory.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace zantrel::app {
namespace {

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// True when the folder exists or one level of it could be made.
bool existsOrCreate(const std::string& path) {
    if (isDirectory(path)) {
        return true;
    }
    // EEXIST after a failed mkdir means something of that name appeared meanwhile. It counts only
    // if it is a directory, so a plain file of that name still fails.
    return ::mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && isDirectory(path));
}

bool existsOrCreateWithParents(const std::string& path) {
    if (isDirectory(path)) {
        return true;
    }
    std::error_code error;
    // The error code is not inspected; success is judged by whether a directory is there
    // afterwards.
    std::filesystem::create_directories(path, error);
    return isDirectory(path);
}

std::string withoutTrailingSlash(std::string path) {
    // Keeps a lone "/", so "/data//" becomes "/data" and "/" stays "/".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

StartupFailure workDirectoryFailure(const std::string& folder) {
    return {"Error: Create work directory(" + folder + ")", PromptIcon::Error};
}

}  // namespace

std::variant<std::string, StartupFailure> prepareWorkDirectory(const std::string& dataHome,
                                                               const std::string& productName) {
    std::string dataFolder = withoutTrailingSlash(dataHome);
    if (dataFolder.empty() || !existsOrCreateWithParents(dataFolder)) {
        return workDirectoryFailure(dataFolder);
    }
    std::string productFolder = dataFolder + "/" + productName;
    if (!existsOrCreate(productFolder)) {
        return workDirectoryFailure(productFolder);
    }
    std::string workDirectory = productFolder + "/";
    if (!existsOrCreate(workDirectory + "Scripts")) {
        return StartupFailure{"Error: Create scripts directory(" + workDirectory + "Scripts)",
                              PromptIcon::Error};
    }
    if (!existsOrCreate(workDirectory + "Log")) {
        return StartupFailure{"Error: Create log directory(" + workDirectory + "Log)",
                              PromptIcon::Error};
    }
    return workDirectory;
}

std::string applicationDataFolder() {
    // A relative or empty XDG_DATA_HOME is ignored; with HOME unset too, the result is
    // "/.local/share".
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome == '/') {
        return dataHome;
    }
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share";
}

}  // namespace zantrel::app
