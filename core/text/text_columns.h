#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrik {

// Text laid out for a terminal: its width in columns and lines broken to fit.

// The columns a UTF-8 text takes on a terminal: two for an East Asian wide or full-width
// character (kana, kanji, full-width forms, the CJK symbols), none for a combining mark, one
// for any other character, the ambiguous ones included (±, °), and for a byte that is not UTF-8.
int DisplayWidth(std::string_view text);

// True for an East Asian wide or full-width character.
bool IsWideCharacter(char32_t c);

// True when a line of text may break between these two characters, neither a space: between
// two Japanese characters, except before the ones a line may not start with (、。」ー and small
// kana) and after those it may not end with (「（); and after 、 and 。 before anything else.
bool MayBreakBetween(char32_t before, char32_t after);

// A piece of text kept whole on a line; `spaced` when a space parts it from the piece before
// (the space is dropped where the line breaks).
struct TextPiece {
    std::string text;
    bool spaced = false;
};

// The pieces of a text, split where a line may break: at each space, and where MayBreakBetween.
std::vector<TextPiece> BreakablePieces(std::string_view text);

// The pieces laid out in lines of at most `firstWidth` columns for the first line and
// `otherWidth` for the others, each line holding as many as fit. A piece wider than its line
// gets a line of its own.
std::vector<std::string> FillLines(const std::vector<TextPiece>& pieces, int firstWidth, int otherWidth);

// A text in lines of `width` columns, each after `indent`, the first after `firstIndent`
// (each of them counted in the width); "\n" in the text starts a new line. Every line ends in "\n".
std::string WrapText(std::string_view text, int width, std::string_view firstIndent, std::string_view indent);

} // namespace tavrik
