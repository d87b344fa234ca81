#pragma once

#include <ostream>
#include <string>
#include <utility>

#include "core/formats/point_reader.h"

namespace tavrik {

// How a test's failure shows a reader's refusal: its text, and its kind when it has one.
inline void PrintTo(const ReadFailure& failure, std::ostream* os)
{
    *os << '"' << failure.text << '"';
    if (failure.kind != ReadFailureKind::content)
        *os << " (kind " << static_cast<int>(failure.kind) << ", line " << failure.line << ")";
}

namespace testing {

// A refusal a front end adds its own way out to, as a reader gives it.
inline ReadFailure FailureOf(ReadFailureKind kind, std::string text, int line)
{
    ReadFailure failure(std::move(text));
    failure.kind = kind;
    failure.line = line;
    return failure;
}

} // namespace testing
} // namespace tavrik
