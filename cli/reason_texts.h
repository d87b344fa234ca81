#pragma once

#include <string>

#include "core/conversion/map_conversion.h"
#include "core/formats/point_reader.h"

namespace tavrik::cli {

// The core's reasons in the command line's words: the text, and the option that would help.

// A reader's refusal: " (--encoding で指定できます)" after bytes of no known encoding, the
// --name-field that names no column.
std::string ReadFailureText(const ReadFailure& failure);

// A reader's warning: the table without a column of names, after which " (名前にする列を選ぶには
// --name-field)".
std::string ReadWarningText(const PointFileProblem& warning);

// A conversion's refusal, the option that would let it through after it:
// "... の外です (機器に入る地点だけを書き込むには --skip-outside)".
std::string RefusalText(const ConversionRefusalReason& reason);

// The repeats --drop-duplicates left out: "重複する 12 地点を除きました (同じ名前で 30 m 以内):
// 「A」、「B」、「C」 ほか".
std::string RepeatsText(const SelectionSummary& summary);

// The outcome of --near: "250 地点を書き込みました (近い順、20 km 以内、最も遠い地点 3.2 km、
// ほかの 625 地点は書き込みません)".
std::string NearOrderText(const SelectionSummary& summary, std::size_t written, const ConversionOptions& options);

} // namespace tavrik::cli
