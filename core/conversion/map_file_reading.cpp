/*
 * Settles which format an input file is in, then turns its bytes into points. The extension
 * decides first, and the content is consulted only where the extension is not enough. Bytes read
 * for that test travel in InputFormat, so ReadFormatPoints parses the very content that was tested
 * and does not open the file again. Testing a format shows no message, while the reading proper
 * reports its failures to the sink.
 */
#include "core/conversion/map_file_reading.h"

#include <memory>

#include "core/files/file_errors.h"
#include "core/files/steady_file.h"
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
    // The limit is a whole number of MiB by integer division: 67108864 / 1048576 gives 64.
    return TooLargeMessage(std::to_string(length) + " バイト、上限 " + std::to_string(kMaxInputSize / (1024 * 1024)) + " MiB");
}

} // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, IMessageSink& sink)
{
    SteadyFileRead read = ReadSteadyFile(path, {0, kMaxInputSize});
    switch (read.outcome) {
    case SteadyFileRead::Outcome::read: return std::move(read.bytes);
    case SteadyFileRead::Outcome::notOpened: ShowFileError(sink, read.cause); break;
    case SteadyFileRead::Outcome::folder: ShowAppMessage(sink, FolderText()); break;
    case SteadyFileRead::Outcome::notRegular: ShowAppMessage(sink, UnrecognisedFileText()); break;
    case SteadyFileRead::Outcome::lengthRefused: ShowAppMessage(sink, InputTooLargeText(read.length)); break;
    case SteadyFileRead::Outcome::keptChanging: ShowInputKeptChangingError(sink, path); break;
    }
    return std::nullopt;
}

namespace {

// The content of a regular file under the size cap, to test its format; nothing, and nothing
// shown, when it cannot be read so.
std::optional<std::string> ContentToTest(const std::string& path)
{
    // A CFileException counts here as "cannot be tested", whereas ReadWholeFile lets it through to
    // its caller.
    try {
        SteadyFileRead read = ReadSteadyFile(path, {0, kMaxInputSize});
        if (read.outcome != SteadyFileRead::Outcome::read) return std::nullopt;
        return std::move(read.bytes);
    } catch (const CFileException&) {
        return std::nullopt;
    }
}

} // namespace

InputFormat FormatOfInput(const std::string& path)
{
    InputFormat input;
    input.format = FormatOfPath(path);
    // The file is opened only when its extension gave no row and is a shared one.
    if (input.format.row || !RowSharingExtension(SplitPath(path, kPlatformCodePage).extension)) return input;
    std::optional<std::string> content = ContentToTest(path);
    if (!content) return input;
    input.format = FormatOfPath(path, *content);
    if (input.format.row) {
        input.bytes = std::move(content);
    } else {
        input.mismatch = SharedExtensionMismatch(SplitPath(path, kPlatformCodePage).extension, *content);
    }
    return input;
}

InputFormat MapFormatOfInput(const std::string& path)
{
    InputFormat input = FormatOfInput(path);
    if (!input.format.row || input.format.row->format != PointFormat::pnt) return input;
    std::optional<std::string> content = ContentToTest(path);
    // The point data test comes first, so content that passes it is never tried as a map. The
    // bytes are dropped on this path, and ReadFormatPoints reads the file itself.
    if (!content || LooksLikePointData(*content)) return input;
    if (const FormatMatch byContent = FormatOfMapContent(*content); byContent.row) {
        input.format = byContent;
        input.bytes = std::move(content);
    }
    return input;
}

// Needs `input.format.row` set, as it is dereferenced unchecked. A zipped input serves one call
// only: its bytes become the inner KML while `zipped` stays true.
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

    // Declared before the reader, which gets its address through the settings, so that it is
    // destroyed after it.
    CXmlParser parser;
    FormatSettings withParser = settings;
    withParser.xml = &parser;
    if (withParser.reading.fileName.empty()) withParser.reading.fileName = SplitPath(path, kPlatformCodePage).baseName;
    const std::unique_ptr<IPointReader> reader = input.format.row->reader(withParser);
    PointList list;
    reading.failure = reader->Read(*input.bytes, list);
    // Points added to `list` before the failure are dropped with it.
    if (reading.failure) return reading;
    FinishKeeping(list, settings.reading.keeping);
    reading.list = std::move(list);
    return reading;
}

} // namespace tavrik
