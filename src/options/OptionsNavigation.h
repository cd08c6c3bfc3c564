#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zantrel::options {

// The 21 pages of the options editor.
enum class OptionPage {
    tsIncludeWildcards,
    tsIncludeAttr,
    tsIncludeFileClasses,
    tsExcludeWildcards,
    tsExcludeAttr,
    tsExcludeClasses,
    tsExcludeSize,
    tsExcludeTime,
    tsExcludeDir,
    tsExcludeJunctionPoints,
    tsMaintaining,
    tsCopyModes,
    tsSelectively,
    tsMovingFiles,
    tsChanging,
    tsFFT,
    tsFAT256,
    tsMonitoring,
    tsBandwidth,
    tsRetry,
    tsLogging,
};
inline constexpr int kPageCount = 21;

// One node of the navigation tree; nodes are numbered top-down with everything expanded.
struct NavigationNode {
    std::string_view text;
    int parent;  // -1 for a top-level node
    OptionPage page;
};
inline constexpr int kNodeCount = 25;

const std::array<NavigationNode, kNodeCount>& navigationNodes();

OptionPage pageOfNode(int node);
// The page's name as the controls tables call it ("tsExcludeSize").
std::string_view pageName(OptionPage page);
// How messages name a node: its text and its parents', e.g. "Exclude Files > Using File Sizes".
std::string nodePath(int node);

}  // namespace zantrel::options
