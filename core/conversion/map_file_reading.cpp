#include "core/conversion/map_file_reading.h"

#include <memory>

#include "core/files/file_errors.h"
#include "platform/file.h"
#include "platform/path_split.h"
#include "platform/xml/xml_parser.h"
#include "platform/zip/kmz_archive.h"

namespace tavrik {

std::string InputTooLargeText(std::uint64_t length)
{
    return TooLargeMessage(std::to_string(length) + " バイト、上限 " + std::to_string(kMaxInputSize / (1024 * 1024)) + " MiB");
}

std::optional<std::string> ReadWholeFile(const std::string& path, IMessageSink& sink)
{
    CFile file;
    if (const FileCause cause = file.OpenForReading(path); cause != FileCause::none) {
        ShowAppMessage(sink, FileErrorMessage(cause));
        return std::nullopt;
    }
    if (!file.IsRegular()) {
        ShowAppMessage(sink, UnrecognisedFileText());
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

InputFormat FormatOfInput(const std::string& path)
{
    InputFormat input;
    input.format = FormatOfPath(path);
    if (input.format.row || !RowSharingExtension(SplitPath(path, kPlatformCodePage).extension)) return input;
    try {
        CFile file;
        if (file.OpenForReading(path) != FileCause::none || !file.IsRegular() || file.GetLength() > kMaxInputSize)
            return input;
        std::string content(static_cast<std::size_t>(file.GetLength()), '\0');
        if (!content.empty() && !file.ReadSteady(content.data(), content.size())) return input;
        input.format = FormatOfPath(path, content);
        if (input.format.row) input.bytes = std::move(content);
    } catch (const CFileException&) {
        input.format = {};
    }
    return input;
}

std::optional<PointList> ReadFormatPoints(const std::string& path, InputFormat& input, const FormatSettings& settings,
                                          IMessageSink& sink)
{
    if (!input.bytes) input.bytes = ReadWholeFile(path, sink);
    if (!input.bytes) return std::nullopt;
    if (input.format.zipped) {
        // A KMZ is its KML document zipped: read the document inside as a KML file.
        KmzContent content = ExtractKmlFromKmz(*input.bytes, kMaxInputSize);
        if (!content.kml) {
            ShowAppMessage(sink, content.problem);
            return std::nullopt;
        }
        input.bytes = std::move(content.kml);
    }

    CXmlParser parser;
    FormatSettings withParser = settings;
    withParser.xml = &parser;
    if (withParser.reading.fileName.empty()) withParser.reading.fileName = SplitPath(path, kPlatformCodePage).baseName;
    const std::unique_ptr<IPointReader> reader = input.format.row->reader(withParser);
    PointList list;
    if (const auto problem = reader->Read(*input.bytes, list)) {
        ShowAppMessage(sink, *problem);
        return std::nullopt;
    }
    return list;
}

} // namespace tavrik
