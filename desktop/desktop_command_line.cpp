/*
 * Compares a lone argument exactly with the two option names and writes the matching text to the
 * given stream. The caller tells an answered request from an ordinary start by whether the
 * optional holds a value, not by the value, since success is 0.
 */
#include "desktop/desktop_command_line.h"

#include "core/text/copyright_notice.h"

namespace tavrik {

std::optional<int> AnswerInformationRequest(const std::vector<std::string>& arguments, std::ostream& out)
{
    if (arguments.size() != 1) return std::nullopt;
    if (arguments.front() == "--help") {
        out << "使い方: tavrik [入力ファイル.mem]\n"
               "  メモリーポイントファイル (.mem) をポイントデータファイル (.PNT) に変換するウィンドウを\n"
               "  開きます。入力ファイルを指定すると、入力と出力のファイル名を入れて開きます。\n"
               "  tavrik --help     この説明を表示します。\n"
               "  tavrik --version  バージョンを表示します。\n"
               "コマンドラインで変換するには tavrik-cli を使います (man tavrik-cli)。\n";
        return 0;
    }
    if (arguments.front() == "--version") {
        out << "tavrik " << TAVRIK_VERSION << '\n' << kCopyrightNotice;
        return 0;
    }
    return std::nullopt;
}

} // namespace tavrik
