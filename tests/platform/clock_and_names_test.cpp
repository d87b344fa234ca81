/*
 * Compares the system clock with the C library's local time and runs a table of paths through the
 * program-name function. SameTime serves the clock test by breaking a time_t down and comparing
 * six fields.
 */
#include "platform/clock.h"
#include "platform/message_sink.h"

#include <gtest/gtest.h>

#include <ctime>

namespace tavrik {
namespace {

bool SameTime(const LocalTime& time, std::time_t when)
{
    std::tm parts{};
#ifdef _WIN32
    ::localtime_s(&parts, &when);
#else
    ::localtime_r(&when, &parts);
#endif
    return time.year == parts.tm_year + 1900 && time.month == parts.tm_mon + 1 && time.day == parts.tm_mday
        && time.hour == parts.tm_hour && time.minute == parts.tm_min && time.second == parts.tm_sec;
}

TEST(SystemClockTest, ReadsTheLocalTimeWithMonthFromOne)
{
    // The clock is read between two calls of time(), so its second lies from before to after.
    // Trying each second in that span keeps the test from failing when a second passes between the
    // calls.
    const std::time_t before = std::time(nullptr);
    const LocalTime now = CSystemClock().Now();
    const std::time_t after = std::time(nullptr);
    bool matched = false;
    for (std::time_t when = before; when <= after; ++when) matched = matched || SameTime(now, when);
    EXPECT_TRUE(matched) << now.year << "-" << now.month << "-" << now.day << " " << now.hour << ":" << now.minute
                         << ":" << now.second;
}

TEST(ApplicationNameTest, IsTheFileNameWithoutFolderAndLastExtension)
{
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/usr/bin/tavrik-cli", "tavrik-cli"}, {"tavrik.exe", "tavrik"}, {"/opt/a.b/tavrik", "tavrik"},
        {"./tool.tar.gz", "tool.tar"},         {"/x/.hidden", ".hidden"}, {"", ""},
    };
    // A leading period starts no extension, so ".hidden" stays whole, and the period in the folder
    // "a.b" is not looked at.
    for (const auto& c : cases) EXPECT_EQ(ApplicationNameFromPath(c.path), c.name) << c.path;
}

} // namespace
} // namespace tavrik
