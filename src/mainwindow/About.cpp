#include "About.h"

namespace zantrel::mainwindow {

void ShowAbout(const app::BrandRecord& /*brand*/, QWidget* /*owner*/) {}

}  // namespace zantrel::mainwindow
