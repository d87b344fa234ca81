/*
 * Runs CommandLineTail over a table of whole command lines and compares what is left after the
 * program name. The tail has to come back unchanged, with its own quote marks and trailing blanks.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/wide_text.h"
#include "platform/win32/window/command_line_tail.h"

namespace tavrik::win32 {
namespace {

TEST(CommandLineTailTest, SkipsTheProgramNameQuotedOrNotAndTheBlanksAfterIt)
{
    struct Case {
        const wchar_t* commandLine;
        const wchar_t* tail;
    };
    // An opening quote mark that is never closed makes the whole line the program name, so the
    // tail is empty.
    const Case cases[] = {
        {L"tavrik.exe", L""},
        {L"\"C:\\Program Files\\Tavrik\\tavrik.exe\"", L""},
        {L"tavrik.exe C:\\data\\route.mem", L"C:\\data\\route.mem"},
        {L"\"C:\\Program Files\\Tavrik\\tavrik.exe\"  \t\"C:\\data\\route.mem\"", L"\"C:\\data\\route.mem\""},
        // The program name ends at its closing quote mark even with no blank after it.
        {L"\"C:\\Tavrik\\tavrik.exe\"C:\\a.mem", L"C:\\a.mem"},
        {L"tavrik.exe C:\\My Data\\route.mem ", L"C:\\My Data\\route.mem "},
        {L"\"unclosed C:\\a.mem", L""},
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandLineTail(c.commandLine), c.tail) << WideToUtf8(c.commandLine);
}

} // namespace
} // namespace tavrik::win32
