// The desktop program's command line, and the files it reads and writes beside the show.
#include "platform/sdl/launch_options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "platform/sdl/desktop_config.h"
#include "platform/sdl/screenshot_file.h"
#include "platform/sdl/window_memory.h"
#include "platform/sdl/xdg_folders.h"

using namespace sdl;  // the desktop backend's names

namespace {

// A function that returns a value cannot use gtest's ASSERT macros, so a refusal is only recorded
// as a failure and the caller goes on with whatever options were filled in.
LaunchOptions parsed(const std::vector<std::string>& args) {
    LaunchOptions options;
    std::string error;
    EXPECT_TRUE(parse_launch_options(args, options, error)) << error;
    return options;
}

// The reverse of parsed(): the options are dropped and the message is the result. If the arguments
// are wrongly accepted, the failure is recorded here and the caller's comparison of the message
// runs as well.
std::string refusal(const std::vector<std::string>& args) {
    LaunchOptions options;
    std::string error;
    EXPECT_FALSE(parse_launch_options(args, options, error));
    return error;
}

}  // namespace

// The optional settings must stay empty, not take a default. make_desktop_config needs to see that
// nothing was asked for before it turns to the environment or the remembered window.
TEST(LaunchOptions, NoneLeaveEverythingAsTheShowHasIt) {
    const LaunchOptions options = parsed({});
    EXPECT_FALSE(options.show_help || options.show_version || options.full_screen ||
                 options.no_sound || options.message_box);
    // An optional in a condition tells whether it holds a value, not what the value is, so even an
    // enumerator equal to 0 would count as set.
    EXPECT_FALSE(options.window_size || options.scaling || options.renderer || options.sound);
}

TEST(LaunchOptions, EachOptionInItsSpellings) {
    EXPECT_TRUE(parsed({"--help"}).show_help);
    EXPECT_TRUE(parsed({"-h"}).show_help);
    EXPECT_TRUE(parsed({"--version"}).show_version);
    EXPECT_TRUE(parsed({"-V"}).show_version);
    EXPECT_TRUE(parsed({"--fullscreen"}).full_screen);
    EXPECT_TRUE(parsed({"--full"}).full_screen);  // an unambiguous beginning, as getopt allows
    EXPECT_TRUE(parsed({"--no-sound"}).no_sound);
    EXPECT_TRUE(parsed({"--message-box"}).message_box);
    // A value may be the next argument or follow an equals sign; both ways are tried for the
    // options that set the size, the scaling and the sound.
    EXPECT_EQ(parsed({"--window-size", "1000x750"}).window_size, (WindowSize{1000, 750}));
    EXPECT_EQ(parsed({"--window-size=320x240"}).window_size, (WindowSize{320, 240}));
    // --scale has no field of its own: it multiplies 320x240 and stores the product as the window
    // size. 3 gives 3 * 320 = 960 by 3 * 240 = 720.
    EXPECT_EQ(parsed({"--scale", "3"}).window_size, (WindowSize{960, 720}));
    // The largest factor gives 5120x3840, well inside the 16384 that parse_window_size allows for
    // a side.
    EXPECT_EQ(parsed({"--scale=16"}).window_size, (WindowSize{5120, 3840}));
    EXPECT_EQ(parsed({"--scaling", "integer"}).scaling, Scaling::integer);
    EXPECT_EQ(parsed({"--scaling=nearest"}).scaling, Scaling::nearest);
    EXPECT_EQ(parsed({"--scaling", "vga"}).scaling, Scaling::vga);
    EXPECT_EQ(parsed({"--renderer", "surface"}).renderer, sdl::Renderer::surface);
    EXPECT_EQ(parsed({"--sound", "card"}).sound, SoundMode::card);
    EXPECT_EQ(parsed({"--sound=chip"}).sound, SoundMode::chip);
    // Flags and an option with a value are mixed, to show that --scale takes just the argument
    // after it and that none of the three resets another.
    const LaunchOptions several = parsed({"--no-sound", "--fullscreen", "--scale", "2"});
    EXPECT_TRUE(several.no_sound && several.full_screen);
    EXPECT_EQ(several.window_size, (WindowSize{640, 480}));
}

