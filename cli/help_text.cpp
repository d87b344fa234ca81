/*
 * Builds the Japanese help and version texts from the option and command declarations, so usage
 * lines, descriptions and limits follow the tables the program works with. Declared text passes
 * through HelpText, which fills in values before anything is measured or wrapped, because a value
 * can be wider or narrower than its name in braces. UsageLines and OptionLines lay out the pieces
 * by display width rather than by bytes, as the text mixes ASCII with Japanese characters. The two
 * help functions each collect their whole text first and write it to context.out in one go.
 */
#include "cli/help_text.h"

#include <map>
#include <span>
#include <vector>

#include "cli/choice_values.h"
#include "cli/listing_output.h"
#include "core/formats/csv/csv_columns.h"
#include "core/formats/format_table.h"
#include "core/formats/pnt/point_data_file.h"
#include "core/points/name_fields.h"
#include "core/points/voice_table.h"
#include "core/text/copyright_notice.h"
#include "core/text/text_columns.h"
#include "core/text/text_encoding.h"

namespace tavrik::cli {

namespace {

// Plain text not derived from the kExit constants, so a change to what a status means has to be
// made here too.
constexpr std::string_view kExitStatuses =
    "0 成功、1 変換または検査で失敗したファイルか、書き出せなかった地点あり、または標準出力に書き込めなかった、"
    "2 コマンドラインの誤り";
constexpr int kOptionColumn = 24; // where an option's help starts
constexpr std::string_view kOptionIndent = "  ";

// The separator goes in once something has been written, so an empty list gives an empty text and
// no separator trails.
std::string Joined(std::span<const std::string_view> words, std::string_view separator)
{
    std::string text;
    for (const std::string_view word : words) {
        if (!text.empty()) text += separator;
        text += word;
    }
    return text;
}

// "icon (アイコン)": a column's first name, its others after it.
std::string ColumnNames(std::span<const std::string_view> names)
{
    // front() needs a list with at least one name, and the parentheses are written whatever
    // follows it.
    return std::string(names.front()) + " (" + Joined(names.subspan(1), ", ") + ")";
}

// The value for one name in braces. `option` matters to "format" alone and may be null.
std::string Value(std::string_view name, const CommandContext& context, const OptionDeclaration* option)
{
    if (name == "program") return context.applicationName;
    if (name == "pnt") return std::string(MainExtension(PointFormat::pnt));
    if (name == "mem") return std::string(MainExtension(PointFormat::mem));
    if (name == "records") return std::to_string(kPntRecordCount);
    if (name == "icons") return RangeText(kMinIconNumber, kMaxIconNumber);
    if (name == "default-icon") return std::to_string(kDefaultIconNumber);
    if (name == "voices") return RangeText(kFirstVoiceRow, kLastVoiceRow);
    if (name == "default-voice")
        return std::to_string(kDefaultVoiceRow) + "「" + std::string(VoiceTable()[kDefaultVoiceRow].text) + "」";
    if (name == "datum-formats") return DatumFormatNames();
    if (name == "encodings") return Joined(kTextEncodingNames, ", ");
    if (name == "map-flags") return MapFormFlags(", ");
    // Without an option, or for one that has no map format, this falls through to the last line
    // and the braces stay in the text.
    if (name == "format" && option && option->format) return std::string(option->format->name);
    if (name == "inputs") return FormatsReadText(std::nullopt);
    if (name == "name-columns") return Joined(kNameFields, ", ");
    if (name == "name-endings") return Joined(kNameFieldEndings, " か ");
    if (name == "not-name-words") return Joined(kNotNameFieldWords, ", ");
    if (name == "header-lines") return std::to_string(kHeaderSearchLines);
    if (name == "latitude-columns") return Joined(kLatKeys, ", ");
    if (name == "longitude-columns") return Joined(kLonKeys, ", ");
    if (name == "icon-columns") return ColumnNames(kIconKeys);
    if (name == "voice-columns") return ColumnNames(kVoiceKeys);
    if (name == "time-columns") return ColumnNames(kTimeKeys);
    // The braces are put back, so an unknown name shows up in the printed help instead of
    // vanishing.
    return "{" + std::string(name) + "}";
}

// The piece of the usage that stands for an option: "[--icon 番号]".
std::string UsageOf(const OptionDeclaration& option, const CommandContext& context)
{
    std::string usage = "[" + std::string(option.name);
    if (!option.argument.empty()) usage += " " + HelpText(option.argument, context);
    return usage + "]";
}

// "tavrik-cli convert [-o 出力.PNT] ... 入力...", after `lead` and wrapped, the lines after the
// first lined up after the command's name.
std::string UsageLines(const CommandDeclaration& command, const CommandContext& context, std::string_view lead)
{
    std::vector<TextPiece> pieces = {{context.applicationName + " " + std::string(command.name), false}};
    std::map<std::string_view, std::size_t> pieceOf; // an option's piece, by name
    // The group of the option before, which is how alternatives are recognised: members of a group
    // must be declared next to each other to share one pair of brackets. Skipping --help leaves it
    // unchanged.
    OptionGroup group = OptionGroup::none;
    for (const OptionDeclaration* option : OptionsOf(command.command)) {
        if (option->name == "--help") continue;
        if (option->group != OptionGroup::none && option->group == group) {
            // One more of the group: "[--json | --gpx]".
            std::string& text = pieces.back().text;
            // Inserted before the closing bracket: "[--json]" has 8 characters, so position 7
            // gives "[--json | --gpx]". Just the name is added, without an argument, and the
            // option gets no entry in pieceOf.
            text.insert(text.size() - 1, " | " + std::string(option->name));
            continue;
        }
        group = option->group;
        // The option named by onlyWith must be declared earlier and have a piece of its own.
        // Otherwise nothing is found here and this option gets separate brackets.
        if (const auto with = pieceOf.find(option->onlyWith); with != pieceOf.end()) {
            // Nested in the option it goes with: "[--all-points [--spread]]".
            std::string& text = pieces[with->second].text;
            text.insert(text.size() - 1, " " + UsageOf(*option, context));
            continue;
        }
        // Taken before the push, when the size is the index the new piece will get. An index stays
        // valid as the vector grows, where a pointer to the piece would not.
        pieceOf[option->name] = pieces.size();
        pieces.push_back({UsageOf(*option, context), true});
    }
    if (!command.operands.empty()) pieces.push_back({HelpText(command.operands, context), true});
    // For the lead "  " and "tavrik-cli convert" this is 2 + 18 + 1 = 21, the column after the
    // command's name and a space. The first line then has 79 - 2 = 77 columns for its pieces and
    // the later ones 79 - 21 = 58, since the lead or the indent is put in front afterwards.
    const int indent = DisplayWidth(lead) + DisplayWidth(pieces.front().text) + 1;
    const std::vector<std::string> lines =
        FillLines(pieces, kHelpWidth - DisplayWidth(lead), kHelpWidth - indent);
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k)
        text += (k == 0 ? std::string(lead) : std::string(static_cast<std::size_t>(indent), ' ')) + lines[k] + "\n";
    return text;
}

// "  -o 出力.PNT           すべての入力を…": the option's names and value, its help beside.
std::string OptionLines(const OptionDeclaration& option, const CommandContext& context)
{
    std::string label(kOptionIndent);
    if (!option.alias.empty()) label += std::string(option.alias) + ", ";
    label += option.name;
    if (!option.argument.empty()) label += " " + HelpText(option.argument, context);
    const std::string indent(kOptionColumn, ' ');
    const std::string help = HelpText(option.help, context, &option);
    const int labelWidth = DisplayWidth(label);
    // At least two spaces must separate label and help, so a label up to 22 columns wide shares
    // its line and one of 23 stands alone above its help. The check also keeps the padding below
    // from going negative, which as a size_t would be enormous.
    if (labelWidth + 2 > kOptionColumn) return label + "\n" + WrapText(help, kHelpWidth, indent, indent);
    return WrapText(help, kHelpWidth, label + std::string(static_cast<std::size_t>(kOptionColumn - labelWidth), ' '), indent);
}

std::string Paragraphs(std::span<const std::string_view> paragraphs, const CommandContext& context)
{
    std::string text;
    for (const std::string_view paragraph : paragraphs) text += WrapText(HelpText(paragraph, context), kHelpWidth, "  ", "  ");
    return text;
}

// The 12 spaces match the width of the heading: five characters of two columns each, a colon and a
// space.
std::string ExitStatuses() { return WrapText(kExitStatuses, kHelpWidth, "終了コード: ", "            "); }

// Examples are printed as declared: names in braces are not filled in and long lines are not
// wrapped.
std::string Examples(std::span<const std::string_view> examples, const CommandContext& context)
{
    std::string text;
    for (const std::string_view example : examples) text += "  " + context.applicationName + " " + std::string(example) + "\n";
    return text;
}

} // namespace

