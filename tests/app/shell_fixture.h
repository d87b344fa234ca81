#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/converter_app.h"
#include "res/resource_ids.h"
#include "tests/app/fake_window_backend.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/mem_fixture.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {

inline constexpr const char* kAppName = "tavrik";

// The converter started as a user starts it, in a fresh folder that is the current directory,
// with the in-memory window backend and a fixed clock.
class ShellTest : public ::testing::Test {
protected:
    ShellTest()
    {
        const std::u8string folder = std::filesystem::current_path().u8string();
        currentFolder.assign(folder.begin(), folder.end());
        currentFolder += static_cast<char>(std::filesystem::path::preferred_separator);
    }

    // Runs the program with these arguments; `user` acts in the main dialog.
    int Run(const std::vector<std::string>& arguments, CFakeWindowBackend::Script user)
    {
        ui.OnModal(IDD_CONVERTER_DIALOG, std::move(user));
        std::vector<std::string> argv{"/usr/bin/tavrik"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return app.Run(argv);
    }

    // A memory point file in the test folder; its full path.
    std::string WriteMem(const std::string& name, const std::vector<MemPoint>& points)
    {
        const std::string path = dir.File(name);
        WriteFileBytes(path, MakeMemImage(points));
        return path;
    }

    // A message box of the main dialog.
    static SeenMessageBox DialogMessage(std::string text, std::string caption, MessageIcon icon)
    {
        return {std::move(text), std::move(caption), icon, IDD_CONVERTER_DIALOG};
    }
    // An application message (the core's): the program's name as caption, the warning icon.
    static SeenMessageBox AppMessage(std::string text)
    {
        return {std::move(text), kAppName, MessageIcon::Warning, IDD_CONVERTER_DIALOG};
    }

    CCurrentTempDir dir;
    std::string currentFolder; // as the program should see it: ends in '/'
    CFakeWindowBackend ui;
    CFixedClock clock;
    CConverterApp app{ui, clock};
};

} // namespace tavrik::testing

namespace tavrik {

// Readable failures for message boxes.
inline void PrintTo(MessageIcon icon, std::ostream* out) { *out << (icon == MessageIcon::Warning ? "Warning" : "None"); }

} // namespace tavrik

namespace tavrik::testing {

inline void PrintTo(const SeenMessageBox& box, std::ostream* out)
{
    *out << "{\"" << box.text << "\", \"" << box.caption << "\", ";
    tavrik::PrintTo(box.icon, out);
    *out << ", owner " << box.ownerTemplateId << "}";
}

} // namespace tavrik::testing
