/*
 * Turns a caught file error into one Japanese sentence for the user, built from the path the
 * exception carries and a fixed text chosen by its cause.
 */
#include "platform/file_cause.h"

namespace tavrik {

namespace {

// Returns string literals, so the pointer stays valid and nobody frees it. The switch has no
// default, which lets compilers warn when a new cause lacks a text.
const char* CauseText(FileCause cause)
{
    switch (cause) {
    case FileCause::none: return "エラーはありません";
    case FileCause::generic: return "予期しないエラーです";
    case FileCause::fileNotFound: return "ファイルが見つかりません";
    case FileCause::badPath: return "パスが正しくありません";
    case FileCause::tooManyOpenFiles: return "開いているファイルが多すぎます";
    case FileCause::accessDenied: return "アクセスが拒否されました";
    case FileCause::invalidFile: return "読み書きできる通常のファイルではありません";
    case FileCause::removeCurrentDir: return "現在のフォルダーは削除できません";
    case FileCause::directoryFull: return "フォルダーがいっぱいです";
    case FileCause::badSeek: return "ファイルの位置を移動できません";
    case FileCause::hardIO: return "装置の入出力エラーです";
    case FileCause::sharingViolation: return "ほかのプログラムが使用中です";
    case FileCause::lockViolation: return "ファイルをロックできません";
    case FileCause::diskFull: return "ディスクの空きが足りません";
    case FileCause::endOfFile: return "ファイルが途中で終わっています";
    case FileCause::reservedDeviceName: return "Windows の装置名はファイル名に使えません";
    case FileCause::colonInName: return "ファイル名に「:」は使えません";
    case FileCause::reservedCharacter: return "ファイル名に使えない文字があります";
    case FileCause::trailingDotOrSpace: return "ファイル名の末尾に「.」や空白は使えません";
    case FileCause::noMatchingFile: return "一致するファイルがありません";
    }
    // Reached when the value matches no enumerator, such as an integer cast to FileCause.
    return "予期しないエラーです";
}

} // namespace

std::string CFileException::Describe() const
{
    // Only the generic cause shows the errno, since its own text says nothing specific: generic
    // with 9 ends in "エラー番号 9", while diskFull with ENOSPC gives just the table's text.
    const std::string what = cause == FileCause::generic && osError != 0
                                 ? "予期しないエラー、エラー番号 " + std::to_string(osError)
                                 : CauseText(cause);
    return "ファイル " + path + " の読み書きに失敗しました（" + what + "）";
}

} // namespace tavrik
