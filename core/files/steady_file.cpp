#include "core/files/steady_file.h"

namespace tavrik {

SteadyFileRead ReadSteadyFile(const std::string& path, LengthRange lengths)
{
    SteadyFileRead result;
    CFile file;
    if (const FileCause cause = file.OpenForReading(path); cause != FileCause::none) {
        result.outcome = SteadyFileRead::Outcome::notOpened;
        result.cause = cause;
        return result;
    }
    if (!file.IsRegular()) {
        result.outcome = file.IsFolder() ? SteadyFileRead::Outcome::folder : SteadyFileRead::Outcome::notRegular;
        return result;
    }
    result.length = file.GetLength();
    if (result.length < lengths.least || result.length > lengths.most) {
        result.outcome = SteadyFileRead::Outcome::lengthRefused;
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(result.length));
    if (!result.bytes.empty() && !file.ReadSteady(result.bytes.data(), result.bytes.size())) {
        result.outcome = SteadyFileRead::Outcome::keptChanging;
        result.bytes.clear();
        return result;
    }
    result.identity = file.Identity();
    return result;
}

} // namespace tavrik
