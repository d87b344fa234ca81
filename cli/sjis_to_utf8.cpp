/*
 * Decodes code page 932 text through an iconv decoder made for each call.
 */
#include "cli/sjis_to_utf8.h"

#include "cli/iconv_decoder.h"

namespace tavrik::cli {

std::string SjisToUtf8(std::string_view cp932Text)
{
    CIconvDecoder decoder("CP932");
    return decoder.DecodeShowingInvalid(cp932Text);
}

} // namespace tavrik::cli
