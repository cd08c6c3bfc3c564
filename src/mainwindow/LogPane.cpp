#include "LogPane.h"

namespace zantrel::mainwindow {

TLogPane::TLogPane(std::string workDirectory, app::PromptService& prompts, QWidget* parent)
    : QWidget(parent), workDirectory_(std::move(workDirectory)), prompts_(prompts) {
    setObjectName("LogPane");
}

TLogPane::~TLogPane() = default;

void TLogPane::ShowLog(const std::string& /*taskName*/) {}

}  // namespace zantrel::mainwindow
