/*
 * Cuts a filter text into entries by taking fields off the front of a shrinking view; text is
 * copied only into the entries.
 */
#include "platform/window/file_dialog_options.h"

namespace tavrik {

namespace {

// The text up to the next `separator`, taken off the front of `text`.
std::string_view TakeUpTo(std::string_view& text, char separator)
{
    std::size_t end = text.find(separator);
    std::string_view part = text.substr(0, end);
    // With no separator left the view becomes empty, which ends the caller's loops.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return part;
}

} // namespace

std::vector<FileFilterEntry> ParseFileFilter(std::string_view filter)
{
    std::vector<FileFilterEntry> entries;
    while (!filter.empty()) {
        std::string_view description = TakeUpTo(filter, '|');
        std::string_view patterns = TakeUpTo(filter, '|');
        // The closing second '|' reads as an empty description: "A|*.a||" gives one entry and
        // stops here.
        if (description.empty() || patterns.empty()) break;
        FileFilterEntry entry{std::string(description), {}};
        while (!patterns.empty()) {
            std::string_view pattern = TakeUpTo(patterns, ';');
            if (!pattern.empty()) entry.patterns.emplace_back(pattern);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace tavrik
