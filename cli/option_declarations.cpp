/*
 * Holds the command line as data: the commands with the functions that run them, the options each
 * command takes, and the help texts and completion hints for both. AllOptions merges the fixed
 * options with the flags of the format table, and OptionDeclarations keeps the merged list for the
 * whole run. OptionsOf picks one command's options out of that list, and GroupNames narrows them
 * further to one group. FindCommand searches the separate command table by name. The texts contain
 * placeholders in braces, such as {records}, which pass through here unexpanded.
 */
#include "cli/option_declarations.h"

#include <array>

#include "cli/commands.h"
#include "cli/datum_option.h"
#include "core/text/text_encoding.h"

namespace tavrik::cli {

namespace {

// Options declared with this set reach both list and inspect, which read them through the same
// ReadListingCommand.
constexpr CommandSet kListing = {Command::list, Command::inspect};
// Shared by the two --datum declarations, so convert and the listing commands offer the same names
// although their help texts differ.
constexpr ValueCompletion kDatums = {ValueKind::choices, {}, kDatumNames};
// Names no format, unlike the -o of convert, which names pnt: a listing can be text, JSON or one
// of several map formats.
constexpr ValueCompletion kAnyFile = {ValueKind::files, {}, {}};

// The options, but the flags of the map formats, which come from the format table after
// --json. An option with the same name in other commands is another declaration when it
// means another thing there (-o, --datum, --time-zone).
constexpr std::array kFixedOptions = std::to_array<OptionDeclaration>({
    {"-o", {}, "出力{pnt}", {Command::convert},
     "すべての入力を指定の順にこの 1 つのファイルにまとめます (拡張子は \"{pnt}\")。"
     "地点が合わせて {records} 個を超えると、--first か --near で選ばない限り何も書きません。",
     {ValueKind::files, {PointFormat::pnt}, {}}},
    {"--icon", {}, "番号", {Command::convert}, "地点が指定しないときのアイコン番号、{icons} (既定値 {default-icon})"},
    {"--voice", {}, "音声", {Command::convert},
     "地点が指定しないときの音声案内: 番号 {voices} か一覧の名前 (既定値 {default-voice}。一覧は「{program} voices」)",
     {ValueKind::voices, {}, {}}},
    {"--datum", {}, "測地系", {Command::convert},
     "{datum-formats} には必ず指定します: 機器の測地系、tokyo (日本測地系に変換します) か wgs84 "
     "(そのまま書き込みます)。",
     kDatums},
    {"--time-zone", {}, "±時:分", {Command::convert}, "日時を読むタイムゾーン (+09:00 など。既定値は実行環境のタイムゾーン)"},
    {"--first", {}, "個数", {Command::convert}, "先頭からこの個数の地点だけを書き込みます (1〜{records})"},
    {"--strict", {}, {}, {Command::convert}, "警告があれば何も書き込みません (終了コード 1)"},
    {"--all-points", {}, {}, {Command::convert},
     "GPX の <rtept> と <trkpt>、KML の線とトラック (<gx:Track>。<when> を日時に) の点も読みます。"
     "名前のない点はトラックやルートの名前 "
     "(なければファイル名) と番号にします (\"山 12\")"},
    {"--spread", {}, {}, {Command::convert},
     "--all-points で入りきらないとき、各トラックとルートの始点と終点を含めて距離で均等に選びます "
     "(指定しなければ何も書きません)",
     {}, "--all-points"},
    {"--skip-outside", {}, {}, {Command::convert},
     "機器に入らない地点 (緯度 0〜90 度、経度 0〜180 度の外) を除いて書き込みます (指定しなければ何も書きません)"},
    {"--drop-duplicates", {}, {}, {Command::convert},
     "機器に入る形の名前 (切り詰めと 〓 の後) が同じで、30 m 以内にある地点は最初の 1 つだけを書き込みます。"
     "すべての入力を通して比べます (機器の .PNT と、それを書き出した GPX は同じ地点です)"},
    {"--near", {}, "緯度,経度", {Command::convert},
     "この場所から近い順に並べ、入りきらないときは近いものから書き込みます。WGS 84 の 10 進の度か、"
     "CSV と同じ度分秒 (35.6581,139.7414、35°39'29.1\"N,139°44'28.8\"E、北緯35度39分29.1秒,東経139度44分28.8秒)。"
     "距離は地球を半径 6371 km の球として測ります"},
    {"--within", {}, "km", {Command::convert}, "--near の場所からこの距離より遠い地点を書き込みません (0 より大きい数)",
     {}, "--near"},
    {"--encoding", {}, "文字コード", {Command::convert},
     "CSV と TSV の文字コード: {encodings} (既定値: BOM で、なければ UTF-8 として読めれば UTF-8、"
     "読めなければ cp932)",
     {ValueKind::choices, {}, kTextEncodingNames}},
    {"--name-field", {}, "名前の列", {Command::convert}, "地点の名前を読む列 (GeoJSON では項目。入れ子は a.b) の名前そのまま"},

    {"--json", {}, {}, kListing, "表示の代わりに JSON で書き出します", {}, {}, OptionGroup::listingForm},
    {"--datum", {}, "測地系", kListing,
     "座標の測地系。{map-flags} には必ず指定します: tokyo (日本測地系。WGS 84 に変換して書き出します。"
     "古いカーナビの多くはこちら) か wgs84 (座標をそのまま書き出します)。大文字と小文字は区別しません。"
     "--json では \"datum\" に書きます (指定しなければ \"unknown\")。",
     kDatums},
    {"--time-zone", {}, "±時:分", kListing, "記録された日時のタイムゾーン (既定値は実行環境のタイムゾーン)"},
    {"-o", {}, "出力", kListing,
     "標準出力の代わりにこのファイルに書き出します (安全に置き換えます)。\"-o -\" は標準出力です。"
     "拡張子が {mem} か {pnt} のファイルには書き出しません。",
     kAnyFile},

    {"--help", "-h", {}, {Command::program, Command::convert, Command::list, Command::inspect, Command::voices},
     "この説明を表示します"},
    {"--version", {}, {}, {Command::program}, "バージョンを表示します"},
});

constexpr std::string_view kStandardInputNote = "入力に \"-\" を指定すると、標準入力からファイルの内容を読みます。";
// Goes with WriteListing, which reports the points a writer leaves out on the error stream and
// then returns kExitFailure.
constexpr std::string_view kOutOfRangeNote =
    "緯度が ±90 度、経度が ±180 度を超える地点は、標準エラーに表示して省きます。";

// The element count is written out by hand in these arrays. A count that is too small does not
// compile, but one that is too large compiles and leaves an empty text at the end.
constexpr std::array<std::string_view, 2> kConvertDescription = {
    "{inputs} の地点をポイントデータファイルに書き込みます。",
    "出力先は入力と同じフォルダーの同じ名前で、拡張子を \"{pnt}\" にしたファイルです。",
};
// Neighbouring literals without a comma between them form one note, so these lines make six notes.
// A lost comma would join two of them and leave the last one empty. The first note promises the
// order in which convert selects points, from reading and datum conversion to the record limit, so
// it has to change whenever that order does.
constexpr std::array<std::string_view, 6> kConvertNotes = {
    "書き込む地点は次の順に選びます: 読み込み、測地系の変換、--skip-outside、--drop-duplicates、--within、"
    "--near の近い順、--first、{records} 個まで。",
    "地図の形式の入力に書き込む地点がなければ、何も書きません (終了コード 1)。",
    "KML は <Placemark> の <Point> (<MultiGeometry> の中のそれぞれも) を読み、GPX の <wpt> とともに、"
    "<name> がなければ「ファイル名 番号」にします。OpenStreetMap (.osm) と Overpass JSON は名前のあるノードを読み、"
    "名前は name:ja のタグ、なければ name のタグからとります。",
    "アイコンは GPX の <sym> (\"icon 12\")、KML の <Data name=\"icon\">、CSV の {icon-columns} 列から、"
    "音声は音声案内の名前の <desc>、<Data name=\"voice\">、{voice-columns} 列から、"
    "日時は <time>、<when>、{time-columns} 列から読みます。",
    "CSV と TSV の見出し行 (初めの {header-lines} 行のうち、緯度と経度の列のある最初の行) は列の名前です: "
    "名前は {name-columns} の最初にあるもの、なければ {name-endings} で終わる列 "
    "(その前が {not-name-words} で終わるものを除く)、"
    "緯度 ({latitude-columns}) と経度 ({longitude-columns}) は必須で、10 進の度か度分秒 "
    "(35°39'29.1\"N、北緯35度39分29.1秒、35:39:29.1)。区切りはコンマ、タブ、セミコロンのどれでも読みます。"
    "緯度か経度を読めない行は警告して読み飛ばし、「―」などの記号だけの行は地点にしません。"
    "名前のない地点は「ファイル名 番号」にします。",
    "機器が表示できない文字は 〓 にし、長すぎる名前は切り詰めて、標準エラーに警告を表示します。"
    "最初の未使用のレコードより後のレコードにも警告を表示します。",
};
// Examples begin with the command's name and leave out the program's.
constexpr std::array<std::string_view, 3> kConvertExamples = {
    "convert --icon 12 --voice 怪獣 route.mem",
    "convert --datum tokyo -o trip.PNT places.gpx shops.csv",
    "convert --datum tokyo --near 34.7025,135.4959 shelters.csv",
};

constexpr std::array<std::string_view, 2> kListDescription = {
    "メモリーポイントファイルの地点を 1 行に 1 つずつ表示します: 番号、座標 1 と座標 2 "
    "(度.分.秒.ミリ秒 と 10 進の度)、名前。",
    kStandardInputNote,
};
constexpr std::array<std::string_view, 2> kListNotes = {
    "{map-flags} の文書は地図ソフトで見るためのもので、座標 1 を経度、座標 2 を緯度とし、地点ごとに名前を書きます。",
    kOutOfRangeNote,
};
// The example gives --datum because ReadListingOutput refuses a map form without it.
constexpr std::array<std::string_view, 1> kListExamples = {"list --gpx --datum tokyo -o route.gpx route.mem"};

constexpr std::array<std::string_view, 2> kInspectDescription = {
    "ポイントデータファイルを検査し、各地点の内容を表示します。問題があれば、レコード番号と項目ごとに表示します。",
    kStandardInputNote,
};
// Differs from the note of list in what a map document holds: here the recorded time, the icon and
// the voice name are promised besides the name.
constexpr std::array<std::string_view, 2> kInspectNotes = {
    "{map-flags} の文書は地図ソフトで見るためのもので、座標 1 を経度、座標 2 を緯度とし、地点ごとに名前、"
    "記録された日時 (タイムゾーンの時差つき)、アイコン (\"icon 12\")、音声案内の名前を書きます。",
    kOutOfRangeNote,
};
// The JSON example can do without --datum; the datum then stays unknown.
constexpr std::array<std::string_view, 2> kInspectExamples = {"inspect route.PNT", "inspect --json -o route.json route.PNT"};

constexpr std::array<std::string_view, 1> kVoicesDescription = {"音声案内の一覧 (番号、コード、名前) を表示します。"};
constexpr std::array<std::string_view, 1> kVoicesExamples = {"voices"};

// The fields are positional, and text arrays of different lengths share the same fields as views,
// so the arrays must keep static storage. Command::program has no row: it serves only to mark
// options such as --version that are given without a command, and FindCommand therefore never
// returns it.
constexpr std::array kCommands = std::to_array<CommandDeclaration>({
    {Command::convert, "convert", "入力...", {ValueKind::files, FormatSet::Every(), {}},
     "メモリーポイントファイルや地図ファイルの地点をポイントデータファイルに書き込みます", kConvertDescription,
     kConvertNotes, kConvertExamples, RunConvertCommand},
    {Command::list, "list", "入力{mem}", {ValueKind::files, {PointFormat::mem}, {}}, "メモリーポイントファイルの地点を表示します",
     kListDescription, kListNotes, kListExamples, RunListCommand},
    {Command::inspect, "inspect", "ファイル{pnt}", {ValueKind::files, {PointFormat::pnt}, {}},
     "ポイントデータファイルを検査し、各地点の内容を表示します", kInspectDescription, kInspectNotes, kInspectExamples,
     RunInspectCommand},
    {Command::voices, "voices", {}, {}, "音声案内の一覧 (番号、コード、名前) を表示します", kVoicesDescription, {},
     kVoicesExamples, RunVoicesCommand},
});

// Built at run time because the map flags come from the format table. The order of the result is
// the order in which OptionsOf and GroupNames give the options.
std::vector<OptionDeclaration> AllOptions()
{
    std::vector<OptionDeclaration> options;
    for (const OptionDeclaration& option : kFixedOptions) {
        options.push_back(option);
        // The map flags go in directly behind --json, giving --json, the table's flags, then
        // --datum. The fixed list has one --json; a second would insert the flags twice.
        if (option.name != "--json") continue;
        // The added options share one help text with {format} in it, and the row pointer stored
        // last says which format is meant. It points at the table's row, so the loop must bind by
        // reference.
        for (const FormatRow& row : FormatTable())
            if (!row.cliFlag.empty())
                options.push_back({row.cliFlag, {}, {}, kListing, "地点を {format} で書き出します", {}, {},
                                   OptionGroup::listingForm, &row});
    }
    return options;
}

} // namespace

std::span<const OptionDeclaration> OptionDeclarations()
{
    // Built on the first call and not changed afterwards, which keeps the returned span and the
    // pointers from OptionsOf valid until the program ends.
    static const std::vector<OptionDeclaration> options = AllOptions();
    return options;
}

// A name such as -o, --datum or --time-zone is declared twice with different meanings, so an
// option should be looked up among the results for its command and not in the full list. For list,
// --datum is then the listing declaration; for voices, --help alone remains.
std::vector<const OptionDeclaration*> OptionsOf(Command command)
{
    std::vector<const OptionDeclaration*> options;
    for (const OptionDeclaration& option : OptionDeclarations())
        if (option.commands.Has(command)) options.push_back(&option);
    return options;
}

std::span<const CommandDeclaration> CommandDeclarations() { return kCommands; }

// The match is exact, so "List" finds nothing. The result points into the constant table and needs
// no freeing; an unknown name gives nullptr, which the caller must test for.
const CommandDeclaration* FindCommand(std::string_view name)
{
    for (const CommandDeclaration& command : kCommands)
        if (command.name == name) return &command;
    return nullptr;
}

// For list and the listingForm group the result starts with --json and goes on with the map flags
// in table order, whereas MapFormFlags leaves --json out. A command with no option in the group
// gives an empty string.
std::string GroupNames(OptionGroup group, Command command, std::string_view separator)
{
    std::string names;
    for (const OptionDeclaration* option : OptionsOf(command)) {
        if (option->group != group) continue;
        if (!names.empty()) names += separator;
        names += option->name;
    }
    return names;
}

} // namespace tavrik::cli
