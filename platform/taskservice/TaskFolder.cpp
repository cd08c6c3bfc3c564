/*
 * Implements the generation-2.0 folder operations over a TaskStore. Operations that take a path
 * first turn it into folder components with resolve, map them to store paths, and then take the
 * store lock before touching disk: shared to read, exclusive to change. Reads and deletions walk
 * the whole folder chain with requireFolder. Creations make missing folders through
 * CreatedFolders, which removes them again unless the call reaches its end. A task definition is
 * written as XML only after it has been serialized and parsed back, and deleting a task also drops
 * its run-time state.
 */
#include "TaskFolder.h"

#include <unistd.h>

#include <cerrno>

#include "LocalComputer.h"
#include "PlatformError.h"
#include "SecureFiles.h"
#include "StoreLock.h"
#include "StoreNames.h"
#include "TaskStore.h"
#include "TaskXml.h"

namespace zantrel::taskservice {
namespace {

using platform::ErrorCode;
using platform::PlatformError;

// Raw error code that deleteFolder throws when rmdir reports that the folder still has content.
constexpr std::uint32_t directoryNotEmpty = 0x80070091;  // ERROR_DIR_NOT_EMPTY

// Used in every error message here: the joined path wrapped in double quotes.
std::string quoted(const std::vector<std::string>& components) {
    return "\"" + joinFolderPath(components) + "\"";
}

bool fileExists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// Drops the last component, the task name. Callers must reject an empty vector first, because
// end() - 1 on an empty vector is undefined.
std::vector<std::string> parentOf(const std::vector<std::string>& components) {
    return {components.begin(), components.end() - 1};
}

// Checks every level, so no folder on the way is a link or another user's.
void requireFolder(const TaskStore& store, const std::vector<std::string>& folder) {
    // Depth runs from 0 to folder.size() inclusive, so the root itself is checked too. For \A\B
    // this checks <root>/tasks, then tasks/A, then tasks/A/B, and the message names the first
    // level that fails.
    for (std::size_t depth = 0; depth <= folder.size(); ++depth) {
        std::vector<std::string> level(folder.begin(), folder.begin() + depth);
        if (!checkOwnFolder(store.definitionsFolder(level))) {
            throw PlatformError(ErrorCode::NotFound,
                                "The task folder " + quoted(level) + " does not exist");
        }
    }
}

// The folders one call creates on its way down; removed again (deepest first) unless the
// call gets through, so a refused path leaves nothing behind.
class CreatedFolders {
  public:
    CreatedFolders() = default;
    // Copying is disabled so that two objects never hold the same list and remove its folders
    // twice.
    CreatedFolders(const CreatedFolders&) = delete;
    CreatedFolders& operator=(const CreatedFolders&) = delete;
    // Walks the list in reverse so deeper folders go before their parents. rmdir removes only
    // empty folders and its result is ignored, so a folder that has gained content stays.
    ~CreatedFolders() {
        for (auto folder = created_.rbegin(); folder != created_.rend(); ++folder) {
            ::rmdir(folder->c_str());
        }
    }
    // Creates the folder or checks the existing one; true when created here.
    bool ensure(const std::string& folder) {
        bool made = ensureOwnFolder(folder);
        // Only folders made by this call are recorded, so folders that already existed are never
        // removed.
        if (made) {
            created_.push_back(folder);
        }
        return made;
    }
    // Called once the operation has succeeded; with the list empty, the destructor removes
    // nothing.
    void keep() { created_.clear(); }