// The messages are compared in full, so a change of wording in the parser has to be made here too.
// 0 and 17 lie one step outside the range of --scale, while 2.5 and +2 show that only plain digits
// pass. After "--" a word is still an argument, and the program takes none. The 100000 letters
// come back as 40 and three dots.
TEST(LaunchOptions, BadArgumentsAreRefusedWithTheReason) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"-x"}, "invalid option -- 'x'"},
        {{"show"}, "unexpected argument 'show'"},
        {{"--", "show"}, "unexpected argument 'show'"},
        {{"--scale"}, "option '--scale' requires an argument"},
        {{"--no-sound=yes"}, "option '--no-sound' doesn't allow an argument"},
        {{"--scale", "0"}, "--scale: '0' is not a whole number from 1 to 16"},
        {{"--scale", "17"}, "--scale: '17' is not a whole number from 1 to 16"},
        {{"--scale", "2.5"}, "--scale: '2.5' is not a whole number from 1 to 16"},
        {{"--scale", "+2"}, "--scale: '+2' is not a whole number from 1 to 16"},
        {{"--scaling", "blurry"}, "--scaling: 'blurry' is not sharp, nearest, integer or vga"},
        {{"--renderer", "vulkan"}, "--renderer: 'vulkan' is not auto, surface or gpu"},
        {{"--sound", "opl3"}, "--sound: 'opl3' is not chip or card"},
        {{"--scale", "2", "--window-size", "640x480"},
         "--window-size and --scale both set the window's size; give one of them once"},
        // What the terminal would act on is shown as \xNN, and a long value cut short.
        {{"--scaling", "\x1b[2J\x1b]0;x\a"},
         "--scaling: '\\x1b[2J\\x1b]0;x\\x07' is not sharp, nearest, integer or vga"},
        {{std::string(100000, 'x')}, "unexpected argument '" + std::string(40, 'x') + "...'"},
    };
    for (const auto& [args, reason] : cases) EXPECT_EQ(refusal(args), reason) << args[0];
}

// A width runs from 320 to 16384 and a height from 240 to 16384; the first four texts miss one
// limit by a single pixel. The others break the form: a missing side, a capital X, a third number,
// a sign, or a space before or after, which is not trimmed.
TEST(LaunchOptions, WindowSizesOutsideTheLimitsAreRefused) {
    for (const char* text : {"319x240", "320x239", "16385x600", "800x16385", "800", "800x", "x600",
                             "800X600", "800x600x2", "-800x600", " 800x600", "800x600 "}) {
        EXPECT_EQ(parse_window_size(text), std::nullopt) << text;
    }
    // The upper limit itself is allowed, for both sides at once. The lower one, 320x240, is
    // accepted in the test of the spellings above.
    EXPECT_EQ(parse_window_size("16384x16384"), (WindowSize{16384, 16384}));
}

// What format_remembered_window writes must be what parse_remembered_window takes, so a new
// setting has to be added to both. The windows leave different optional fields empty, and an empty
// one must read back as empty, not as a default. The digests include one with a leading zero, 0
// and the largest 64-bit value, because the reader insists on 16 digits and a number written
// without padding would be refused.
TEST(RememberedWindow, WrittenTextReadsBackAsTheSameWindow) {
    for (const RememberedWindow& window :
         {RememberedWindow{{960, 720}, false, {}, {}}, RememberedWindow{{1280, 1024}, true, {}, {}},
          RememberedWindow{{1920, 1440}, true, Scaling::vga, {}},
          RememberedWindow{{960, 720}, false, {}, SoundMode::card},
          RememberedWindow{{960, 720}, false, Scaling::sharp, SoundMode::chip},
          RememberedWindow{{960, 720},
                           false,
                           {},
                           {},
                           RememberedOpenGl{0x0123456789abcdef, {true, "llvmpipe (LLVM 15.0.6)"}}},
          RememberedWindow{{960, 720}, false, {}, {}, RememberedOpenGl{0, {false, "GDI Generic"}}},
          RememberedWindow{{960, 720}, false, {}, {}, RememberedOpenGl{~0ULL, {false, "", true}}},
          RememberedWindow{{960, 720}, false, {}, {}, std::nullopt, true},
          RememberedWindow{{960, 720}, true, Scaling::vga, SoundMode::card, std::nullopt, false}}) {
        std::string error;
        // The parser returns an optional, so a text it refuses fails the comparison, and the
        // message then says why.
        EXPECT_EQ(parse_remembered_window(format_remembered_window(window, "prog"), error), window)
            << error;
    }
}

