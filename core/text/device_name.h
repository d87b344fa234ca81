#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavrik {

// A point name as the device holds it: the two-byte units of a point record's name field (FF c
// for the ASCII character c, otherwise a JIS X 0208 pair), at most this many of them.
inline constexpr std::size_t kNameFieldUnits = 20;

// What a name shows as 〓 (JIS X 0208 22 2E): one character, or one picture of several code
// points (a flag, emoji joined by U+200D, an emoji with its skin tone or its tags).
struct ReplacedCharacter {
    std::size_t offset = 0;            // of its first byte in the name given
    std::string text;                  // UTF-8, without the selectors and joiners dropped
    std::vector<char32_t> codePoints;  // U+FFFD for a byte that is not a character
};

struct DeviceName {
    std::string units;                       // at most 2 * the units asked for, no terminating 0
    std::vector<ReplacedCharacter> replaced; // in the units kept, in order
    bool cut = false;                        // characters were left out at the end to fit
    std::size_t keptBytes = 0;               // of the name given, the part the units come from
                                             // (a map file's name: the blanks at its end aside)
};

// A name of a map file (UTF-8) as the device will hold it:
// - U+00A0 (no-break space) is a space; the variation selectors and U+200D (zero-width joiner)
//   are dropped;
// - blanks (ASCII white space, U+3000) at both ends are trimmed;
// - code page 932's NEC special characters and IBM extensions, which JIS X 0208 lacks, are
//   spelled in JIS X 0208 and ASCII (① -> (1), Ⅱ -> II, ㈱ -> (株), № -> No., ㍉ -> ミリ);
// - half-width katakana become full-width, with their voiced marks (ｶﾞ -> ガ);
// - what the device cannot show becomes 〓: characters without a JIS X 0208 code, bytes that
//   are not UTF-8, and what steers or hides (IsHiddenCharacter); one 〓 for a picture of
//   several code points;
// - a name over `maxUnits` units is cut after the last character that fits whole (a spelling
//   is never split), and blanks left at its end are trimmed.
DeviceName Utf8NameOnDevice(std::string_view utf8, std::size_t maxUnits = kNameFieldUnits);

// True when Utf8NameOnDevice gives no units for the name: every character of it a blank, a
// no-break space, a variation selector or a zero-width joiner (or none at all). Reads the name
// once and makes nothing.
bool Utf8NameIsBlankOnDevice(std::string_view utf8);

// The code page 932 text Utf8NameOnDevice writes its units from, before the cut (〓 as 81 AC):
// a memory point file's name made from text as the device would hold it.
std::string Utf8NameToCp932(std::string_view utf8);

// A memory point file's name (code page 932, as CMemPointFile::GetNameText gives it) as the
// device will hold it: EncodeNameJis byte for byte, blanks and all, except that
// - a C0 control or DEL becomes 〓 (ReplaceHiddenUnits);
// - an NEC special character or IBM extension is written as the JIS X 0208 character it is a
//   copy of, spelled as a map file's name spells it, or else made 〓;
// - a name over `maxUnits` units after those spellings is cut after the last character that
//   fits whole.
DeviceName Cp932NameOnDevice(std::string_view cp932, std::size_t maxUnits = kNameFieldUnits);

// True for a two-byte code of code page 932's NEC special characters or IBM extensions that
// holds a character: never written as its own unit, which lies outside JIS X 0208.
bool IsNecOrIbmCharacter(std::uint8_t lead, std::uint8_t trail);

} // namespace tavrik
