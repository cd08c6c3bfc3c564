/*
 * Makes the product's task folder the scheduler's selected folder. It first selects the root and
 * creates the product folder if it is missing. Only then does it copy the folder tree under the
 * root into FolderNode values, so a folder just created is part of the search.
 */
#include "ProductFolder.h"

#include <exception>
#include <vector>

#include "ErrorReporter.h"
#include "PromptService.h"
#include "TTaskScheduler.h"
#include "TaskFolder.h"

namespace zantrel::mainwindow {
namespace {

// One node of the (never shown) folder tree.
struct FolderNode {
    taskservice::TaskFolder folder;
    std::vector<FolderNode> children;
};

// Recurses through getFolders and stores each folder by value in its node, so the node returned by
// the search holds a folder that can be passed to SetVistaSelectedFolder.
FolderNode buildTree(const taskservice::TaskFolder& folder) {
    FolderNode node{folder, {}};
    for (const taskservice::TaskFolder& child : folder.getFolders()) {
        node.children.push_back(buildTree(child));
    }
    return node;
}

// Depth first, the node itself before its children.
const FolderNode* findByCaption(const FolderNode& node, const std::string& caption) {
    if (node.folder.name() == caption) {
        return &node;
    }
    for (const FolderNode& child : node.children) {
        if (const FolderNode* found = findByCaption(child, caption)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

bool SelectProductFolder(scheduler::TTaskScheduler& scheduler, const std::string& productName,
                         const app::ErrorReporter& errors) {
    auto root = scheduler.VistaRootFolder();
    if (!root) {
        return false;
    }
    scheduler.SetVistaSelectedFolder(*root);
    // A failed creation is only reported. The search below then answers false unless a folder with
    // the product's name already exists somewhere in the tree.
    if (!scheduler.FolderExists(productName)) {
        try {
            scheduler.CreateFolder("\\" + productName);
        } catch (const std::exception& error) {
            errors.prompts().show(app::PromptIcon::None, errors.applicationTitle(), error.what(),
                                  app::PromptButtons::Ok);
        }
    }
    FolderNode tree = buildTree(*root);
    const FolderNode* product = findByCaption(tree, productName);
    if (!product) {
        return false;
    }
    scheduler.SetVistaSelectedFolder(product->folder);
    return true;
}

}  // namespace zantrel::mainwindow
