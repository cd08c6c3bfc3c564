#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zantrel::app {
struct BrandRecord;
}

namespace zantrel::mainwindow {

// The About box of a brand: product name, version "3.4", copyright line and the home page
// and support e-mail address as links opened by the desktop.
class TfrmAbout : public QDialog {
    Q_OBJECT
  public:
    TfrmAbout(const app::BrandRecord& brand, QWidget* owner = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QPushButton* btnOk_;
};

// Shows the About box of `brand` modally, owned by `owner`.
void ShowAbout(const app::BrandRecord& brand, QWidget* owner);

}  // namespace zantrel::mainwindow
