#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tavrik {

// The tuples of a KML <coordinates> text, "lon,lat[,alt]" separated by blanks, read piece by
// piece as the parser gives the text, so that a line of millions of tuples is never held whole.
// Some writers put blanks around the commas ("141.33, 42.77"): a tuple is what lies between
// blanks once those are taken out.
class CCoordinateTuples {
public:
    // The parts of a tuple between its commas: the first two (the longitude and the latitude,
    // each of at most kPartLimit bytes) and their count.
    struct Tuple {
        std::array<std::string, 2> parts;
        std::size_t count = 0;
        // As the tuple reads without its blanks, its first two parts: "141.33,42.77".
        std::string Text() const;
    };
    static constexpr std::size_t kPartLimit = 256; // far beyond any number of degrees

    // Reads a piece of the text, giving `take` each tuple it completes.
    template <typename Take>
    void Read(std::string_view piece, Take take)
    {
        for (const char c : piece) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                if (state == State::part) state = State::afterPart;
            } else if (c == ',') {
                if (state == State::between) Begin();
                ++tuple.count; // the part before it, empty or not
                state = State::afterComma;
            } else {
                if (state == State::afterPart) {
                    take(End());
                    Begin();
                } else if (state == State::between) {
                    Begin();
                }
                if (tuple.count < tuple.parts.size() && tuple.parts[tuple.count].size() < kPartLimit)
                    tuple.parts[tuple.count] += c;
                state = State::part;
            }
        }
    }

    // The end of the text: gives `take` the last tuple, and is ready for another text.
    template <typename Take>
    void Finish(Take take)
    {
        if (state != State::between) take(End());
        state = State::between;
    }

    // Ready for another text, what was read of this one dropped.
    void Reset() { state = State::between; }

private:
    void Begin()
    {
        tuple.parts[0].clear();
        tuple.parts[1].clear();
        tuple.count = 0;
    }

    const Tuple& End()
    {
        ++tuple.count; // its last part, empty after a comma
        return tuple;
    }

    // Where the text is: between tuples, in a part, in the blanks after one, or after a comma.
    enum class State { between, part, afterPart, afterComma };
    State state = State::between;
    Tuple tuple;
};

} // namespace tavrik
