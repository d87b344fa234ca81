/*
 * Reduces the text of a command line or a drop to one input path, and takes from a path its
 * folder, output name or extension. InputPathOfCommandLine passes on to InputPathOf, which falls
 * back on FirstToken; the others cut the path with SplitPath under the caller's code page.
 */
#include "app/path_helpers.h"

#include "core/formats/format_table.h"
#include "platform/file.h"

namespace tavrik {

namespace {

// All below 0x40, so never the second byte of a code-page-932 character.
constexpr std::string_view kTokenDelimiters = "\",\t\n";

} // namespace

std::string FirstToken(std::string_view text)
{
    const std::size_t start = text.find_first_not_of(kTokenDelimiters);
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find_first_of(kTokenDelimiters, start);
    // With a quote mark at 0 and 9, start is 1 and 8 bytes are taken; without a closing delimiter
    // the rest is.
    return std::string(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string InputPathOf(const std::string& text)
{
    std::string token = FirstToken(text);
    // The file is looked for only when cutting changed the text; otherwise both answers are equal.
    if (token != text && NamesExistingFile(text)) return text;
    return token;
}

std::string InputPathOfCommandLine(const CWinApp& app)
{
    return app.CommandLineIsOneFile() ? app.CommandLine() : InputPathOf(app.CommandLine());
}

bool HasExtension(std::string_view path, std::string_view extension, CodePage codePage)
{
    return SameIgnoringAsciiCase(SplitPath(path, codePage).extension, extension);
}

DerivedPaths DeriveOutputPath(std::string_view inputPath, CodePage codePage)
{
    const PathParts parts = SplitPath(inputPath, codePage);
    return {MakePath({parts.drive, parts.directory, parts.baseName, std::string(MainExtension(PointFormat::pnt))}, codePage),
            MakePath({parts.drive, parts.directory, {}, {}}, codePage)};
}

std::string FolderOf(std::string_view path, CodePage codePage)
{
    const PathParts parts = SplitPath(path, codePage);
    return MakePath({parts.drive, parts.directory, {}, {}}, codePage);
}

} // namespace tavrik
