#pragma once

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

namespace zantrel::mainwindow {

// The password dialog "Enter the password": the password twice, masked; OK is enabled exactly
// when both texts are equal (case-sensitive), so an empty password can be confirmed too.
class TfrmAccountMan : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmAccountMan(QWidget* parent = nullptr);

    // The first field's text.
    std::string password() const;

  private:
    void updateOk();

    QLineEdit* edtPassword_;
    QLineEdit* edtConfirm_;
    QPushButton* btnOk_;
};

// The password prompt: asks for a password twice. When the user confirms with OK, the first
// field's text goes into `password` and the answer is true; otherwise `password` is left
// as it was. `centreOver` is the window the dialog is centred over (it has no owner).
bool AskPassword(std::string& password, QWidget* centreOver = nullptr);

}  // namespace zantrel::mainwindow