// Saving has to create two levels here, the configuration folder and the program's folder in it,
// and both must be closed to other users.
TEST(RememberedWindow, NewFoldersArePrivate) {
    const std::string config = testing::TempDir() + "remembered-window-folders";
    // A folder left by an earlier run would keep its old permissions, and the test would then say
    // nothing about newly made ones.
    std::filesystem::remove_all(config);
    const std::string path = remembered_window_path(config.c_str(), "/home/u", "prog");
    save_remembered_window(path, RememberedWindow{{640, 480}, false, {}, {}}, "prog");
    for (const std::string& folder : {config, config + "/prog"}) {
        // The whole set of permission bits is compared, so one extra bit for the group or others
        // is enough to fail.
        EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all)
            << folder;
    }
    std::filesystem::remove_all(config);
}

TEST(RememberedWindow, BrokenFilesAreRefusedWithTheLine) {
    // Quotes are cut at 40 characters. In the driver line with 201 letters, the digest, "other"
    // and two spaces take 16 + 5 + 2 = 23, which leaves room for 17 letters before the dots. The
    // text with zero bytes is built with its length, 20, because a std::string made from the bare
    // literal would end at the first zero byte: 12 for the name and space, 5 for 960x7, 2 zeros
    // and the newline.
    const std::pair<std::string, std::string> cases[] = {
        {"", "window-size or fullscreen is missing"},
        {"window-size 960x720\n", "window-size or fullscreen is missing"},
        {"window-size 960x720\nfullscreen maybe\n", "line 2: fullscreen is neither yes nor no"},
        {"window-size 96x72\nfullscreen no\n",
         "line 1: '96x72' is not a window size such as 960x720"},
        {"# note\ncolour blue\n", "line 2: 'colour' is not a setting of this file"},
        {"window-size 960x720\nfullscreen no\nsound opl3\n", "line 3: 'opl3' is not chip or card"},
        {"sound card\nsound chip\n", "line 2: sound given twice"},
        {"window-size 960x720\nfullscreen no\nscaling blurry\n",
         "line 3: 'blurry' is not sharp, nearest, integer or vga"},
        {"scaling vga\nscaling sharp\n", "line 2: scaling given twice"},
        {"window-size 960x720\nfullscreen no\ncalm maybe\n", "line 3: calm is neither yes nor no"},
        {"calm yes\ncalm no\n", "line 2: calm given twice"},
        {"fullscreen no\nfullscreen yes\n", "line 2: fullscreen given twice"},
        // The driver remembered: a digest of 16 lowercase hexadecimal digits, then the answer
        // as the helper gives it, its name printable and of a driver's length.
        {"opengl-driver 0123456789abcdef 3.3 llvmpipe\nopengl-driver 0123456789abcdef 3.3 x\n",
         "line 2: opengl-driver given twice"},
        {"opengl-driver 0123456789ABCDEF 3.3 llvmpipe\n",
         "line 1: '0123456789ABCDEF 3.3 llvmpipe' is not a stack's digest and a driver"},
        {"opengl-driver 0123456789abcde 3.3 llvmpipe\n",
         "line 1: '0123456789abcde 3.3 llvmpipe' is not a stack's digest and a driver"},
        {"opengl-driver 0123456789abcdef 4.6 NVIDIA\n",
         "line 1: '0123456789abcdef 4.6 NVIDIA' is not a stack's digest and a driver"},
        {"opengl-driver 0123456789abcdef 3.3\n",
         "line 1: '0123456789abcdef 3.3' is not a stack's digest and a driver"},
        {"opengl-driver 0123456789abcdef 3.3 NV\x1b[2J\n",
         "line 1: '0123456789abcdef 3.3 NV\\x1b[2J' is not a stack's digest and a driver"},
        {"opengl-driver 0123456789abcdef other " + std::string(201, 'x') + "\n",
         "line 1: '0123456789abcdef other " + std::string(17, 'x') +
             "...' is not a stack's digest and a driver"},
        {"\x89PNG\r\n\x1a\n", "line 1: '\\x89PNG' is not a setting of this file"},
        // A bad value is quoted short and printable.
        {std::string("window-size 960x7\0\0\n", 20),
         "line 1: '960x7\\x00\\x00' is not a window size such as 960x720"},
        {"window-size " + std::string(100, '9') + "\n",
         "line 1: '" + std::string(40, '9') + "...' is not a window size such as 960x720"},
    };
    for (const auto& [text, reason] : cases) {
        std::string error;
        // One bad line refuses the whole text; the good settings around it are not returned on
        // their own.
        EXPECT_EQ(parse_remembered_window(text, error), std::nullopt) << text;
        EXPECT_EQ(error, reason);
    }
}

