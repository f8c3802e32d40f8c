#pragma once
// What the program understands on its command line, the texts it prints for it, and the checks it
// makes before it creates the application object. Plain C++: nothing here needs Qt or a display.
//
// The program takes three options only: --help and --version print and end, --fit opens the
// window as large as the screen allows; and one lesson file (授業の図, *.gaikaku) to open. Every
// other option is refused, Qt's own (-reverse, -style, -platform ...) included, so that no argument
// can change how the window looks; so is an empty argument and a second file.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class Action {
    Run,      // open the window
    Help,     // print the usage and end with status 0
    Version,  // print the version and end with status 0
    Refuse,   // print ErrorLine(offending) and end with status 2
};

struct CommandLine {
    Action action = Action::Run;
    bool fit = false;
    std::string lessonFile;  // the lesson file to open, empty for none
    std::string offending;   // the first argument not understood, for Action::Refuse
};

// `arguments` without the program's name. Any argument not understood refuses the whole line,
// wherever it stands: one starting with "-" that is none of the options, an empty one, a second
// file. Otherwise the first of --help and --version decides; --fit may be repeated.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Reads one environment variable; nullptr when it is not set.
using Environment = std::function<const char*(const char*)>;
Environment ProcessEnvironment();

// Whether messages should be in Japanese: the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty names a Japanese locale ("ja", "ja_JP.UTF-8" ...), or, unless that is C or POSIX,
// LANGUAGE's first entry does. Elsewhere the terminal's messages are English; the window stays
// Japanese except on an English desktop (ui::interfaceLanguage).
bool JapaneseMessages(const Environment& environment);

std::string HelpText(bool japanese);
std::string VersionText(bool japanese);
// One line, newline included: the refused argument, quoted, with control characters escaped.
std::string ErrorLine(const std::string& offending, bool japanese);

// The line to print (newline included) when the window cannot open because the platform Qt would
// load talks to a display server (X11 or Wayland, the default when QT_QPA_PLATFORM is not set) and
// neither DISPLAY nor WAYLAND_DISPLAY is set; nothing when the window can be tried.
std::optional<std::string> MissingDisplayLine(const Environment& environment, bool japanese);

// The line to print when Qt could not start its platform plugin (a display that cannot be reached).
std::string DisplayFailedLine(const Environment& environment, bool japanese);

}  // namespace app
