/*
 * Builds the two-field password dialog and AskPassword, which runs it. Each row pairs a masked
 * line edit with a buddy label. Both fields feed updateOk, which ties the OK button to whether the
 * texts match. AskPassword copies the first field's text out only after an accepted close.
 */
#include "AccountMan.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zantrel::mainwindow {

namespace {

QLineEdit* addPasswordRow(QGridLayout* grid, int row, const char* caption, const char* name,
                          QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setEchoMode(QLineEdit::Password);
    // Masked with '*', whatever the style's own mask character is.
    field->setStyleSheet("lineedit-password-character: 42");
    field->setMinimumWidth(180);
    auto* label = new QLabel(caption, parent);
    // The buddy makes the label's mnemonic (Alt+P, Alt+C) move focus to this field.
    label->setBuddy(field);
    // "Enter the &password:" gives the accessible name "Enter the password".
    field->setAccessibleName(QString(caption).remove('&').remove(':'));
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    return field;
}

}  // namespace

TfrmAccountMan::TfrmAccountMan(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAccountMan");
    setWindowTitle("Enter the password");
    auto* grid = new QGridLayout;
    edtPassword_ = addPasswordRow(grid, 0, "Enter the &password:", "edtPassword", this);
    edtConfirm_ = addPasswordRow(grid, 1, "&Confirm password:", "edtConfirm", this);

    btnOk_ = new QPushButton("&OK", this);
    btnOk_->setObjectName("btnOK");
    btnOk_->setDefault(true);
    // OK starts disabled and is re-evaluated by updateOk on every edit of either field.
    btnOk_->setEnabled(false);
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("btnCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(edtPassword_, &QLineEdit::textChanged, this, &TfrmAccountMan::updateOk);
    connect(edtConfirm_, &QLineEdit::textChanged, this, &TfrmAccountMan::updateOk);
    connect(btnOk_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmAccountMan::updateOk() {
    // QString equality is case-sensitive: "abc" against "abC" keeps OK disabled.
    btnOk_->setEnabled(edtPassword_->text() == edtConfirm_->text());
}

std::string TfrmAccountMan::password() const {
    return edtPassword_->text().toStdString();
}

bool AskPassword(std::string& password, QWidget* centreOver) {
    TfrmAccountMan dialog;
    dialog.adjustSize();
    // The dialog has no parent. With centreOver given, the dialog is centred over the frame of
    // that widget's top-level window; otherwise Qt places it.
    if (centreOver != nullptr) {
        const QRect over = centreOver->window()->frameGeometry();
        dialog.move(over.center() - dialog.rect().center());
    }
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    password = dialog.password();
    return true;
}

}  // namespace zantrel::mainwindow
