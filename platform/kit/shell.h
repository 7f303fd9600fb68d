// SPDX-License-Identifier: MIT
// The running module, file-name helpers and the shell: opening addresses and
// starting programs. Nothing here passes through a command interpreter.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

using Instance = std::uintptr_t;
inline constexpr int SW_SHOWNORMAL = 1;

// The running executable's module handle.
Instance GETINSTANCE();
// The full path of the module's file, never cut.
std::string GETMODULEFILENAME(Instance instance);

// The file name after the last separator ("/" or "\"), upper-cased, cut
// before its first ".".
std::string CFILENOEXT(std::string_view path);
// The directory part up to and with the last separator. The letters keep
// their case: on a case-sensitive file system another case names another
// directory.
std::string CFILEPATH(std::string_view path);

// What the program asked of the shell; a test can catch these instead of
// letting them reach the desktop.
struct ShellRequest {
    enum class Kind { OpenAddress, StartProcess };
    Kind kind = Kind::OpenAddress;
    std::string target;             // the address, or the program's path
    std::vector<std::string> args;  // a started program's arguments
    std::string working_directory;  // a started program's directory
    std::string command_line;       // WINEXEC's command line as given, else empty
};
using ShellSink = std::function<void(const ShellRequest&)>;
// Installs a sink that receives every request in place of the desktop; an
// empty function restores the desktop.
void set_shell_sink(ShellSink sink);

// The start of the command line that has the system's URL handler open the
// address written after it.
inline constexpr std::string_view kUrlHandlerPrefix = "rundll32.exe url.dll,FileProtocolHandler ";

// Runs a command line. kUrlHandlerPrefix followed by an address opens that
// address with the desktop's URL handler; any other
// command line starts its program with the following words as arguments.
// Returns a value above 31 on success.
int WINEXEC(const std::string& command_line, int show = SW_SHOWNORMAL);

// The shell's execute. Verb "open" (or none) on an address: the desktop's URL
// handler; no verb on an executable: started detached with the parameters
// (none when empty) in the directory (the current one when empty). Returns a
// value above 32 on success.
int SHELLEXECUTE(const void* window, const std::string& verb, const std::string& file,
                 const std::string& parameters, const std::string& directory,
                 int show = SW_SHOWNORMAL);

}  // namespace kit
