#pragma once

#include <string>

#include "platform/file_cause.h"

namespace tavrik {

// The text shown when a file cannot be opened for this cause; empty for FileCause::none.
std::string FileErrorMessage(FileCause cause);

} // namespace tavrik
