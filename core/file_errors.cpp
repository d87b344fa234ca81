/*
 * Turns the cause of a failed file operation into the Japanese text the user sees, and shows it
 * through the message sink the caller passes in.
 */
#include "core/file_errors.h"

namespace tavrik {

std::string FileErrorMessage(FileCause cause)
{
    switch (cause) {
    case FileCause::none: return {};
    case FileCause::fileNotFound: return "ファイルが見つかりませんでした。";
    case FileCause::accessDenied: return "ファイル アクセス禁止";
    case FileCause::sharingViolation: return "ファイルの共有違反です";
    default: return "書き込みに失敗しました。"; // every other cause, reading included
    }
}

} // namespace tavrik

namespace tavrik {

void ShowFileError(IMessageSink& sink, FileCause cause)
{
    // FileCause::none leaves the sink untouched, so a caller can pass its cause on unchecked.
    if (cause != FileCause::none) ShowAppMessage(sink, FileErrorMessage(cause));
}

void ShowOutputIsInputError(IMessageSink& sink, const std::string& outputPath)
{
    ShowAppMessage(sink, outputPath + "\n    は入力ファイルと同じファイルです。上書きできません");
}

} // namespace tavrik
