#pragma once

#include <string>

class QWidget;

namespace zantrel::mainwindow {

// The password prompt: asks for a password twice. When the user confirms with OK, the first
// field's text goes into `password` and the answer is true; otherwise `password` is left
// as it was. `centreOver` is the window the dialog is centred over (it has no owner).
bool AskPassword(std::string& password, QWidget* centreOver = nullptr);

}  // namespace zantrel::mainwindow
