/*
 * Turns the settings file's brand code into an application context. An empty code and a code with
 * no brand record give different failure messages. A failure from prepareWorkDirectory is passed
 * on unchanged.
 */
#include "StartUp.h"

#include "SettingsFile.h"

namespace zantrel::app {

std::variant<AppContext, StartupFailure> startUp(const SettingsFile& settings,
                                                 const std::string& dataHome) {
    std::string code = settings.brandCode();
    if (code.empty()) {
        return StartupFailure{"Read configure file failed!", PromptIcon::Information};
    }
    auto brand = findBrand(code);
    if (!brand) {
        return StartupFailure{"Error: Read configure file!", PromptIcon::Information};
    }
    // The work directory stays empty here and is filled only once prepareWorkDirectory succeeds.
    AppContext context{*brand, {}, brand->productName};
    auto workDirectory = prepareWorkDirectory(dataHome, brand->productName);
    if (auto* failure = std::get_if<StartupFailure>(&workDirectory)) {
        return *failure;
    }
    context.workDirectory = std::get<std::string>(workDirectory);
    return context;
}

}  // namespace zantrel::app
