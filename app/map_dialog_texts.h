#pragma once

#include <cstddef>
#include <string>

#include "core/conversion/map_conversion.h"
#include "core/formats/point_reader.h"

namespace tavrik {

// The core's reasons in the map dialog's words: the text, and the control that would help,
// named as the dialog shows it (「全体から均等に選ぶ」); never a command-line option.

// The label of a control of the map dialog, as its template has it, without its mnemonic:
// "全体から均等に選ぶ" for "全体から均等に選ぶ(&E)".
std::string MapControlLabel(int controlId);

// An icon typed outside the numbers a record holds: "アイコンの番号は 1〜180 で入力してください".
std::string IconRangeText();

// Asked before the dialog closes without converting the points read:
// "変換していない地点が 12 個あります。閉じてもよろしいですか?".
std::string DiscardPointsText(std::size_t count);

// A reader's refusal of a map file's content.
std::string ReadFailureText(const ReadFailure& failure);

// A reader's warning about a map file, for its row of notes.
std::string ReadWarningText(const PointFileProblem& warning);

// Why nothing can be written, and the control that lets it through where there is one.
std::string RefusalText(const ConversionRefusalReason& reason);

// Why a point is not written, for its row; empty for a point that is.
std::string LeftOutText(LeftOutReason reason);

} // namespace tavrik
