#pragma once

#include <QIcon>

namespace zantrel::mainwindow {

// The desktop theme's icon for one of our images ("new", "run", ... "task", "zantrel"),
// or our own drawing when the theme has none.
QIcon MainIcon(const char* name);

}  // namespace zantrel::mainwindow
