#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tavrik {

// The form of the temporary a safe replacement writes beside its target, on every system:
// ".<name>.tavrik-XXXXXXXXXXXX.tmp": a marker of ours and twelve letters or digits, a name
// nobody would choose for a file of their own. The target's name is
// cut to kMaxTempStem units (bytes of UTF-8, or UTF-16 units on Windows), never inside a
// character, so that the whole stays within the 255 units a file name may have.
inline constexpr std::string_view kTempMarker = "tavrik-";
inline constexpr std::size_t kTempTagLength = 12;
inline constexpr std::string_view kTempTagAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
inline constexpr std::string_view kTempSuffix = ".tmp";
inline constexpr std::size_t kMaxTempStem = 200;

// The names a temporary of one target takes first. Derived from the target's name, they can be
// looked up one by one: finding what a killed writer left costs the same in any folder.
// Writers of one new target at the same time each take a slot of their own; past the slots a
// writer takes random tags, which no sweep finds.
inline constexpr int kTemporarySlots = 16;

// The most a temporary of ours holds: the cap on any input, so that no output drawn from one
// input comes near it. A larger file of the form is not ours.
inline constexpr std::uint64_t kMaxTemporaryBytes = 64ull * 1024 * 1024;

// A slot's tag is drawn from an FNV-1a hash of the target's stem and the slot number: start
// from kSlotHashStart, take each value in with SlotHashStep, then SlotTagBytes.
inline constexpr std::uint64_t kSlotHashStart = 0xCBF29CE484222325ULL;
constexpr std::uint64_t SlotHashStep(std::uint64_t hash, std::uint64_t value) { return (hash ^ value) * 0x100000001B3ULL; }

// The tag's bytes, a splitmix64 stream from the hash; each picks a letter of kTempTagAlphabet.
constexpr std::array<unsigned char, kTempTagLength> SlotTagBytes(std::uint64_t hash)
{
    std::array<unsigned char, kTempTagLength> bytes{};
    for (unsigned char& byte : bytes) {
        hash += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = hash;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        byte = static_cast<unsigned char>((z ^ (z >> 31)) >> 56);
    }
    return bytes;
}

} // namespace tavrik
