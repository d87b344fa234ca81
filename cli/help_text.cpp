#include "cli/help_text.h"

#include "cli/choice_values.h"
#include "cli/listing_output.h"
#include "core/formats/format_table.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/points/voice_table.h"
#include "core/text/copyright_notice.h"
#include "core/text/text_encoding.h"

namespace tavrik::cli {

namespace {

// "KML (.kml, .kmz)": a format's name and the extensions it is read under.
std::string FormatText(PointFormat format)
{
    const FormatRow& row = FormatRowOf(format);
    std::string text = std::string(row.name) + " (";
    bool first = true;
    const auto add = [&](std::span<const std::string_view> extensions) {
        for (const std::string_view extension : extensions) {
            if (!first) text += ", ";
            text += extension;
            first = false;
        }
    };
    add(row.extensions);
    add(row.zippedExtensions);
    return text + ")";
}

} // namespace

int PrintHelp(const CommandContext& context)
{
    const std::string& n = context.applicationName;
    const std::string icons = RangeText(kMinIconNumber, kMaxIconNumber);
    const std::string voices = RangeText(kFirstVoiceRow, kLastVoiceRow);
    const std::string defaultVoice = std::to_string(kDefaultVoiceRow) + "「" +
                                     std::string(VoiceTable()[kDefaultVoiceRow].text) + "」";
    const std::string mapFlags = MapFormFlags(", ");
    const std::string mapChoices = "[--json | " + MapFormFlags(" | ") + "]";
    const std::string datumFormats = DatumFormatNames();
    const std::string pnt(MainExtension(PointFormat::pnt));
    context.out
        << "使い方:\n"
        << "  " << n << " convert [-o 出力" << pnt << "] [--icon 番号] [--voice 音声] [--datum 測地系] [--time-zone ±時:分]\n"
        << "          [--first 個数] [--strict] [--all-points [--spread]] [--skip-outside]\n"
        << "          [--encoding 文字コード] [--name-field 名前の列] 入力...\n"
        << "      " << FormatText(PointFormat::mem) << "、" << FormatText(PointFormat::pnt) << "、"
        << FormatText(PointFormat::gpx) << "、\n"
        << "      " << FormatText(PointFormat::kml) << "、" << FormatText(PointFormat::csv) << "、"
        << FormatText(PointFormat::tsv) << "、" << FormatText(PointFormat::geojson) << " の地点を\n"
        << "      ポイントデータファイルに書き込みます (.json は中身が GeoJSON のとき、.txt は Excel の\n"
        << "      Unicode テキストのとき TSV)。\n"
        << "      出力先は入力と同じフォルダーの同じ名前で、拡張子を \"" << pnt << "\" にしたファイルです。\n"
        << "      -o 出力" << pnt << "     すべての入力を指定の順にこの 1 つのファイルにまとめます (拡張子は \"" << pnt << "\")。\n"
        << "                      地点が合わせて " << kPntRecordCount << " 個を超えると何も書きません。\n"
        << "      --first 個数    先頭からこの個数の地点だけを書き込みます (1〜" << kPntRecordCount << ")\n"
        << "      --icon 番号     地点が指定しないときのアイコン番号、" << icons << " (既定値 " << kDefaultIconNumber << ")\n"
        << "      --voice 音声    地点が指定しないときの音声案内: 番号 " << voices << " か一覧の名前\n"
        << "                      (既定値 " << defaultVoice << ")\n"
        << "      --datum 測地系  " << datumFormats << " には必ず指定します: 機器の測地系、tokyo (日本測地系に\n"
        << "                      変換します) か wgs84 (そのまま書き込みます)。\n"
        << "      --time-zone     日時を読むタイムゾーン (+09:00 など。既定値は実行環境のタイムゾーン)\n"
        << "      --strict        警告があれば何も書き込みません (終了コード 1)\n"
        << "      --all-points    GPX の <rtept> と <trkpt>、KML の線の点も読みます。名前のない点は\n"
        << "                      トラックやルートの名前 (なければファイル名) と番号にします (\"山 12\")\n"
        << "      --spread        --all-points で入りきらないとき、各トラックとルートの始点と終点を含めて\n"
        << "                      距離で均等に選びます (指定しなければ何も書きません)\n"
        << "      --skip-outside  機器に入らない地点 (緯度 0〜90 度、経度 0〜180 度の外) を除いて書き込みます\n"
        << "                      (指定しなければ何も書きません)\n"
        << "      地図の形式の入力に書き込む地点がなければ、何も書きません (終了コード 1)。\n"
        << "      --encoding      CSV の文字コード: " << kTextEncodingNames << " (既定値: BOM で、なければ\n"
        << "                      UTF-8 として読めれば UTF-8、読めなければ cp932)\n"
        << "      --name-field    地点の名前を読む列 (GeoJSON では項目。入れ子は a.b) の名前そのまま\n"
        << "      アイコンは GPX の <sym> (\"icon 12\")、KML の <Data name=\"icon\">、CSV の icon 列から、\n"
        << "      音声は音声案内の名前の <desc>、<Data name=\"voice\">、voice 列から、日時は <time>、\n"
        << "      <when>、time 列から読みます。CSV の最初の行は列の名前です: 名前は name, title, 名称,\n"
        << "      施設・場所名, 施設名, 場所名, 地点名, 名前 の最初にあるもの、緯度 (lat, latitude, 緯度) と\n"
        << "      経度 (lon, lng, long, longitude, 経度) は必須で、10 進の度か度分秒 (35°39'29.1\"N、\n"
        << "      北緯35度39分29.1秒、35:39:29.1)。区切りはコンマ、タブ、セミコロンのどれでも読みます。\n"
        << "      名前のない地点は「ファイル名 番号」にします。\n"
        << "      機器が表示できない文字は 〓 にし、長すぎる名前は切り詰めて、標準エラーに警告を\n"
        << "      表示します。最初の未使用のレコードより後のレコードにも警告を表示します。\n"
        << "  " << n << " list " << mapChoices << " [--datum 測地系] [--time-zone ±時:分] [-o 出力] 入力"
        << MainExtension(PointFormat::mem) << "\n"
        << "      メモリーポイントファイルの地点を 1 行に 1 つずつ表示します:\n"
        << "      番号、座標 1 と座標 2 (度.分.秒.ミリ秒 と 10 進の度)、名前。\n"
        << "  " << n << " inspect " << mapChoices << " [--datum 測地系] [--time-zone ±時:分] [-o 出力] ファイル" << pnt << "\n"
        << "      ポイントデータファイルを検査し、各地点の内容を表示します。\n"
        << "      問題があれば、レコード番号と項目ごとに表示します。\n"
        << "  list と inspect の出力の形式:\n"
        << "      --json          表示の代わりに JSON で書き出します。\n"
        << "      " << mapFlags << "\n"
        << "                      地点を GPX 1.1、KML 2.2、CSV、GeoJSON で書き出します (地図ソフトで見るため)。\n"
        << "                      座標 1 を経度、座標 2 を緯度とし、名前を、inspect ではさらに記録された\n"
        << "                      日時 (タイムゾーンの時差つき)、アイコン (\"icon 12\")、音声案内の名前を\n"
        << "                      書きます。緯度が ±90 度、経度が ±180 度を超える地点は、標準エラーに\n"
        << "                      表示して省きます。\n"
        << "      --datum 測地系  座標の測地系。" << mapFlags << " には必ず指定します: tokyo (日本測地系。\n"
        << "                      WGS 84 に変換して書き出します。古いカーナビの多くはこちら) か wgs84\n"
        << "                      (座標をそのまま書き出します)。大文字と小文字は区別しません。--json では\n"
        << "                      \"datum\" に書きます (指定しなければ \"unknown\")。\n"
        << "      --time-zone     記録された日時のタイムゾーン (既定値は実行環境のタイムゾーン)\n"
        << "      -o 出力         標準出力の代わりにこのファイルに書き出します (安全に置き換え\n"
        << "                      ます)。\"-o -\" は標準出力です (どの形式でも指定できます)。\n"
        << "      入力に \"-\" を指定すると、標準入力からファイルの内容を読みます。\n"
        << "  " << n << " voices\n"
        << "      音声案内の一覧 (番号、コード、名前) を表示します。\n"
        << "  " << n << " --help      この説明を表示します (-h も同じ。どのコマンドにも指定できます)。\n"
        << "  " << n << " --version   バージョンを表示します。\n"
        << "\n"
        << "終了コード: 0 成功、1 変換または検査で失敗したファイルか、書き出せなかった地点あり、\n"
        << "            または標準出力に書き込めなかった、2 コマンドラインの誤り\n"
        << "\n"
        << "例:\n"
        << "  " << n << " convert --icon 12 --voice 怪獣 route.mem\n"
        << "  " << n << " list --gpx --datum tokyo -o route.gpx route.mem\n"
        << "  " << n << " convert --datum tokyo -o trip.PNT places.gpx shops.csv\n";
    return kExitSuccess;
}

int PrintVersion(const CommandContext& context)
{
    context.out << context.applicationName << ' ' << TAVRIK_VERSION << '\n' << kCopyrightNotice;
    return kExitSuccess;
}

} // namespace tavrik::cli
