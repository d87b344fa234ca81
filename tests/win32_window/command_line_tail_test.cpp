#include <gtest/gtest.h>

#include <optional>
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

// The registered command of a file type: the switch, then the file in quote marks as the shell
// puts it in place of "%1".
TEST(CommandLineTailTest, TheOneFileSwitchGivesAllThatFollowsItAsOnePath)
{
    struct Case {
        const wchar_t* tail;
        std::optional<std::wstring> file;
    };
    const Case cases[] = {
        {L"--file \"C:\\data\\a,b.gpx\"", L"C:\\data\\a,b.gpx"},
        {L"--file  \"C:\\My Data\\ルート,1.mem\" ", L"C:\\My Data\\ルート,1.mem"},
        {L"--file\tC:\\My Data\\a,b.mem", L"C:\\My Data\\a,b.mem"},
        {L"--file \"C:\\unclosed,x.mem", L"C:\\unclosed,x.mem"},
        {L"--file", L""},
        {L"--file \"\"", L""},
        // Not the switch: the tail goes to the first-token rule as it is.
        {L"--files a.mem", std::nullopt},
        {L"--file,a.mem", std::nullopt},
        {L"\"--file\" a.mem", std::nullopt},
        {L"C:\\a.mem --file b.mem", std::nullopt},
        {L"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(OneFileOfTail(c.tail), c.file) << WideToUtf8(c.tail);
}

} // namespace
} // namespace tavrik::win32
