#pragma once

#include <array>
#include <string_view>

#include "platform/ascii_case.h"

namespace tavrik {

// The properties and columns a point's name is taken from, in order of preference: the first
// that is there and not empty wins. English of web maps and GIS tools, Japanese of open-data
// tables of facilities, places, sights and shelters.
inline constexpr std::array<std::string_view, 11> kNameFields = {
    "name", "title", "名称", "施設・場所名", "施設名", "場所名", "地点名", "名前", "観光スポット名称", "施設名等", "避難所名",
};

// Beyond the list, open data names its points in columns of one family: a word of the table's
// own followed by 名称 or 名 (公園名称, 店舗名, 停留所名). Those are names too, after the list and
// in the order of the columns, unless the word says where the point lies, who runs it or what
// kind it is: a key that ends in one of these words and then 名称 or 名 (市区町村名, 都道府県名称,
// 管理者名, 種別名) names no point.
inline constexpr std::array<std::string_view, 2> kNameFieldEndings = {"名称", "名"};
inline constexpr std::array<std::string_view, 23> kNotNameFieldWords = {
    "都道府県", "市区町村", "町村", "自治体", "団体", "区", "町", "丁", "丁目", "字", "所在地", "路線",
    "系統", "種別", "分類", "区分", "種類", "カテゴリ", "カテゴリー", "者", "氏", "課", "ファイル",
};

// The key without the blanks around it (spaces and tabs).
constexpr std::string_view WithoutKeyBlanks(std::string_view key)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!key.empty() && blank(key.front())) key.remove_prefix(1);
    while (!key.empty() && blank(key.back())) key.remove_suffix(1);
    return key;
}

// True when a property's or a column's key is this field, given in lower case: blanks around
// the key and the letter case of ASCII letters aside ("Name", " TITLE " are "name", "title").
constexpr bool IsFieldKey(std::string_view key, std::string_view field)
{
    return SameIgnoringAsciiCase(WithoutKeyBlanks(key), field);
}

// True when the key, blanks around it aside, is of the family of name fields: a word of its
// own before one of kNameFieldEndings, the word ending in none of kNotNameFieldWords.
constexpr bool IsNameFamilyKey(std::string_view key)
{
    key = WithoutKeyBlanks(key);
    for (const std::string_view ending : kNameFieldEndings) {
        if (!key.ends_with(ending) || key.size() == ending.size()) continue;
        const std::string_view word = key.substr(0, key.size() - ending.size());
        for (const std::string_view notName : kNotNameFieldWords)
            if (word.ends_with(notName)) return false;
        return true;
    }
    return false;
}

} // namespace tavrik
