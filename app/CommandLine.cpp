/*
 * Reads the arguments into a CommandLine value and builds the usage, version and error texts as
 * strings that end in a newline, leaving the printing and the exit status to the caller. The
 * environment is read only through the Environment function passed in, so a caller can supply any
 * lookup in place of the process's own. JapaneseMessages gives the language flag that the text
 * functions take. MissingDisplayLine judges by the variables alone, while DisplayFailedLine words
 * the failure once a connection has been tried. No function here keeps state between calls.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef EXTERIOR_ANGLES_VERSION
#error "EXTERIOR_ANGLES_VERSION must be defined by the build"
#endif

namespace app {

namespace {

const char* const kProgram = "exterior-angles";

// A variable set to the empty string counts as not set. The null test must come first, since
// value[0] is read right after it.
bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

// The argument as it can be shown on one line of a terminal: control characters (a newline, an
// escape sequence) as \xNN, everything else as given.
std::string Printable(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xE3 would be negative and pass the test for
        // below 0x20, so Japanese file names would come out escaped. As unsigned it is 227 and is
        // kept.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            // Room for the backslash, the x, two hex digits and the terminating null: a newline
            // becomes \x0A.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown;
}

// The platform names Qt would try, from QT_QPA_PLATFORM ("xcb", "wayland;xcb", "offscreen:size=..."),
// without their options; empty when the variable is not set (Qt's default, a display server).
std::vector<std::string> PlatformNames(const Environment& environment) {
    std::vector<std::string> names;
    const char* value = environment("QT_QPA_PLATFORM");
    if (!IsSet(value)) {
        return names;
    }
    const std::string list = value;
    std::size_t start = 0;
    // For "wayland;xcb" (size 11) start goes 0, 8, 12 and the loop ends. After a trailing ";"
    // start equals the size, where substr is still valid and gives an empty entry, dropped below.
    while (start <= list.size()) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        std::string entry = list.substr(start, end - start);
        // Without a colon, find returns npos and the whole entry is kept.
        entry = entry.substr(0, entry.find(':'));
        if (!entry.empty()) {
            names.push_back(entry);
        }
        start = end + 1;
    }
    return names;
}

// rfind from position 0 can match only at the start, so "wayland-egl" counts as well; xcb must
// match exactly.
bool NeedsDisplayServer(const std::string& platform) { return platform == "xcb" || platform.rfind("wayland", 0) == 0; }

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (const std::string& argument : arguments) {
        if (argument == "--fit") {
            line.fit = true;
        } else if (argument == "--help" || argument == "--version") {
            // Only the first of the two replaces Run. The loop goes on, because a later argument
            // can still refuse the line.
            if (line.action == Action::Run) {
                line.action = argument == "--help" ? Action::Help : Action::Version;
            }
        } else if (!argument.empty() && argument[0] != '-' && line.lessonFile.empty()) {
            line.lessonFile = argument;
        } else {
            // A second file lands here because lessonFile is already filled. What was read before
            // stays in the result, and offending may be empty, so callers must go by action.
            line.action = Action::Refuse;
            line.offending = argument;
            return line;
        }
    }
    return line;
}

Environment ProcessEnvironment() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

bool JapaneseMessages(const Environment& environment) {
    // The locale as gettext reads it, and as the window chooses its language (text/Language.h).
    const char* value = nullptr;
    // An empty LC_ALL falls through to LC_MESSAGES, then LANG. If none is set, value ends as
    // LANG's result, hence the second test after the loop.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        value = environment(name);
        if (IsSet(value)) {
            break;
        }
    }
    if (!IsSet(value)) {
        return false;
    }
    const bool plain =
        std::strcmp(value, "C") == 0 || std::strncmp(value, "C.", 2) == 0 || std::strcmp(value, "POSIX") == 0;
    const char* languages = environment("LANGUAGE");
    // The whole list is taken, but the test below ends at the first colon: "ja:en" is Japanese,
    // "en:ja" is not, even under ja_JP.UTF-8.
    if (!plain && IsSet(languages) && languages[0] != ':') {
        value = languages;
    }
    // value[2] is read only once two characters have matched, so it is at worst the terminating
    // null. The check on it keeps out longer codes such as "jav".
    return std::strncmp(value, "ja", 2) == 0 &&
           (value[2] == '\0' || value[2] == '_' || value[2] == '.' || value[2] == '@' || value[2] == ':');
}

std::string HelpText(bool japanese) {
    if (japanese) {
        return std::string("使い方: ") + kProgram +
               " [--fit] [授業の図のファイル]\n"
               "多角形の外角の学習用の窓を開きます。ファイルを付けると、保存した授業の図（.gaikaku）を開きます。\n"
               "窓の緑の部分で右ボタンを押すか Shift+F10 で、元に戻す（Ctrl+Z）、やり直す（Ctrl+Y）、\n"
               "図をコピー（Ctrl+Shift+C）、画像として保存（Ctrl+S）、授業の図を保存（Ctrl+Shift+S）、\n"
               "授業の図を開く（Ctrl+O）、内角も表示（Ctrl+I）、三角形に分ける（Ctrl+D）、\n"
               "正多角形にする（Ctrl+E）、一つの外角を表示（Ctrl+Shift+E）、歩いて一回り（Ctrl+K）、\n"
               "縮めて一点に（Ctrl+J）のメニューが出ます。\n"
               "動きは Ctrl+G で再生・一時停止、Ctrl+Shift+G で一歩ずつ、Ctrl+U で速さを変えます。\n"
               "メニューの「English」で英語の表示になります。\n"
               "\n"
               "  --fit      画面に収まるいちばん大きな倍率で、画面の中央に窓を開きます（プロジェクター向け）\n"
               "  --help     この説明を表示して終了します\n"
               "  --version  バージョンを表示して終了します\n";
    }
    return std::string("Usage: ") + kProgram +
           " [--fit] [LESSON-FILE]\n"
           "Opens the window of the teaching tool about the exterior angles of a polygon; with a file, opens\n"
           "that saved lesson (.gaikaku). The right button on the window's green part, or Shift+F10, opens\n"
           "the menu: undo (Ctrl+Z), redo (Ctrl+Y), copy the figure (Ctrl+Shift+C), save as a picture\n"
           "(Ctrl+S), save the lesson (Ctrl+Shift+S), open a lesson (Ctrl+O), show the interior angles\n"
           "(Ctrl+I), cut the polygon into triangles (Ctrl+D), make it regular (Ctrl+E), show one exterior\n"
           "angle as 360 / n (Ctrl+Shift+E), walk round it (Ctrl+K), shrink it to a point (Ctrl+J);\n"
           "Ctrl+G plays or pauses a walk or a shrink, Ctrl+Shift+G takes it one step, Ctrl+U changes its\n"
           "speed. The menu's last item switches the window between English and Japanese. The window is\n"
           "in English on an English desktop.\n"
           "\n"
           "  --fit      open the window at the largest scale that fits the screen, centred (for a projector)\n"
           "  --help     show this help and exit\n"
           "  --version  show the version and exit\n";
}

std::string VersionText(bool japanese) {
    if (japanese) {
        // The version macro must expand to a string literal, since it is joined to its neighbours
        // at compile time.
        return std::string(kProgram) + "（多角形の外角）バージョン " EXTERIOR_ANGLES_VERSION "\n";
    }
    return std::string(kProgram) + " (exterior angles of a polygon) version " EXTERIOR_ANGLES_VERSION "\n";
}

std::string ErrorLine(const std::string& offending, bool japanese) {
    // The quotes keep an empty argument visible, as ''.
    const std::string shown = "'" + Printable(offending) + "'";
    if (japanese) {
        return std::string(kProgram) + ": 不明な引数 " + shown + "（使い方は --help）\n";
    }
    return std::string(kProgram) + ": unknown argument " + shown + " (see --help)\n";
}

std::optional<std::string> MissingDisplayLine(const Environment& environment, bool japanese) {
    const std::vector<std::string> platforms = PlatformNames(environment);
    // With "offscreen;xcb" the first name already returns. An empty list skips the loop and goes
    // on to the display variables.
    for (const std::string& platform : platforms) {
        if (!NeedsDisplayServer(platform)) {
            return std::nullopt;  // one that needs no display server is in the list: let Qt try
        }
    }
    // Either variable is enough, whichever platform was named; whether the display answers is not
    // tested here.
    if (IsSet(environment("DISPLAY")) || IsSet(environment("WAYLAND_DISPLAY"))) {
        return std::nullopt;
    }
    if (japanese) {
        return std::string(kProgram) +
               ": 画面がありません（DISPLAY も WAYLAND_DISPLAY も設定されていません）。"
               "グラフィカルなセッションの中で起動してください\n";
    }
    return std::string(kProgram) +
           ": no display (neither DISPLAY nor WAYLAND_DISPLAY is set); this program needs a graphical session\n";
}

std::string DisplayFailedLine(const Environment& environment, bool japanese) {
    // Collects the variables that are set, with a comma only after an earlier one: "DISPLAY=:0,
    // QT_QPA_PLATFORM=xcb". If it stays empty, the message leaves out the parentheses.
    std::string where;
    if (const char* display = environment("DISPLAY"); IsSet(display)) {
        where = std::string("DISPLAY=") + Printable(display);
    }
    if (const char* wayland = environment("WAYLAND_DISPLAY"); IsSet(wayland)) {
        where += (where.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + Printable(wayland);
    }
    if (const char* platform = environment("QT_QPA_PLATFORM"); IsSet(platform)) {
        where += (where.empty() ? "" : ", ") + std::string("QT_QPA_PLATFORM=") + Printable(platform);
    }
    if (japanese) {
        return std::string(kProgram) + ": 画面に接続できません" + (where.empty() ? "" : "（" + where + "）") +
               "。グラフィカルなセッションの中で起動してください\n";
    }
    return std::string(kProgram) + ": cannot connect to the display" + (where.empty() ? "" : " (" + where + ")") +
           "; this program needs a graphical session\n";
}

}  // namespace app
