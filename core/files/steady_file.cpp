/*
 * Opens a path, turns away whatever is not a regular file and reads the rest whole, returning at
 * the first step that fails with that step's outcome.
 */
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
    const CFile::SteadyRead read = file.ReadSteady(result.bytes, lengths.least, lengths.most);
    // Set before the switch, so that a caller can still tell the length that was refused.
    result.length = read.length;
    switch (read.outcome) {
    case CFile::SteadyRead::Outcome::read: break;
    case CFile::SteadyRead::Outcome::lengthRefused: result.outcome = SteadyFileRead::Outcome::lengthRefused; return result;
    case CFile::SteadyRead::Outcome::keptChanging: result.outcome = SteadyFileRead::Outcome::keptChanging; return result;
    }
    // Taken from the open file rather than from the path, which may name another file by now.
    result.identity = file.Identity();
    return result;
}

} // namespace tavrik
