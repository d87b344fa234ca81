#pragma once

#include <span>
#include <string>

#include "platform/file.h"
#include "platform/message_sink.h"

namespace tavrik {

// Opens `file` to replace the output at `path`, unless that is one of `inputs`, the files the
// output must never replace: writing over an input would destroy it. The check is made on the
// file opened and locked for the replacement, so that no other path, link, hard link or rename
// slips past it. True when the file is open for writing; false when it could not be opened or
// is an input, the message shown (the file error for its cause, or "PATH\n    は入力ファイルと
// 同じファイルです。上書きできません").
bool OpenOutputApartFromInputs(CSafeFileWriter& file, const std::string& path, std::span<const FileIdentity> inputs,
                               IMessageSink& sink,
                               CSafeFileWriter::Target accepted = CSafeFileWriter::Target::regularFile);

} // namespace tavrik
