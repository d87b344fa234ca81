// Arbitrary texts through the path helpers: splitting and joining in both code pages, and the
// shell's first token, extension test and derived output path.

#include <cstdint>
#include <string>
#include <string_view>

#include "app/path_helpers.h"
#include "fuzz/fuzz_check.h"
#include "platform/ascii_case.h"
#include "platform/path_split.h"

namespace tavrik::fuzz {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The ASCII letters of the text upper-cased, worked out here on its own terms.
std::string Upper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// True when the byte at `index` of `text` is the second byte of a double-byte character.
bool IsTrailByteAt(std::string_view text, std::size_t index, CodePage codePage)
{
    for (std::size_t k = 0; k < index; ++k) {
        if (IsLeadByte(static_cast<unsigned char>(text[k]), codePage) && k + 1 < text.size()) {
            if (++k == index) return true;
        }
    }
    return false;
}

// Separators and periods that count: those that are no second byte of a double-byte character.
bool HasCountingByte(std::string_view part, std::string_view whole, std::size_t offset, CodePage codePage,
                     bool (*matches)(char))
{
    for (std::size_t k = 0; k < part.size(); ++k)
        if (matches(part[k]) && !IsTrailByteAt(whole, offset + k, codePage)) return true;
    return false;
}

void CheckSplitAndJoin(std::string_view path, CodePage codePage)
{
    const PathParts parts = SplitPath(path, codePage);
    // The parts cut the path without losing or adding a byte, and joining them gives it back.
    FUZZ_CHECK(parts.drive + parts.directory + parts.baseName + parts.extension == path);
    FUZZ_CHECK(MakePath(parts, codePage) == path);

    FUZZ_CHECK(parts.drive.empty() || (parts.drive.size() == 2 && parts.drive[1] == ':'));
    const std::size_t nameStart = parts.drive.size() + parts.directory.size();
    if (!parts.directory.empty())
        FUZZ_CHECK(IsSeparator(parts.directory.back()) && !IsTrailByteAt(path, nameStart - 1, codePage));
    // No separator that counts after the directory; the extension runs from the last counting
    // period, so it holds no other, and without an extension the base name holds none.
    const auto isPeriod = [](char c) { return c == '.'; };
    const std::string name = parts.baseName + parts.extension;
    FUZZ_CHECK(!HasCountingByte(name, path, nameStart, codePage, IsSeparator));
    if (parts.extension.empty()) {
        FUZZ_CHECK(!HasCountingByte(parts.baseName, path, nameStart, codePage, isPeriod));
    } else {
        FUZZ_CHECK(parts.extension.front() == '.');
        const std::size_t extensionStart = nameStart + parts.baseName.size();
        FUZZ_CHECK(!HasCountingByte(std::string_view(parts.extension).substr(1), path, extensionStart + 1, codePage, isPeriod));
    }

    // Splitting a joined path gives the same parts again.
    const PathParts again = SplitPath(MakePath(parts, codePage), codePage);
    FUZZ_CHECK(again.drive == parts.drive && again.directory == parts.directory && again.baseName == parts.baseName
               && again.extension == parts.extension);
}

void CheckJoinOfArbitraryParts(std::string_view text, CodePage codePage)
{
    // Four parts cut from the text at its first three 0 bytes, whatever they hold.
    PathParts parts;
    std::string* fields[] = {&parts.drive, &parts.directory, &parts.baseName, &parts.extension};
    std::size_t field = 0;
    for (char c : text) {
        if (c == '\0' && field < 3) ++field;
        else fields[field]->push_back(c);
    }
    const std::string joined = MakePath(parts, codePage);
    // Every part but the drive (a letter and a colon) comes through whole, in order, with at
    // most a separator after the directory and a period before the extension put in.
    const std::size_t given = parts.directory.size() + parts.baseName.size() + parts.extension.size();
    const std::size_t drive = parts.drive.empty() ? 0 : 2;
    FUZZ_CHECK(joined.size() >= drive + given && joined.size() <= drive + given + 2);
    FUZZ_CHECK(joined.compare(drive, parts.directory.size(), parts.directory) == 0);
    FUZZ_CHECK(joined.ends_with(parts.extension));
    const std::size_t baseEnd = joined.size() - parts.extension.size()
                                - (!parts.extension.empty() && parts.extension.front() != '.' ? 1 : 0);
    FUZZ_CHECK(baseEnd >= parts.baseName.size());
    FUZZ_CHECK(joined.compare(baseEnd - parts.baseName.size(), parts.baseName.size(), parts.baseName) == 0);
}

void CheckFirstToken(std::string_view text)
{
    constexpr std::string_view delimiters = "\",\t\n";
    const std::string token = FirstToken(text);
    const std::size_t start = text.find_first_not_of(delimiters);
    if (start == std::string_view::npos) {
        FUZZ_CHECK(token.empty());
        return;
    }
    // The token is the run of non-delimiters at the first one, taken whole.
    FUZZ_CHECK(!token.empty());
    FUZZ_CHECK(text.compare(start, token.size(), token) == 0);
    FUZZ_CHECK(token.find_first_of(delimiters) == std::string::npos);
    const std::size_t end = start + token.size();
    FUZZ_CHECK(end == text.size() || delimiters.find(text[end]) != std::string_view::npos);
    FUZZ_CHECK(FirstToken(token) == token);
}

// True when the text ends in a lead byte without its second byte: not a whole character.
bool EndsInLoneLeadByte(std::string_view text, CodePage codePage)
{
    std::size_t k = 0;
    while (k < text.size()) {
        if (IsLeadByte(static_cast<unsigned char>(text[k]), codePage)) {
            if (k + 1 == text.size()) return true;
            k += 2;
        } else {
            ++k;
        }
    }
    return false;
}

void CheckDerivedPaths(std::string_view input, CodePage codePage)
{
    const DerivedPaths derived = DeriveOutputPath(input, codePage);
    const PathParts in = SplitPath(input, codePage);
    // A base name ending in half a code-page-932 character takes the period of ".PNT" as its
    // second byte: such a name is no text in that code page, and UTF-8 has no such bytes.
    if (EndsInLoneLeadByte(in.drive + in.directory + in.baseName, codePage)) return;
    const PathParts out = SplitPath(derived.outputPath, codePage);
    // Same drive, folder and base name; the extension ".PNT", which the Convert command accepts.
    FUZZ_CHECK(out.drive == in.drive && out.directory == in.directory && out.baseName == in.baseName);
    FUZZ_CHECK(out.extension == ".PNT");
    FUZZ_CHECK(HasExtension(derived.outputPath, ".pnt", codePage));
    FUZZ_CHECK(derived.folder == in.drive + in.directory);
    FUZZ_CHECK(derived.folder == FolderOf(input, codePage));
    FUZZ_CHECK(derived.outputPath.starts_with(derived.folder));
    // Deriving again from the output changes nothing.
    const DerivedPaths again = DeriveOutputPath(derived.outputPath, codePage);
    FUZZ_CHECK(again.outputPath == derived.outputPath && again.folder == derived.folder);

    // The extension test agrees with the split, in any letter case.
    FUZZ_CHECK(HasExtension(input, in.extension, codePage));
    FUZZ_CHECK(HasExtension(input, Upper(in.extension), codePage));
    FUZZ_CHECK(HasExtension(input, AsciiLower(in.extension), codePage));
    FUZZ_CHECK(HasExtension(input, ".MEM", codePage) == (Upper(in.extension) == ".MEM"));
}

void CheckLower(std::string_view text)
{
    const std::string lower = AsciiLower(text);
    FUZZ_CHECK(lower.size() == text.size());
    FUZZ_CHECK(AsciiLower(lower) == lower);
    FUZZ_CHECK(SameIgnoringAsciiCase(lower, text) && SameIgnoringAsciiCase(Upper(text), text));
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        FUZZ_CHECK(lower[k] == (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c));
    }
}

} // namespace
} // namespace tavrik::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tavrik;
    using namespace tavrik::fuzz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const CodePage codePage : {CodePage::Utf8, CodePage::Cp932}) {
        CheckSplitAndJoin(text, codePage);
        CheckJoinOfArbitraryParts(text, codePage);
        CheckDerivedPaths(text, codePage);
        CheckDerivedPaths(FirstToken(text), codePage);
    }
    CheckFirstToken(text);
    CheckLower(text);
    return 0;
}