  private:
    std::vector<std::string> created_;
};

}  // namespace

TaskFolder::TaskFolder(std::shared_ptr<const TaskStore> store, std::vector<std::string> components)
    : store_(std::move(store)), components_(std::move(components)) {}

std::string TaskFolder::name() const {
    return components_.empty() ? "\\" : components_.back();
}

std::string TaskFolder::path() const {
    return joinFolderPath(components_);
}

std::vector<std::string> TaskFolder::resolve(const std::string& path) const {
    std::vector<std::string> result;
    // An empty path, or one not starting with a backslash, is relative and starts from this
    // folder's components; a leading backslash starts from the root. From \A, B\C gives A followed
    // by B and C, while \X gives only X.
    if (path.empty() || path[0] != '\\') {
        result = components_;
    }
    for (auto& component : splitFolderPath(path)) {
        result.push_back(std::move(component));
    }
    return result;
}

TaskFolder TaskFolder::getFolder(const std::string& path) const {
    auto folder = resolve(path);
    // The shared lock covers only the existence check; the returned TaskFolder holds the store and
    // the components, not the lock.
    StoreLock lock(store_->lockFile(), LockMode::Shared);
    requireFolder(*store_, folder);
    return TaskFolder(store_, folder);
}

// The flags argument is unused. Only entries that are folders and whose names decodeName accepts
// become sub-folders; any other entry is left out without a report.
std::vector<TaskFolder> TaskFolder::getFolders(int) const {
    StoreLock lock(store_->lockFile(), LockMode::Shared);
    requireFolder(*store_, components_);
    std::vector<TaskFolder> folders;
    for (const auto& entry : listOwnFolder(store_->definitionsFolder(components_))) {
        if (!entry.isFolder) {
            continue;
        }
        if (auto name = decodeName(entry.name)) {
            auto sub = components_;
            sub.push_back(*name);
            folders.emplace_back(store_, sub);
        }
    }
    return folders;
}

TaskFolder TaskFolder::createFolder(const std::string& path,
                                    const std::string& securityDescriptor) const {
    if (!securityDescriptor.empty()) {
        throw PlatformError(ErrorCode::NotImplemented,
                            "Security descriptors of task folders are not supported");
    }
    auto folder = resolve(path);
    // Resolving to no components means the root, which is answered as already existing.
    if (folder.empty()) {
        throw PlatformError(ErrorCode::AlreadyExists, "The task folder \"\\\" already exists");
    }
    // Every component is checked as a new name, including folders that may already exist, before
    // the lock is taken or anything is created.
    for (const auto& component : folder) {
        checkNewName(component, "folder");
    }
    std::string target = store_->definitionsFolder(folder);  // checks every name first
    StoreLock lock(store_->lockFile(), LockMode::Exclusive);
    CreatedFolders created;
    // Depth stops below folder.size(): the folders above the target are made or checked here, and
    // the target is handled on its own because only the target already existing is an error. For
    // \A\B\C in an empty store this creates tasks/A and tasks/A/B, then C.
    for (std::size_t depth = 1; depth < folder.size(); ++depth) {
        created.ensure(store_->definitionsFolder({folder.begin(), folder.begin() + depth}));
    }
    // If the target already exists, the throw unwinds CreatedFolders, which removes any folders
    // above it that this call made.
    if (!created.ensure(target)) {
        throw PlatformError(ErrorCode::AlreadyExists,
                            "The task folder " + quoted(folder) + " already exists");
    }
    created.keep();
    return TaskFolder(store_, folder);
}

void TaskFolder::deleteFolder(const std::string& path, int) const {
    auto folder = resolve(path);
    // The root is refused before any lock is taken.
    if (folder.empty()) {
        throw PlatformError(ErrorCode::AccessDenied, "The root task folder cannot be deleted");
    }
    StoreLock lock(store_->lockFile(), LockMode::Exclusive);
    // Checking the chain first means a missing folder, or one that is not this user's, reports
    // NotFound rather than an errno.
    requireFolder(*store_, folder);
    // rmdir itself enforces emptiness: any task file or sub-folder makes it fail. POSIX allows
    // either ENOTEMPTY or EEXIST for that case, so both map to the not-empty error; any other
    // failure keeps its errno.
    if (::rmdir(store_->definitionsFolder(folder).c_str()) != 0) {
        if (errno == ENOTEMPTY || errno == EEXIST) {
            throw PlatformError(directoryNotEmpty,
                                "The task folder " + quoted(folder) + " is not empty");
        }
        throw PlatformError::fromErrno(errno, "Cannot delete the task folder " + quoted(folder));
    }
}

RegisteredTask TaskFolder::getTask(const std::string& path) const {
    auto full = resolve(path);
    if (full.empty()) {
        throw PlatformError(ErrorCode::InvalidArgument, "No task name given");
    }
    auto folder = parentOf(full);
    std::string file = store_->definitionFile(folder, full.back());
    StoreLock lock(store_->lockFile(), LockMode::Shared);
    // The parent chain is checked before the file, so a missing folder is reported before the task
    // file is looked at.
    requireFolder(*store_, folder);
    if (!fileExists(file)) {
        throw PlatformError(ErrorCode::NotFound, "The task " + quoted(full) + " does not exist");
    }
    return RegisteredTask(store_, folder, full.back(), readTaskFile(file));
}

// Of flags, only EnumHidden is looked at.
RegisteredTaskCollection TaskFolder::getTasks(int flags) const {
    std::vector<RegisteredTask> tasks;
    std::vector<std::string> skipped;
    StoreLock lock(store_->lockFile(), LockMode::Shared);
    requireFolder(*store_, components_);
    const std::string folder = store_->definitionsFolder(components_);
    for (const auto& entry : listOwnFolder(folder)) {
        if (entry.isFolder || entry.name[0] == '.') {
            continue;  // sub-folders; dot files are temporaries of interrupted writes
        }
        const std::string file = folder + "/" + entry.name;
        const std::string suffix = ".xml";
        std::optional<std::string> name;
        // A task file's name must be longer than the .xml suffix and end with it, and the rest
        // must decode. Backup.xml yields Backup, while notes.txt goes to skipped.
        if (entry.name.size() > suffix.size() &&
            entry.name.compare(entry.name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            name = decodeName(entry.name.substr(0, entry.name.size() - suffix.size()));
        }
        if (!name) {
            skipped.push_back("Not a task file of this store: " + file);
            continue;
        }
        // Only a PlatformError from reading a file is caught and recorded, so one bad file still
        // leaves the others listed; any other exception ends the listing.
        try {
            TaskDefinition definition = readTaskFile(file);
            // Hidden comes from the definition itself, so every file is parsed, even one that is
            // then filtered out.
            if (definition.settings.hidden && (flags & EnumHidden) == 0) {
                continue;
            }
            tasks.emplace_back(store_, components_, *name, std::move(definition));
        } catch (const PlatformError& error) {
            skipped.push_back(error.what());
        }
    }
    return RegisteredTaskCollection(std::move(tasks), std::move(skipped));
}

void TaskFolder::deleteTask(const std::string& path, int) const {
    auto full = resolve(path);
    if (full.empty()) {
        throw PlatformError(ErrorCode::InvalidArgument, "No task name given");
    }
    auto folder = parentOf(full);
    std::string file = store_->definitionFile(folder, full.back());
    StoreLock lock(store_->lockFile(), LockMode::Exclusive);
    // There is no requireFolder here: removeOwnFile decides, and its false result becomes
    // NotFound.
    if (!removeOwnFile(file)) {
        throw PlatformError(ErrorCode::NotFound, "The task " + quoted(full) + " does not exist");
    }
    // The state is removed under the same exclusive lock, through the Locked variant because the
    // lock is already held. Its key is the \Folder\Task form built by definitionStateKey.
    store_->removeStateLocked(TaskStore::definitionStateKey(folder, full.back()));
}

RegisteredTask TaskFolder::registerTaskDefinition(const std::string& path,
                                                  const TaskDefinition& definition, int flags,
                                                  const std::string& userId,
                                                  const std::string& password, LogonType logonType,
                                                  const std::string& securityDescriptor) const {
    auto full = resolve(path);
    if (full.empty()) {
        throw PlatformError(ErrorCode::InvalidArgument, "No task name given");
    }
    if (!securityDescriptor.empty()) {
        throw PlatformError(ErrorCode::NotImplemented,
                            "Security descriptors of tasks are not supported");
    }
    // At least one of Create, Update or ValidateOnly must be set; Create and Update together mean
    // create or update.
    if ((flags & (registration::Create | registration::Update | registration::ValidateOnly)) == 0) {
        throw PlatformError(ErrorCode::InvalidArgument,
                            "Registering " + quoted(full) + " needs the create or update flag");
    }
    if ((flags & registration::Create) != 0) {
        for (const auto& component : full) {
            // New names are checked only when creating. The last component is found by comparing
            // addresses, so it is labelled task and every other component folder.
            checkNewName(component, &component == &full.back() ? "task" : "folder");
        }
    }
    auto folder = parentOf(full);
    // The overrides go onto a copy, so the caller's definition is left unchanged.
    TaskDefinition stored = definition;
    if (!userId.empty()) {
        stored.principal.userId = userId;
    }
    if (logonType != LogonType::None) {
        stored.principal.logonType = logonType;
    }
    if ((flags & registration::Disable) != 0) {
        stored.settings.enabled = false;
    }
    if (!password.empty()) {
        // When the principal names no user, the password is checked against the current user. A
        // wrong password refuses the call before any lock or write.
        std::string account =
            stored.principal.userId.empty() ? currentUserName() : stored.principal.userId;
        if (!store_->passwords().check(account, password)) {
            throw PlatformError(ErrorCode::AccessDenied,
                                "The user name or password is incorrect for \"" + account +
                                    "\" (task " + quoted(full) + ")");
        }
    }
    // What is stored must read back: check it the way every later reader will.
    const std::string xml = writeTaskXml(stored);
    readTaskXml(xml, "task " + quoted(full));
    // ValidateOnly returns right after the round-trip check, before any lock or disk access, even
    // when Create or Update is also set.
    if ((flags & registration::ValidateOnly) != 0) {
        return RegisteredTask(store_, folder, full.back(), std::move(stored));
    }
    std::string file = store_->definitionFile(folder, full.back());
    StoreLock lock(store_->lockFile(), LockMode::Exclusive);
    CreatedFolders created;
    // Unlike createFolder, depth runs through folder.size(), because every folder above the task
    // file may be new.
    for (std::size_t depth = 1; depth <= folder.size(); ++depth) {
        created.ensure(store_->definitionsFolder({folder.begin(), folder.begin() + depth}));
    }
    bool exists = fileExists(file);
    // With both Create and Update set, neither check fires. Either throw unwinds CreatedFolders,
    // removing the folders this call made.
    if (exists && (flags & registration::Update) == 0) {
        throw PlatformError(ErrorCode::AlreadyExists,
                            "The task " + quoted(full) + " already exists");
    }
    if (!exists && (flags & registration::Create) == 0) {
        throw PlatformError(ErrorCode::NotFound, "The task " + quoted(full) + " does not exist");
    }
    writeOwnFile(file, xml);
    // Folders are kept only after the file is written; if writeOwnFile throws, they are removed as
    // well.
    created.keep();
    return RegisteredTask(store_, folder, full.back(), std::move(stored));
}

RegisteredTask TaskFolder::registerTask(const std::string& path, const std::string& xmlText,
                                        int flags, const std::string& userId,
                                        const std::string& password, LogonType logonType) const {
    // The XML is parsed first, with a message naming the resolved path. registerTaskDefinition
    // then resolves the path again and runs all its own checks, with an empty security descriptor.
    TaskDefinition definition = readTaskXml(xmlText, "the XML of task " + quoted(resolve(path)));
    return registerTaskDefinition(path, definition, flags, userId, password, logonType);
}

}  // namespace zantrel::taskservice