// One pass from left to right. For "{icons}" open is 0 and close is 6, so the name is the 5
// characters between and the scan goes on at 7. A filled-in value is not scanned again, so a name
// put back in its braces cannot loop.
std::string HelpText(std::string_view text, const CommandContext& context, const OptionDeclaration* option)
{
    std::string filled;
    for (std::size_t k = 0; k < text.size();) {
        const std::size_t open = text.find('{', k);
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        // No brace left, or one that is not closed: the rest is copied as it stands.
        if (close == std::string_view::npos) {
            filled += text.substr(k);
            break;
        }
        filled += text.substr(k, open - k);
        filled += Value(text.substr(open + 1, close - open - 1), context, option);
        k = close + 1;
    }
    return filled;
}

int PrintProgramHelp(const CommandContext& context)
{
    const std::string& n = context.applicationName;
    const std::string indent = "      ";
    std::string text = "使い方:\n";
    for (const CommandDeclaration& command : CommandDeclarations()) {
        text += UsageLines(command, context, "  ");
        text += WrapText(HelpText(command.summary, context), kHelpWidth, indent, indent);
    }
    for (const OptionDeclaration* option : OptionsOf(Command::program)) {
        const std::string also = option->alias.empty() ? "" : " (" + std::string(option->alias) + " も同じ)";
        // --help gets two entries: this one for its use after a command, then the one below for
        // the program itself.
        if (option->name == "--help")
            text += "  " + n + " コマンド --help\n" +
                    WrapText("そのコマンドの説明とオプションを表示します" + also, kHelpWidth, indent, indent);
        text += "  " + n + " " + std::string(option->name) + "\n" +
                WrapText(HelpText(option->help, context, option) + also, kHelpWidth, indent, indent);
    }
    text += "\n" + ExitStatuses() + "\n例:\n";
    for (const CommandDeclaration& command : CommandDeclarations()) text += Examples(command.examples, context);
    context.out << text;
    return kExitSuccess;
}

int PrintCommandHelp(Command command, const CommandContext& context)
{
    const CommandDeclaration* declaration = nullptr;
    for (const CommandDeclaration& c : CommandDeclarations())
        if (c.command == command) declaration = &c;
    // A command without a declaration of its own gets the program's help.
    if (!declaration) return PrintProgramHelp(context);
    std::string text = UsageLines(*declaration, context, "使い方: ");
    text += Paragraphs(declaration->description, context);
    text += "\nオプション:\n";
    // --help is listed here, although the usage line leaves it out.
    for (const OptionDeclaration* option : OptionsOf(command)) text += OptionLines(*option, context);
    if (!declaration->notes.empty()) text += "\n" + Paragraphs(declaration->notes, context);
    text += "\n" + ExitStatuses();
    if (!declaration->examples.empty()) text += "\n例:\n" + Examples(declaration->examples, context);
    context.out << text;
    return kExitSuccess;
}

int PrintVersion(const CommandContext& context)
{
    // TAVRIK_VERSION has to be defined by the build. No line end is added after the notice.
    context.out << context.applicationName << ' ' << TAVRIK_VERSION << '\n' << kCopyrightNotice;
    return kExitSuccess;
}

} // namespace tavrik::cli
