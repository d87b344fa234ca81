#include "cli/help_text.h"

namespace tavrik::cli {

int PrintHelp(const CommandContext& context)
{
    const std::string& n = context.applicationName;
    context.out
        << "使い方:\n"
        << "  " << n << " convert [-o 出力.PNT] [--icon 番号] [--voice 音声] 入力.mem...\n"
        << "      メモリーポイントファイルをポイントデータファイルに変換します。\n"
        << "      出力先は入力と同じフォルダーの同じ名前で、拡張子を \".PNT\" にしたファイルです。\n"
        << "      -o 出力.PNT     出力先のファイル (入力が 1 つのときだけ)\n"
        << "      --icon 番号     すべての地点のアイコン番号、1〜180 (既定値 1)\n"
        << "      --voice 音声    すべての地点の音声案内: 番号 0〜16 か一覧の名前\n"
        << "                      (既定値 1「ファンファーレ」)\n"
        << "  " << n << " list [--json] 入力.mem\n"
        << "      メモリーポイントファイルの地点を 1 行に 1 つずつ表示します:\n"
        << "      番号、座標 1 と座標 2 (度.分.秒.ミリ秒 と 10 進の度)、名前。\n"
        << "  " << n << " inspect [--json] ファイル.PNT\n"
        << "      ポイントデータファイルを検査し、各地点の内容を表示します。\n"
        << "      問題があれば、レコード番号と項目ごとに表示します。\n"
        << "  " << n << " voices\n"
        << "      音声案内の一覧 (番号、コード、名前) を表示します。\n"
        << "  " << n << " --help      この説明を表示します。\n"
        << "  " << n << " --version   バージョンを表示します。\n"
        << "\n"
        << "終了コード: 0 成功、1 変換または検査で失敗したファイルあり、2 コマンドラインの誤り\n"
        << "\n"
        << "例:\n"
        << "  " << n << " convert --icon 12 --voice 怪獣 route.mem\n";
    return kExitSuccess;
}

int PrintVersion(const CommandContext& context)
{
    context.out << context.applicationName << ' ' << TAVRIK_VERSION << '\n';
    return kExitSuccess;
}

} // namespace tavrik::cli
