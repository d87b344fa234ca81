/*
 * Opens the output and then compares its identity with those of the inputs, showing the reason for
 * either refusal.
 */
#include "core/files/output_file.h"

#include <algorithm>

#include "core/files/file_errors.h"

namespace tavrik {

bool OpenOutputApartFromInputs(CSafeFileWriter& file, const std::string& path, std::span<const FileIdentity> inputs,
                               IMessageSink& sink, CSafeFileWriter::Target accepted)
{
    if (const FileCause cause = file.Open(path, accepted); cause != FileCause::none) {
        ShowFileError(sink, cause);
        return false;
    }
    // An empty TargetIdentity skips the comparison, and the output is then accepted.
    if (const auto target = file.TargetIdentity(); target && std::ranges::find(inputs, *target) != inputs.end()) {
        ShowOutputIsInputError(sink, path);
        return false;
    }
    return true;
}

} // namespace tavrik