// The carriage return has to be dropped before a value is judged. Otherwise "yes" would reach the
// check with one more character and be taken for neither yes nor no.
TEST(RememberedWindow, ReadsCrlfLineEndings) {
    std::string error;
    EXPECT_EQ(parse_remembered_window("# note\r\nwindow-size 800x600\r\nfullscreen yes\r\n", error),
              (RememberedWindow{{800, 600}, true, {}, {}}))
        << error;
}

// The reader refuses a size outside the limits, so the writer must bring it inside them or the
// next start would lose the whole file. Each side is moved by itself: 17000x300 becomes 16384x300
// and keeps its height, so the proportions may change.
TEST(RememberedWindow, SavesOnlySizesTheNextStartTakes) {
    const std::string config = testing::TempDir() + "remembered-window-sizes";
    const std::string path = remembered_window_path(config.c_str(), "/home/u", "prog");
    const std::pair<WindowSize, WindowSize> cases[] = {
        {{100, 50}, {320, 240}},
        {{17000, 300}, {16384, 300}},
        {{20000, 20000}, {16384, 16384}},
        {{1234, 925}, {1234, 925}},
    };
    // The same path serves all four sizes, so each save must also replace what the one before it
    // wrote.
    for (const auto& [resized, remembered] : cases) {
        save_remembered_window(path, RememberedWindow{resized, false, {}, {}}, "prog");
        const RememberedFile file = load_remembered_window(path, "prog");
        EXPECT_EQ(file.window, (RememberedWindow{remembered, false, {}, {}})) << resized.width;
    }
    std::filesystem::remove_all(config);
}

// No wait for a FIFO's writer, no endless read of a device, no huge file read whole, nothing it
// cannot read as its own: each is ignored and marked to be left as it is. A link to a file of
// its own is read through (settings linked into place from elsewhere).
TEST(RememberedWindow, ReadsOnlyASmallRegularFile) {
    const std::string folder = testing::TempDir() + "remembered-window-odd-files";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
    // loader that simply opened the file would hang the test. Mode 0600 lets the owner read it, so
    // it is the kind of file, not a lack of permission, that must get it ignored.
    ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder + "/zero");
    // The first two lines are good settings and the rest is one long comment, so only the size can
    // be the reason to ignore this file. The unnamed stream closes at the end of the statement,
    // which puts the text on disk before the loader runs.
    std::ofstream(folder + "/huge")
        << "window-size 960x720\nfullscreen no\n#" << std::string(5000, '#') << "\n";
    // Text that is not ours, and a link to a file that is.
    std::ofstream(folder + "/broken") << "colour blue\n";
    std::ofstream(folder + "/good") << "window-size 960x720\nfullscreen no\n";
    std::filesystem::create_symlink(folder + "/good", folder + "/linked");
    for (const char* name : {"fifo", "zero", "huge", "broken"}) {
        // An empty window alone does not show what became of the file; the kind tells these four
        // from a file that is absent.
        const RememberedFile file = load_remembered_window(folder + "/" + name, "prog");
        EXPECT_EQ(file.window, std::nullopt) << name;
        EXPECT_EQ(file.kind, SettingsFile::left_alone) << name;
    }
    // The link leads to a small regular file, so what counts is the file at its end. The link to
    // /dev/zero above is ignored for the same reason.
    const RememberedFile linked = load_remembered_window(folder + "/linked", "prog");
    EXPECT_EQ(linked.window, (RememberedWindow{{960, 720}, false, {}, {}}));
    EXPECT_EQ(linked.kind, SettingsFile::ours);
    // Nothing is there to preserve, so this must not be reported as left_alone.
    const RememberedFile missing = load_remembered_window(folder + "/missing", "prog");
    EXPECT_EQ(missing.kind, SettingsFile::missing);
    std::filesystem::remove_all(folder);
}

