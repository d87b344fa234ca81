#pragma once

#include <cstdint>
#include <string>

#include "platform/file_cause.h"

namespace tavrik {

// The text shown when a file cannot be opened for this cause; empty for FileCause::none.
std::string FileErrorMessage(FileCause cause);

} // namespace tavrik

#include "platform/message_sink.h"

namespace tavrik {

// Shows the cause's text as an application message; nothing for FileCause::none.
void ShowFileError(IMessageSink& sink, FileCause cause);

// "認識できないファイルです": a file that is not of the kind asked for, or no regular file.
std::string UnrecognisedFileText();

// Reasons for refusing an input, where a front end tells them rather than UnrecognisedFileText.
// "ファイルではなくフォルダーです": a folder given as an input.
std::string FolderText();
// "ファイルの大きさ: 10800 バイトです (10804 バイトでなければなりません)": a file of a format of
// one size, of another.
std::string WrongSizeText(std::uint64_t size, std::uint64_t expected);

// "読み込みに失敗しました": an input that could not be read.
std::string ReadFailedText();

// The message for an input larger than a reader takes, its size told by `size` ("70000 バイト").
std::string TooLargeMessage(const std::string& size);

// Refuses an input that is not of the kind asked for: "PATH\n    は認識できないファイルです".
void ShowUnrecognisedFileError(IMessageSink& sink, const std::string& inputPath);

// Refuses an output path that names the input file itself, which writing would destroy.
void ShowOutputIsInputError(IMessageSink& sink, const std::string& outputPath);

// Refuses an input that another program kept rewriting while it was read, so that no
// consistent image of it could be had.
void ShowInputKeptChangingError(IMessageSink& sink, const std::string& inputPath);

} // namespace tavrik
