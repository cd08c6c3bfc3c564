/*
 * Builds a new task's texts: everything stays default-constructed except the nine copy-option
 * lines set below.
 */
#include "InitialTaskTexts.h"

namespace zantrel::options {

TaskTexts InitialTaskTexts() {
    TaskTexts texts;
    texts.mmoCopyOptions = TaskText{"/E",   "/COPY:DAT", "/R:1000000", "/W:30", "/LOG+:%s",
                                    "/TEE", "/NJH",      "/NP",        "/NDL"};
    return texts;
}

}  // namespace zantrel::options
