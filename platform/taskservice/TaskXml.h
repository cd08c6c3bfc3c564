#pragma once

#include <string>
#include <string_view>

#include "TaskDefinition.h"

namespace zantrel::taskservice {

// The definition as a Task Scheduler XML document (version 1.2, UTF-8).
std::string writeTaskXml(const TaskDefinition& definition);
// Reads a Task Scheduler XML document. Throws PlatformError InvalidDefinition naming
// `source` and the element at fault (unknown element, bad value, not XML).
// The text is refused before parsing when larger than 1 MiB, and when it is not strict XML
// (see XmlChecks.h).
TaskDefinition readTaskXml(std::string_view xml, const std::string& source);
// Reads a task file of the store (never more of it than the size limit).
TaskDefinition readTaskFile(const std::string& file);

}  // namespace zantrel::taskservice
