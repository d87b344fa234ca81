#include "cli/help_text.h"

#include "cli/choice_values.h"
#include "core/voice_table.h"

namespace tavrik::cli {

int PrintHelp(const CommandContext& context)
{
    const std::string& n = context.applicationName;
    const std::string icons = RangeText(kMinIconNumber, kMaxIconNumber);
    const std::string voices = RangeText(kFirstVoiceRow, kLastVoiceRow);
    const std::string defaultVoice = std::to_string(kDefaultVoiceRow) + "「" +
                                     std::string(VoiceTable()[kDefaultVoiceRow].text) + "」";
    context.out
        << "使い方:\n"
        << "  " << n << " convert [-o 出力.PNT] [--icon 番号] [--voice 音声] 入力.mem...\n"
        << "      メモリーポイントファイルをポイントデータファイルに変換します。\n"
        << "      出力先は入力と同じフォルダーの同じ名前で、拡張子を \".PNT\" にしたファイルです。\n"
        << "      -o 出力.PNT     出力先のファイル (入力が 1 つのときだけ。拡張子は \".PNT\")\n"
        << "      --icon 番号     すべての地点のアイコン番号、" << icons << " (既定値 " << kDefaultIconNumber << ")\n"
        << "      --voice 音声    すべての地点の音声案内: 番号 " << voices << " か一覧の名前\n"
        << "                      (既定値 " << defaultVoice << ")\n"
        << "      最初の未使用のレコードより後のレコードと、機器が表示できないことのある文字\n"
        << "      (JIS X 0208 にない文字) は、標準エラーに警告を表示します。\n"
        << "  " << n << " list [--json | --gpx --datum 測地系 [-o 出力.gpx]] 入力.mem\n"
        << "      メモリーポイントファイルの地点を 1 行に 1 つずつ表示します:\n"
        << "      番号、座標 1 と座標 2 (度.分.秒.ミリ秒 と 10 進の度)、名前。\n"
        << "  " << n << " inspect [--json | --gpx --datum 測地系 [-o 出力.gpx]] ファイル.PNT\n"
        << "      ポイントデータファイルを検査し、各地点の内容を表示します。\n"
        << "      問題があれば、レコード番号と項目ごとに表示します。\n"
        << "  list と inspect の出力の形式:\n"
        << "      --json          表示の代わりに JSON で書き出します。\n"
        << "      --gpx           地点を GPX 1.1 で書き出します (地図ソフトで見るため)。座標 1 を経度、\n"
        << "                      座標 2 を緯度とし、名前を、inspect ではさらに記録された日時、\n"
        << "                      <sym> にアイコン (\"icon 12\")、<desc> に音声案内の名前を書きます。\n"
        << "                      緯度が ±90 度、経度が ±180 度を超える地点は、標準エラーに\n"
        << "                      表示して省きます。\n"
        << "      --datum 測地系  --gpx には必ず指定します: tokyo (日本測地系。WGS 84 に変換して\n"
        << "                      書き出します。古いカーナビの多くはこちら) か wgs84 (座標を\n"
        << "                      そのまま書き出します)。大文字と小文字は区別しません。\n"
        << "      -o 出力.gpx     GPX を標準出力の代わりにこのファイルに書き出します (安全に置き換え\n"
        << "                      ます)。\"-o -\" は標準出力です (どの形式でも指定できます)。\n"
        << "      入力に \"-\" を指定すると、標準入力からファイルの内容を読みます。\n"
        << "  " << n << " voices\n"
        << "      音声案内の一覧 (番号、コード、名前) を表示します。\n"
        << "  " << n << " --help      この説明を表示します (-h も同じ。どのコマンドにも指定できます)。\n"
        << "  " << n << " --version   バージョンを表示します。\n"
        << "\n"
        << "終了コード: 0 成功、1 変換または検査で失敗したファイルか、書き出せなかった地点あり、\n"
        << "            2 コマンドラインの誤り\n"
        << "\n"
        << "例:\n"
        << "  " << n << " convert --icon 12 --voice 怪獣 route.mem\n"
        << "  " << n << " list --gpx --datum tokyo -o route.gpx route.mem\n";
    return kExitSuccess;
}

int PrintVersion(const CommandContext& context)
{
    context.out << context.applicationName << ' ' << TAVRIK_VERSION << '\n';
    return kExitSuccess;
}

} // namespace tavrik::cli