// What a run killed while writing the file left is removed when the next one reads it; a
// temporary that may still be written, or of another file, stays.
TEST(RememberedWindow, ReadingRemovesTheStaleTemporariesOfTheFile) {
    const std::string folder = testing::TempDir() + "remembered-window-stale";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Writes a text cut off in the middle of a size, as an interrupted save might leave it, and
    // can set its modification time back an hour. The time is changed after the stream has closed,
    // since writing would renew it.
    const auto make = [&](const std::string& name, bool old) {
        std::ofstream(folder + "/" + name) << "window-size 9";
        if (old) {
            std::filesystem::last_write_time(
                folder + "/" + name,
                std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        }
    };
    // The three names differ from each other in one point at a time: the first is old and belongs
    // to "window", the second is too recent, the third belongs to "notes". Only the first may go.
    make("window.partial-Ab3dE9", true);
    make("window.partial-Fg5hI7", false);
    make("notes.partial-Ab3dE9", true);
    // There is no file "window" in this folder, so the clearing must happen even when there are no
    // settings to read. The result is not needed.
    load_remembered_window(folder + "/window", "prog");
    EXPECT_FALSE(std::filesystem::exists(folder + "/window.partial-Ab3dE9"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/window.partial-Fg5hI7"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/notes.partial-Ab3dE9"));
    std::filesystem::remove_all(folder);
}

// An absolute configuration folder is used as given; failing that, .config in the home folder is.
TEST(RememberedWindow, LivesInTheConfigurationFolder) {
    EXPECT_EQ(remembered_window_path("/c", "/home/u", "prog"), "/c/prog/window");
    EXPECT_EQ(remembered_window_path(nullptr, "/home/u", "prog"), "/home/u/.config/prog/window");
    // An empty variable counts as unset. Used as it is, it would give "/prog/window" at the root
    // of the file system.
    EXPECT_EQ(remembered_window_path("", "/home/u", "prog"), "/home/u/.config/prog/window");
    // The base directory specification ignores a relative XDG_CONFIG_HOME.
    EXPECT_EQ(remembered_window_path("conf", "/home/u", "prog"), "/home/u/.config/prog/window");
    // With neither folder known the path is empty, which is how a caller learns that there is no
    // place for the file.
    EXPECT_EQ(remembered_window_path(nullptr, nullptr, "prog"), "");
}

// The options over the test environment's display settings, and over the remembered window.
TEST(DesktopConfig, MergesTheOptionsOverTheEnvironmentAndTheRememberedWindow) {
    const std::string config_home = testing::TempDir() + "desktop-config";
    std::filesystem::remove_all(config_home);
    std::filesystem::create_directories(config_home + "/tornpaper");
    // Each remembered value differs from what the environment or the options ask for below, so the
    // result shows which source won.
    std::ofstream(config_home + "/tornpaper/window")
        << "window-size 1000x750\nfullscreen yes\nscaling vga\nsound card\n";
    // These variables belong to the whole process, so they are unset at the end; left behind, they
    // would change what later tests in the same run see.
    setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
    setenv("INTRO_SCALING", "nearest", 1);
    setenv("INTRO_RENDERER", "surface", 1);
    // What the environment sets is for the run: the window goes on remembering the scaling
    // the user chose.
    struct Case {
        std::vector<std::string> args;
        Scaling scaling;
        // Filled only by --window-size or --scale. The remembered 1000x750 is not copied into it
        // but stays in config.remembered.
        std::optional<WindowSize> window_size;
        // The file says yes, and that holds when no option speaks of the window. Asking for
        // 800x600 turns it off, since a size asks for a window; --fullscreen beside --scale 2
        // keeps it on.
        bool full_screen;
        // Differs from the scaling in use when that came from INTRO_SCALING: nearest is shown, but
        // vga is kept for the next start. A scaling from the command line is both shown and kept.
        Scaling remembered_scaling;
    };
    const Case cases[] = {
        {{}, Scaling::nearest, std::nullopt, true, Scaling::vga},
        {{"--scaling", "integer", "--window-size", "800x600"},
         Scaling::integer,
         WindowSize{800, 600},
         false,
         Scaling::integer},
        {{"--fullscreen", "--scale", "2"},
         Scaling::nearest,
         WindowSize{640, 480},
         true,
         Scaling::vga},
    };
    for (const Case& c : cases) {
        sdl::DesktopConfig config;
        std::string error;
        ASSERT_TRUE(sdl::make_desktop_config(parsed(c.args), config, error)) << error;
        EXPECT_EQ(config.display.scaling, c.scaling) << c.args.size();
        EXPECT_EQ(config.display.renderer, sdl::Renderer::surface);
        EXPECT_EQ(config.window_size, c.window_size);
        EXPECT_EQ(config.full_screen, c.full_screen);
        EXPECT_EQ(config.scaling_to_remember, c.remembered_scaling) << c.args.size();
        // This is the file's content as read, which the options must leave unchanged in each case.
        EXPECT_EQ(config.remembered,
                  (RememberedWindow{{1000, 750}, true, Scaling::vga, SoundMode::card}));
        EXPECT_EQ(config.remembered_window_path, config_home + "/tornpaper/window");
        EXPECT_EQ(config.config_folder, config_home);
    }
    // Without a scaling asked for, the one the window last showed.
    unsetenv("INTRO_SCALING");
    // With the variable gone, the remembered vga applies unless --scaling names another, and the
    // scaling in use is again the one to remember.
    for (const auto& [args, scaling] :
         {std::pair{std::vector<std::string>{}, Scaling::vga},
          std::pair{std::vector<std::string>{"--scaling", "sharp"}, Scaling::sharp}}) {
        sdl::DesktopConfig config;
        std::string error;
        ASSERT_TRUE(sdl::make_desktop_config(parsed(args), config, error)) << error;
        EXPECT_EQ(config.display.scaling, scaling) << args.size();
        EXPECT_EQ(config.scaling_to_remember, scaling) << args.size();
    }
    // The sound: --sound over INTRO_SOUND over the one the window last played.
    for (const auto& [args, environment, sound] :
         {std::tuple{std::vector<std::string>{}, "", SoundMode::card},
          std::tuple{std::vector<std::string>{}, "chip", SoundMode::chip},
          std::tuple{std::vector<std::string>{"--sound", "chip"}, "", SoundMode::chip},
          std::tuple{std::vector<std::string>{"--sound", "card"}, "chip", SoundMode::card}}) {
        // An empty text in the table stands for a variable that is not set, so it is removed here,
        // not set to nothing.
        if (*environment) {
            setenv("INTRO_SOUND", environment, 1);
        } else {
            unsetenv("INTRO_SOUND");
        }
        sdl::DesktopConfig config;
        std::string error;
        ASSERT_TRUE(sdl::make_desktop_config(parsed(args), config, error)) << error;
        EXPECT_EQ(config.sound, sound) << args.size() << " " << environment;
        // INTRO_SOUND is for the run alone: the window keeps remembering its own.
        const bool from_environment = args.empty() && *environment;
        // Only a sound that the environment alone decided differs from the one remembered: with
        // INTRO_SOUND=chip and no option, chip plays and the file's card is kept. With --sound the
        // chosen sound is remembered, whatever the variable says.
        EXPECT_EQ(config.sound_to_remember, from_environment ? SoundMode::card : sound)
            << args.size() << " " << environment;
    }
    // A value that is not known stops the start with a message; it is not passed over in favour of
    // the remembered sound.
    setenv("INTRO_SOUND", "speaker", 1);
    {
        sdl::DesktopConfig config;
        std::string error;
        EXPECT_FALSE(sdl::make_desktop_config(parsed({}), config, error));
        EXPECT_EQ(error, "INTRO_SOUND is \"speaker\", not one of chip, card");
    }
    unsetenv("INTRO_SOUND");
    // INTRO_SOUND is unset just before, so the renderer is the only wrong setting and the message
    // must be about it.
    setenv("INTRO_RENDERER", "vulkan", 1);
    sdl::DesktopConfig config;
    std::string error;
    EXPECT_FALSE(sdl::make_desktop_config(parsed({}), config, error));
    EXPECT_EQ(error, "INTRO_RENDERER is 'vulkan', not one of auto, surface, gpu");
    for (const char* name : {"XDG_CONFIG_HOME", "INTRO_SCALING", "INTRO_RENDERER"}) unsetenv(name);
    std::filesystem::remove_all(config_home);
}

// The value must stand in quotes and be an absolute path or start with $HOME; a slash at the end
// is dropped. A folder equal to the home folder gives no answer, just like a missing line, so a
// caller has one case to handle for both.
TEST(Screenshots, GoToThePicturesFolderOfUserDirs) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/u/Pictures"},
        {"# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_PICTURES_DIR=\"/srv/pics/\"\n",
         "/srv/pics"},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},  // set to the home folder: none
        {"XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},
    };
    for (const auto& [text, folder] : cases) {
        // The home folder is an argument, so the result does not depend on the account that runs
        // the test.
        EXPECT_EQ(pictures_dir_in_user_dirs(text, "/home/u"), folder) << text;
    }
}

