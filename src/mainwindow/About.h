#pragma once

class QWidget;

namespace zantrel::app {
struct BrandRecord;
}

namespace zantrel::mainwindow {

// Shows the About box of `brand` modally, owned by `owner`.
void ShowAbout(const app::BrandRecord& brand, QWidget* owner);

}  // namespace zantrel::mainwindow
