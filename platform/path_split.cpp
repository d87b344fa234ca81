#include "platform/path_split.h"

namespace tavrik {

namespace {

bool IsSeparator(unsigned char byte) { return byte == '\\' || byte == '/'; }

// The separator a joined directory gets when it lacks one.
char NativeSeparator(CodePage codePage) { return codePage == CodePage::Cp932 ? '\\' : '/'; }

// True when the last character of `text` (a double-byte character counting as one) is a
// separator. A lead byte with nothing after it is an ordinary last byte.
bool EndsInSeparator(std::string_view text, CodePage codePage)
{
    bool lastIsSeparator = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // With Cp932 the bytes 0x95 0x5C are one character, so the 0x5C is skipped and does not
        // count as '\'.
        if (IsLeadByte(byte, codePage) && i + 1 < text.size()) {
            ++i;
            lastIsSeparator = false;
        } else {
            lastIsSeparator = IsSeparator(byte);
        }
    }
    return lastIsSeparator;
}

} // namespace

bool IsCp932LeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

bool IsLeadByte(unsigned char byte, CodePage codePage)
{
    return codePage == CodePage::Cp932 && IsCp932LeadByte(byte);
}

PathParts SplitPath(std::string_view path, CodePage codePage)
{
    PathParts parts;
    std::size_t start = 0;
    // The directory scan starts after the colon: "C:a.txt" has drive "C:", an empty directory and
    // base name "a".
    if (path.size() >= 2 && path[1] == ':') {
        parts.drive = path.substr(0, 2);
        start = 2;
    }

    std::size_t directoryEnd = start; // just after the last separator
    std::size_t lastPeriod = std::string_view::npos;
    for (std::size_t i = start; i < path.size(); ++i) {
        const auto byte = static_cast<unsigned char>(path[i]);
        if (IsLeadByte(byte, codePage) && i + 1 < path.size()) {
            ++i; // the second byte is part of the character, whatever its code
        } else if (IsSeparator(byte)) {
            directoryEnd = i + 1;
        } else if (byte == '.') {
            lastPeriod = i;
        }
    }

    parts.directory = path.substr(start, directoryEnd - start);
    // A period before the last separator belongs to a folder: in "/a.b/c" it is at 2 and
    // directoryEnd is 5, so there is no extension. A name that starts with its only period, ".rc",
    // gives an empty base name and extension ".rc".
    if (lastPeriod != std::string_view::npos && lastPeriod >= directoryEnd) {
        parts.baseName = path.substr(directoryEnd, lastPeriod - directoryEnd);
        parts.extension = path.substr(lastPeriod);
    } else {
        parts.baseName = path.substr(directoryEnd);
    }
    return parts;
}

std::string MakePath(const PathParts& parts, CodePage codePage)
{
    std::string path;
    if (!parts.drive.empty()) {
        // Only the first byte is used, so "C" and "C:" both give "C:".
        path += parts.drive.front();
        path += ':';
    }
    // An empty directory gets no separator, which would turn a relative name into one at the root.
    if (!parts.directory.empty()) {
        path += parts.directory;
        if (!EndsInSeparator(parts.directory, codePage)) path += NativeSeparator(codePage);
    }
    path += parts.baseName;
    if (!parts.extension.empty()) {
        if (parts.extension.front() != '.') path += '.';
        path += parts.extension;
    }
    return path;
}

} // namespace tavrik