// A temporary ends in exactly six letters or digits, and its frame number has at least six digits:
// 000042 and 1234567 pass, 42 does not. "01.png" and "a copy" are also six characters long, so it
// takes the check of each character, not just the length, to spare those two files.
TEST(Screenshots, StaleTemporariesOfTheProgramAreRemoved) {
    const std::string folder = testing::TempDir() + "screenshots-stale";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    const std::pair<std::string, bool> cases[] = {
        {"prog-frame-000042.png.partial-Ab3dE9", true},
        {"prog-frame-1234567.png.partial-Ab3dE9", true},
        {".prog-frame-Ab3dE9", true},  // as earlier versions named them
        {"prog-frame-000042.png", false},
        {"prog-frame-000042.png.partial-Ab3", false},
        {"prog-frame-000042.png.partial-Ab3d.9", false},
        {".prog-frame-Ab3dE9x", false},
        // A user's own files that merely look like the temporaries: never made so.
        {".prog-frame-01.png", false},
        {".prog-frame-a copy", false},
        {"prog-frame-000042-2.png.partial-Ab3dE9", false},
        {"prog-frame-42.png.partial-Ab3dE9", false},
        {"prog-frame-holiday.png.partial-Ab3dE9", false},
        {"other-frame-000042.png.partial-Ab3dE9", false},
        {"holiday.jpg.partial-Ab3dE9", false},
    };
    for (const auto& [name, removed] : cases) {
        std::ofstream(folder + "/" + name) << "partial";
        // Each file is made an hour old, so that age cannot be what spares one and the name alone
        // decides.
        std::filesystem::last_write_time(
            folder + "/" + name,
            std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    remove_stale_screenshot_temporaries(folder, "prog");
    // Checked only after the single call, which has to clear the whole folder in one pass and
    // leave the others in place.
    for (const auto& [name, removed] : cases) {
        EXPECT_EQ(std::filesystem::exists(folder + "/" + name), !removed) << name;
    }
    std::filesystem::remove_all(folder);
}

// A taken name gets a number, starting with -2. Both prog-frame-000042.png and its -2 exist here,
// so the new picture of frame 42 must become -3, while frame 43 is free and gets the plain name.
TEST(Screenshots, NeverReplaceAFile) {
    const std::string folder = testing::TempDir() + "screenshots-never-replace";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    std::ofstream(folder + "/prog-frame-000042.png") << "kept";
    std::ofstream(folder + "/prog-frame-000042-2.png") << "kept too";
    // save_screenshot gets only a pointer and no length, so the buffer has to hold a whole frame.
    const std::vector<std::uint8_t> frame(64000, 7);
    const DacPalette dac{};
    std::string error;
    EXPECT_EQ(save_screenshot(folder, "prog", 42, frame.data(), dac, error),
              folder + "/prog-frame-000042-3.png")
        << error;
    EXPECT_EQ(save_screenshot(folder, "prog", 43, frame.data(), dac, error),
              folder + "/prog-frame-000043.png")
        << error;
    // A mask of 027 takes writing from the group and everything from others, so a file asked for
    // with 0666 ends as 0640. The mask applies to the whole process, so the old one is kept and
    // put back below.
    const mode_t mask = umask(027);
    EXPECT_EQ(save_screenshot(folder, "prog", 44, frame.data(), dac, error),
              folder + "/prog-frame-000044.png")
        << error;
    EXPECT_EQ(std::filesystem::status(folder + "/prog-frame-000044.png").permissions(),
              std::filesystem::perms(0640));  // as the mask allows, not private as mkstemp makes it
    umask(mask);
    // The name alone would not show that the old picture was spared, so its content is read back.
    std::ifstream kept(folder + "/prog-frame-000042.png");
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "kept");
    // Two files were there before and three were saved: 2 + 3 = 5. A temporary left beside them
    // would make it 6.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                            std::filesystem::directory_iterator()),
              5);  // no temporary left
    // A folder that does not exist is not created; the call returns no path and gives the system's
    // reason.
    EXPECT_EQ(save_screenshot(folder + "/missing", "prog", 1, frame.data(), dac, error),
              std::nullopt);
    // Only the system's part of the message is looked for, so the words around it may change.
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    std::filesystem::remove_all(folder);
}
