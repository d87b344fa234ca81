#pragma once

#include <array>
#include <string_view>

#include "platform/ascii_case.h"

namespace tavrik {

// The properties and columns a point's name is taken from, in order of preference: the first
// that is there and not empty wins. English of web maps and GIS tools, Japanese of open-data
// tables of facilities and places.
inline constexpr std::array<std::string_view, 8> kNameFields = {
    "name", "title", "名称", "施設・場所名", "施設名", "場所名", "地点名", "名前",
};

// True when a property's or a column's key is this field, given in lower case: blanks around
// the key and the letter case of ASCII letters aside ("Name", " TITLE " are "name", "title").
constexpr bool IsFieldKey(std::string_view key, std::string_view field)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!key.empty() && blank(key.front())) key.remove_prefix(1);
    while (!key.empty() && blank(key.back())) key.remove_suffix(1);
    return SameIgnoringAsciiCase(key, field);
}

} // namespace tavrik
