#include "app/map_files.h"

#include "core/conversion/map_file_reading.h"
#include "core/formats/format_table.h"
#include "platform/file.h"

namespace tavrik {

namespace {

// Takes the messages of a test that only asks whether a file is of a map format.
class CSilentSink final : public IMessageSink {
public:
    void ShowMessage(const std::string&, const std::string&, MessageIcon) override {}
    std::string ApplicationName() const override { return {}; }
};

} // namespace

bool IsMapFile(const std::string& path)
{
    CSilentSink sink;
    try {
        const InputFormat input = FormatOfInput(path, sink);
        return !input.failed && input.format.row && input.format.row->needsDatum && input.format.row->reader;
    } catch (const CFileException&) {
        return false; // a file that cannot be read is no map file the dialog could show
    }
}

std::string MapFilesFilter()
{
    std::string patterns;
    const auto add = [&](std::span<const std::string_view> extensions) {
        for (const std::string_view extension : extensions)
            patterns += (patterns.empty() ? "*" : ";*") + std::string(extension);
    };
    for (const FormatRow& row : FormatTable()) {
        if (!row.needsDatum || !row.reader) continue;
        add(row.extensions);
        add(row.zippedExtensions);
        add(row.sharedExtensions);
    }
    return "地図ファイル (" + patterns + ")|" + patterns + "|すべてのファイル (*.*)|*.*||";
}

} // namespace tavrik
