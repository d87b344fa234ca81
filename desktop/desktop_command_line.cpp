#include "desktop/desktop_command_line.h"

#include "core/formats/format_table.h"
#include "core/text/copyright_notice.h"
#include "core/text/text_columns.h"

namespace tavrik {

namespace {

// The columns the help's lines take at most: one less than a terminal's 80, since a console
// that is 80 wide moves to a new line after the 80th column by itself.
constexpr int kHelpWidth = 79;

std::string HelpText()
{
    const std::string mem(MainExtension(PointFormat::mem));
    const std::string pnt(MainExtension(PointFormat::pnt));
    std::string text = "使い方: tavrik [入力ファイル" + mem + " | 地図ファイル]\n";
    text += WrapText("メモリーポイントファイル (" + mem + ") をポイントデータファイル (" + pnt +
                         ") に変換するウィンドウを開きます。入力ファイルを指定すると、入力と出力のファイル名を入れて開きます。\n"
                         "地図ファイル、" +
                         FormatsReadText(FormatKind::map) +
                         " を指定すると、その地点を「地図ファイルから変換」のウィンドウで開きます。",
                     kHelpWidth, "  ", "  ");
    text += "  tavrik --help     この説明を表示します。\n"
            "  tavrik --version  バージョンを表示します。\n"
            "コマンドラインで変換するには tavrik-cli を使います (man tavrik-cli)。\n";
    return text;
}

} // namespace

std::optional<int> AnswerInformationRequest(const std::vector<std::string>& arguments, std::ostream& out)
{
    if (arguments.size() != 1) return std::nullopt;
    if (arguments.front() == "--help") {
        out << HelpText();
        return 0;
    }
    if (arguments.front() == "--version") {
        out << "tavrik " << TAVRIK_VERSION << '\n' << kCopyrightNotice;
        return 0;
    }
    return std::nullopt;
}

} // namespace tavrik
