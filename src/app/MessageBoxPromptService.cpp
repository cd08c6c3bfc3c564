/*
 * Maps the prompt abstraction onto modal QMessageBox dialogs, parented to whatever window is
 * active. When Qt runs on the offscreen platform it writes the text to standard error and answers
 * at once.
 */
#include "MessageBoxPromptService.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace zantrel::app {
namespace {

QMessageBox::Icon toQtIcon(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::None:
            return QMessageBox::NoIcon;
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Error:
            return QMessageBox::Critical;
        case PromptIcon::Question:
            return QMessageBox::Question;
    }
    // Reached only when icon holds a value outside the enumerators, e.g. one cast from an integer.
    return QMessageBox::NoIcon;
}

}  // namespace

PromptAnswer MessageBoxPromptService::show(PromptIcon icon, const std::string& title,
                                           const std::string& text, PromptButtons buttons) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        // Nobody could answer a box without a screen: say it on standard error instead.
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        // A Yes/No question is answered No, so nothing is confirmed without a person; a plain
        // message reports Ok.
        return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Ok;
    }
    QMessageBox box(
        toQtIcon(icon), QString::fromStdString(title), QString::fromStdString(text),
        buttons == PromptButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
        QApplication::activeWindow());
    int result = box.exec();
    // An Ok-only box can only be dismissed, so its result is not examined.
    if (buttons == PromptButtons::Ok) {
        return PromptAnswer::Ok;
    }
    // Any result other than No counts as Yes.
    return result == QMessageBox::No ? PromptAnswer::No : PromptAnswer::Yes;
}

}  // namespace zantrel::app
