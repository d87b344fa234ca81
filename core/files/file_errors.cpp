/*
 * Words file failures in Japanese and shows them. The functions that return strings only build
 * text, so a caller can put it in a report of its own, while the Show functions pass such text to
 * the caller's sink through ShowAppMessage. No state is kept between calls.
 */
#include "core/files/file_errors.h"

namespace tavrik {

std::string FileErrorMessage(FileCause cause)
{
    switch (cause) {
    case FileCause::none: return {};
    case FileCause::fileNotFound: return "ファイルが見つかりませんでした。";
    case FileCause::accessDenied: return "ファイル アクセス禁止";
    case FileCause::sharingViolation: return "ファイルの共有違反です";
    case FileCause::reservedDeviceName:
        return "Windows の装置名 (CON、PRN、AUX、NUL、COM1～COM9、LPT1～LPT9) は、拡張子を付けてもファイル名に使えません";
    case FileCause::colonInName: return "ファイル名に「:」は使えません (ドライブ名の後にだけ書けます)";
    case FileCause::reservedCharacter: return "ファイル名に < > \" | ? * は使えません";
    case FileCause::trailingDotOrSpace: return "ファイル名の末尾に「.」や空白は使えません";
    // A cause added to FileCause without a case here gets this general text.
    default: return "書き込みに失敗しました。"; // every other cause, reading included
    }
}

} // namespace tavrik

namespace tavrik {

void ShowFileError(IMessageSink& sink, FileCause cause)
{
    // FileErrorMessage gives an empty string for none, which without this test would be passed on
    // as a blank message.
    if (cause != FileCause::none) ShowAppMessage(sink, FileErrorMessage(cause));
}

std::string UnrecognisedFileText() { return "認識できないファイルです"; }

std::string FolderText() { return "ファイルではなくフォルダーです"; }

std::string WrongSizeText(std::uint64_t size, std::uint64_t expected)
{
    return "ファイルの大きさ: " + std::to_string(size) + " バイトです (" + std::to_string(expected) +
           " バイトでなければなりません)";
}

std::string ReadFailedText() { return "読み込みに失敗しました"; }

std::string TooLargeMessage(const std::string& size) { return "ファイルが大きすぎます (" + size + ")"; }

void ShowUnrecognisedFileError(IMessageSink& sink, const std::string& inputPath)
{
    // The path is the subject and は on the next line continues the sentence, so
    // UnrecognisedFileText has to stay a predicate.
    ShowAppMessage(sink, inputPath + "\n    は" + UnrecognisedFileText());
}

void ShowOutputIsInputError(IMessageSink& sink, const std::string& outputPath)
{
    ShowAppMessage(sink, outputPath + "\n    は入力ファイルと同じファイルです。上書きできません");
}

void ShowInputKeptChangingError(IMessageSink& sink, const std::string& inputPath)
{
    ShowAppMessage(sink, inputPath + "\n    は読み込むあいだも書き換えられ続けています。書き換えが済んでから、もう一度やり直してください");
}

} // namespace tavrik
