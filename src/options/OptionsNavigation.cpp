/*
 * Describes the editor's navigation tree as a fixed table of 25 nodes and maps each node to a page
 * and to the path used in messages. Each node names its parent by index, so following parent until
 * -1 yields a node's ancestors. pageOfNode and nodePath both index this one table. Heading nodes
 * carry the page of their first child, so nodes 0, 1 and 2 all map to tsIncludeWildcards.
 */
#include "OptionsNavigation.h"

#include "TextMatching.h"

namespace zantrel::options {

// Built once, on the first call, as a function-local static. Every parent index points to an
// earlier node: "Using File Sizes " (9) has parent 5, "Exclude Files", whose parent is 0.
const std::array<NavigationNode, kNodeCount>& navigationNodes() {
    using P = OptionPage;
    static const std::array<NavigationNode, kNodeCount> nodes = {{
        {"File Selection Options", -1, P::tsIncludeWildcards},
        {"Include Files", 0, P::tsIncludeWildcards},
        {"Using Names/Wildcards: default is \"*.*\"", 1, P::tsIncludeWildcards},
        {"Using Specified Attributes", 1, P::tsIncludeAttr},
        {"Using File Classes", 1, P::tsIncludeFileClasses},
        {"Exclude Files", 0, P::tsExcludeWildcards},
        {"Using Names/Wildcards", 5, P::tsExcludeWildcards},
        {"Using Specified Attributes", 5, P::tsExcludeAttr},
        {"Using File Classes", 5, P::tsExcludeClasses},
        {"Using File Sizes ", 5, P::tsExcludeSize},
        {"Using Time Stamps", 5, P::tsExcludeTime},
        {"Exclude Directories", 0, P::tsExcludeDir},
        {"Exclude Junction Points", 0, P::tsExcludeJunctionPoints},
        {"Copy options", -1, P::tsMaintaining},
        {"Maintaining True Replication", 13, P::tsMaintaining},
        {"Using Copy Modes", 13, P::tsCopyModes},
        {"Selectively Copying File Data", 13, P::tsSelectively},
        {"Moving Files", 13, P::tsMovingFiles},
        {"Changing File Attributes After Copying", 13, P::tsChanging},
        {"Handling FAT File Times on NTFS Drives", 13, P::tsFFT},
        {"Handling Long File Names on FAT or HPFS Volumes", 13, P::tsFAT256},
        {"Monitoring Directory Tree", 13, P::tsMonitoring},
        {"Controlling Bandwidth Usage", 13, P::tsBandwidth},
        {"Retry options", -1, P::tsRetry},
        {"Logging options", -1, P::tsLogging},
    }};
    return nodes;
}

// An out-of-range node, including -1, makes at() throw std::out_of_range instead of reading past
// the table.
OptionPage pageOfNode(int node) {
    return navigationNodes().at(static_cast<size_t>(node)).page;
}

// The names follow the enum's order, so the enum value indexes them directly. at() throws for any
// value outside the 21.
std::string_view pageName(OptionPage page) {
    static constexpr std::array<std::string_view, kPageCount> names = {"tsIncludeWildcards",
                                                                       "tsIncludeAttr",
                                                                       "tsIncludeFileClasses",
                                                                       "tsExcludeWildcards",
                                                                       "tsExcludeAttr",
                                                                       "tsExcludeClasses",
                                                                       "tsExcludeSize",
                                                                       "tsExcludeTime",
                                                                       "tsExcludeDir",
                                                                       "tsExcludeJunctionPoints",
                                                                       "tsMaintaining",
                                                                       "tsCopyModes",
                                                                       "tsSelectively",
                                                                       "tsMovingFiles",
                                                                       "tsChanging",
                                                                       "tsFFT",
                                                                       "tsFAT256",
                                                                       "tsMonitoring",
                                                                       "tsBandwidth",
                                                                       "tsRetry",
                                                                       "tsLogging"};
    return names.at(static_cast<size_t>(page));
}

// Walks from the node up to its top-level ancestor, putting each text in front. Node 9 gives "File
// Selection Options > Exclude Files > Using File Sizes", with trimBlanks applied to each text. A
// negative node gives an empty string.
std::string nodePath(int node) {
    std::string path;
    for (int at = node; at >= 0; at = navigationNodes().at(static_cast<size_t>(at)).parent) {
        std::string text(trimBlanks(navigationNodes().at(static_cast<size_t>(at)).text));
        path = path.empty() ? text : text + " > " + path;
    }
    return path;
}

}  // namespace zantrel::options
