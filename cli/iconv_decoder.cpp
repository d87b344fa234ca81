/*
 * Wraps one iconv descriptor, opened in the constructor and closed in the destructor. Both public
 * decoders run through DecodePrefix, which appends what decodes and returns the number of bytes
 * taken. DecodeAll demands all of them, while DecodeShowingInvalid resumes after each bad byte.
 */
#include "cli/iconv_decoder.h"

#include <cerrno>

#include "cli/text_escape.h"

namespace tavrik::cli {

namespace {

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

} // namespace

CIconvDecoder::CIconvDecoder(const char* fromCode) : descriptor(::iconv_open("UTF-8", fromCode)) {}

CIconvDecoder::~CIconvDecoder()
{
    if (descriptor != kNoDescriptor) ::iconv_close(descriptor);
}

std::size_t CIconvDecoder::DecodePrefix(std::string_view bytes, std::string& decoded)
{
    if (descriptor == kNoDescriptor) return 0; // nothing decodes without the converter
    ::iconv(descriptor, nullptr, nullptr, nullptr, nullptr); // back to the initial state
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t result = ::iconv(descriptor, &in, &inLeft, &out, &outLeft);
        // Saved at once, since the append below may allocate and change errno.
        const int error = errno;
        decoded.append(buffer, static_cast<std::size_t>(out - buffer));
        if (result != static_cast<std::size_t>(-1)) break;
        // E2BIG only means that the 256-byte buffer is full; the loop goes on from the already
        // advanced in and inLeft.
        if (error != E2BIG) break; // EILSEQ or EINVAL: stop at the byte that does not decode
    }
    return input.size() - inLeft;
}

std::optional<std::string> CIconvDecoder::DecodeAll(std::string_view bytes)
{
    std::string decoded;
    // Empty input gives an empty string even without a converter, as 0 bytes taken equals size 0.
    if (DecodePrefix(bytes, decoded) != bytes.size()) return std::nullopt;
    return decoded;
}

std::string CIconvDecoder::DecodeShowingInvalid(std::string_view bytes)
{
    std::string decoded;
    while (!bytes.empty()) {
        bytes.remove_prefix(DecodePrefix(bytes, decoded));
        if (bytes.empty()) break;
        decoded += HexByteText(static_cast<unsigned char>(bytes.front()));
        bytes.remove_prefix(1);
    }
    return decoded;
}

} // namespace tavrik::cli
