// The CLI runner on Windows: tavrik-cli.exe started with CreateProcessW, its streams in files.
#include <stdexcept>
#include <string>
#include <windows.h>

#include "platform/win32/wide_text.h"
#include "tests/cli/cli_runner.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {

namespace {

// One argument quoted as the C runtime's command-line parser reads it back.
std::wstring Quoted(const std::wstring& argument)
{
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\'); // before the closing quote
    return quoted + L"\"";
}

HANDLE Inheritable(const std::string& path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE handle = ::CreateFileW(win32::Utf8ToWide(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
    return handle;
}

} // namespace

CliResult RunCli(const std::vector<std::string>& arguments, const std::string& workingDirectory,
                 const CliStreams& streams)
{
    std::wstring commandLine;
    for (const std::string& argument : arguments) commandLine += L" " + Quoted(win32::Utf8ToWide(argument));
    return RunCliCommandLine(win32::WideToUtf8(commandLine), workingDirectory, streams);
}

CliResult RunCliCommandLine(const std::string& arguments, const std::string& workingDirectory,
                            const CliStreams& streams)
{
    if (streams.fileSizeLimit != 0) throw std::logic_error("Windows has no file-size limit for a process");
    CTempDir folder;
    const std::string outPath = streams.output.empty() ? folder.File("stdout") : streams.output;
    const std::string errPath = folder.File("stderr");

    std::wstring commandLine = Quoted(win32::Utf8ToWide(TAVRIK_CLI_PATH)) + L" " + win32::Utf8ToWide(arguments);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // The child reads a copy: Wine closes an ended child's inherited handles a moment after
    // its end is signalled, and the file itself, still open, would then refuse the next
    // program that opens it with no sharing.
    std::string input = streams.input;
    if (input != "NUL") {
        input = folder.File("stdin");
        WriteFileBytes(input, ReadFileBytes(streams.input));
    }
    startup.hStdInput = Inheritable(input, GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = Inheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = Inheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    const std::wstring startIn = win32::Utf8ToWide(workingDirectory);
    // Under Wine a start now and then fails while many programs start at once (the server is
    // busy with the prefix); a few more tries tell that from a program that cannot start.
    BOOL started = FALSE;
    DWORD error = 0;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt > 0) ::Sleep(200);
        started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                   startIn.c_str(), &startup, &process);
        if (!started) error = ::GetLastError();
    }
    ::CloseHandle(startup.hStdInput);
    ::CloseHandle(startup.hStdOutput);
    ::CloseHandle(startup.hStdError);
    if (!started) throw std::runtime_error("CreateProcessW failed: error " + std::to_string(error));
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);

    CliResult result;
    result.exitCode = static_cast<int>(status);
    if (streams.output.empty()) result.out = ReadFileText(outPath);
    result.err = ReadFileText(errPath);
    return result;
}

} // namespace tavrik::testing
