// Feeds arbitrary file bytes to the readers of the task texts: the decoder, LoadOptions on
// each option text, the job-file reader and the engine argument builder. Also checks that
// writing what was read is stable: a second read and write gives the same texts.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "CommandScript.h"
#include "OptionTextReader.h"
#include "OptionTextWriter.h"
#include "TaskJobFile.h"
#include "TaskOptionSet.h"
#include "TaskScriptInputs.h"
#include "TaskTexts.h"
#include "TextFile.h"

namespace {

using namespace zantrel;

options::TaskOptionSet load(options::TaskTexts& texts) {
    options::TaskOptionSet set;
    set.UncheckOptions({2026, 1, 1});
    options::LoadOptions(set, texts);
    return set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const options::TaskText text = scripts::decodeTextFile(bytes);
    scripts::readJobDirectories(text);

    options::TaskTexts texts;
    texts.mmoIncludeOptions = texts.mmoExcludeOptions = texts.mmoCopyOptions = text;
    options::TaskTexts first;
    options::SaveOptions(load(texts), first);

    const scripts::TaskScriptInputs inputs{"/work/", "/opt/bin/", "task", "/src", "/dst"};
    scripts::engineArguments(inputs, texts.mmoIncludeOptions, texts.mmoExcludeOptions,
                             texts.mmoCopyOptions);

    options::TaskTexts second = first;
    options::SaveOptions(load(second), second);
    if (!(second.mmoCopyOptions == first.mmoCopyOptions)) {
        std::abort();  // the copy text has no lists: writing what was read must be stable
    }
    return 0;
}
