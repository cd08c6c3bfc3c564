/*
 * Builds the icon for one of the program's image names: always an SVG from the embedded resources,
 * except that for the eight names mapped to a desktop theme name, the theme's icon is used and the
 * SVG is only its fallback.
 */
#include "MainIcons.h"

#include <cstring>

// Resources of a static library are registered by hand, once.
static void initMainWindowResources() {
    Q_INIT_RESOURCE(mainwindow);
}

namespace zantrel::mainwindow {
namespace {

struct ThemeName {
    const char* ours;
    const char* theme;
};
constexpr ThemeName kThemeNames[] = {
    {"new", "document-new"},    {"run", "media-playback-start"}, {"stop", "media-playback-stop"},
    {"tryrun", "system-run"},   {"delete", "edit-delete"},       {"edit", "document-properties"},
    {"duplicate", "edit-copy"}, {"refresh", "view-refresh"},
};

}  // namespace

QIcon MainIcon(const char* name) {
    // The comma expression registers the resources on the first call only, because a
    // function-local static is initialised once.
    static const bool registered = (initMainWindowResources(), true);
    (void)registered;
    QIcon own(QStringLiteral(":/zantrel/icons/%1.svg").arg(QLatin1String(name)));
    for (const ThemeName& entry : kThemeNames) {
        if (std::strcmp(entry.ours, name) == 0) {
            return QIcon::fromTheme(QLatin1String(entry.theme), own);
        }
    }
    return own;
}

}  // namespace zantrel::mainwindow
