#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrik {

// What an open or save file dialog is asked to do.
struct FileDialogOptions {
    bool openMode = true;          // true: pick a file to open; false: "save as"
    std::string title;
    // Pairs of description and pattern, each ended by '|', the whole ended by a second '|':
    // "入力 ファイル (*.mem)|*.mem|すべてのファイル (*.*)|*.*||". Several patterns of one
    // entry are separated by ';'. Patterns match extensions in any letter case.
    std::string filter;
    std::string defaultExtension;  // without period; appended to a typed name that has none
    std::string initialFileName;
    std::string initialFolder;     // empty: the system's default folder
    bool hideReadOnly = false;
    bool overwritePrompt = false;  // save mode: asks before an existing file is chosen
    bool pathMustExist = false;    // the chosen file's folder must exist
    bool fileMustExist = false;    // the chosen file itself must exist
};

struct FileFilterEntry {
    std::string description;
    std::vector<std::string> patterns; // "*.mem", "*.*"
};

// A saved file's path with its extension in the letters of `defaultExtension` when the two
// differ only in their case, so that a name typed as "x.pnt", or typed as "x" and given the
// extension by the dialog in small letters (as Wine's does), is saved as "x.PNT" on every
// backend. A folder's extension is no extension of the file.
std::string WithDefaultExtensionLetters(std::string path, std::string_view defaultExtension);

// The entries of a filter text in order; an empty description or pattern ends the list.
std::vector<FileFilterEntry> ParseFileFilter(std::string_view filter);

} // namespace tavrik
