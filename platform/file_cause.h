#pragma once

#include <string>

namespace tavrik {

// Why a file operation failed; the numbers are those the file formats' tools have always used.
enum class FileCause {
    none = 0,
    generic = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14,
    // Names Windows reserves, refused before anything is opened.
    reservedDeviceName = 15, // CON, PRN, AUX, NUL, COM1-9, LPT1-9, with any extension
    colonInName = 16,        // a colon anywhere but after the drive letter: an alternate data stream
    reservedCharacter = 17,  // < > " | ? *
    trailingDotOrSpace = 18, // a name ending in "." or " ", which Windows strips
    // A name with * or ? on Windows, where no file can have one: a pattern that matched no file.
    noMatchingFile = 19,
};

// Raised when reading or writing fails after a successful open. Open failures are not
// exceptions: they come back as a FileCause.
class CFileException {
public:
    CFileException(FileCause cause, std::string path, int osError)
        : cause(cause), path(std::move(path)), osError(osError) {}

    FileCause cause;
    std::string path;
    int osError; // errno, 0 when none applies (a short read, say)

    // The report at a handler boundary, in the user's language, naming the file and the cause:
    // "ファイル <path> の読み書きに失敗しました（<cause>）".
    std::string Describe() const;
};

} // namespace tavrik
