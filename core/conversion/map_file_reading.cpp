#include "core/conversion/map_file_reading.h"

#include <memory>

#include "core/files/file_errors.h"
#include "core/formats/pnt/point_data_check.h"
#include "platform/file.h"
#include "platform/path_split.h"
#include "platform/xml/xml_parser.h"
#include "platform/zip/kmz_archive.h"

namespace tavrik {

namespace {

// "ファイルが大きすぎます (N バイト、上限 64 MiB)": an input over kMaxInputSize.
std::string InputTooLargeText(std::uint64_t length)
{
    return TooLargeMessage(std::to_string(length) + " バイト、上限 " + std::to_string(kMaxInputSize / (1024 * 1024)) + " MiB");
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, IMessageSink& sink)
{
    CFile file;
    if (const FileCause cause = file.OpenForReading(path); cause != FileCause::none) {
        ShowAppMessage(sink, FileErrorMessage(cause));
        return std::nullopt;
    }
    if (!file.IsRegular()) {
        ShowAppMessage(sink, file.IsFolder() ? FolderText() : UnrecognisedFileText());
        return std::nullopt;
    }
    const std::uint64_t length = file.GetLength();
    if (length > kMaxInputSize) {
        ShowAppMessage(sink, InputTooLargeText(length));
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    // One consistent image, as of every input: a file another program is rewriting is refused.
    if (!bytes.empty() && !file.ReadSteady(bytes.data(), bytes.size())) {
        ShowInputKeptChangingError(sink, path);
        return std::nullopt;
    }
    file.Close();
    return bytes;
}

namespace {

// The content of a regular file under the size cap, to test its format; nothing, and nothing
// shown, when it cannot be read so.
std::optional<std::string> ContentToTest(const std::string& path)
{
    try {
        CFile file;
        if (file.OpenForReading(path) != FileCause::none || !file.IsRegular() || file.GetLength() > kMaxInputSize)
            return std::nullopt;
        std::string content(static_cast<std::size_t>(file.GetLength()), '\0');
        if (!content.empty() && !file.ReadSteady(content.data(), content.size())) return std::nullopt;
        return content;
    } catch (const CFileException&) {
        return std::nullopt;
    }
}

} // namespace

InputFormat FormatOfInput(const std::string& path)
{
    InputFormat input;
    input.format = FormatOfPath(path);
    if (input.format.row || !RowSharingExtension(SplitPath(path, kPlatformCodePage).extension)) return input;
    std::optional<std::string> content = ContentToTest(path);
    if (!content) return input;
    input.format = FormatOfPath(path, *content);
    if (input.format.row) input.bytes = std::move(content);
    return input;
}

InputFormat MapFormatOfInput(const std::string& path)
{
    InputFormat input = FormatOfInput(path);
    if (!input.format.row || input.format.row->format != PointFormat::pnt) return input;
    std::optional<std::string> content = ContentToTest(path);
    if (!content || LooksLikePointData(*content)) return input;
    if (const FormatMatch byContent = FormatOfMapContent(*content); byContent.row) {
        input.format = byContent;
        input.bytes = std::move(content);
    }
    return input;
}

FormatReading ReadFormatPoints(const std::string& path, InputFormat& input, const FormatSettings& settings,
                               IMessageSink& sink)
{
    FormatReading reading;
    if (!input.bytes) input.bytes = ReadWholeFile(path, sink);
    if (!input.bytes) return reading;
    if (input.format.zipped) {
        // A KMZ is its KML document zipped: read the document inside as a KML file.
        KmzContent content = ExtractKmlFromKmz(*input.bytes, kMaxInputSize);
        if (!content.kml) {
            ShowAppMessage(sink, content.problem);
            return reading;
        }
        input.bytes = std::move(content.kml);
    }

    CXmlParser parser;
    FormatSettings withParser = settings;
    withParser.xml = &parser;
    if (withParser.reading.fileName.empty()) withParser.reading.fileName = SplitPath(path, kPlatformCodePage).baseName;
    const std::unique_ptr<IPointReader> reader = input.format.row->reader(withParser);
    PointList list;
    reading.failure = reader->Read(*input.bytes, list);
    if (!reading.failure) reading.list = std::move(list);
    return reading;
}

} // namespace tavrik
