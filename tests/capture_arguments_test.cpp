// tornpaper-capture's command line: arguments it refuses before it writes anything, --force,
// the folders it makes, and the keys of --keys.
#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "capture_run.h"
#include "tools/capture/options.h"

namespace {

// Runs the built tool in a scratch folder of planted files and judges it by exit status, error
// text and the folder's contents, then checks key names and key lists in-process through the
// option parser. The planted files come first, then a snapshot, then the refused command lines,
// each held against that one snapshot. The runs that succeed come last, because they replace
// planted files and make new folders, which would no longer match the snapshot.
TEST(CaptureTool, BadArgumentsExitTwoAndWriteNothing) {
    // Paths are relative to the scratch folder, where a-file, a-socket, existing and existing.wav
    // are planted before the first case runs. Frames count from 0, so with --frames 10 the last is
    // 9: a key after frame 10 and --from 10 both lie just past the end.
    const std::vector<std::vector<std::string>> cases{
        {"--frames", "10", "--png", "out", "--bogus"},
        {"--frames", "10", "--png", "out", "--keys", "3:Foo"},
        {"--frames", "10", "--png", "out", "--keys", "3:F13"},
        {"--frames", "10", "--png", "out", "--keys", "3"},
        {"--frames", "10", "--png", "out", "--keys", "10:Escape"},
        {"--frames", "10", "--png", "out", "--from", "10"},
        {"--frames", "10", "--png", "out", "--every", "0"},
        {"--frames", "0", "--png", "out"},
        {"--frames", "1000001", "--png", "out"},
        {"--frames", "ten", "--png", "out"},
        {"--frames", "10", "--png"},
        {"--png", "out"},
        {"--frames", "10", "--png", "a-file"},
        {"--frames", "10", "--png", "a-file/out"},
        {"--frames", "10", "--png", "existing", "--wav", "music.wav"},
        {"--frames", "10", "--wav", "existing.wav"},
        {"--frames", "10", "--wav", "missing/deeper/music.wav"},
        {"--frames", "10", "--video", "a-file/show.mp4"},
        {"--export-assets", "a-file"},
        // Not a file, nor a stream to write into.
        {"--frames", "10", "--wav", "a-socket"},
        // Two outputs that are one file, or a file among the frames that --png writes.
        {"--frames", "10", "--wav", "./music.wav", "--video", "music.wav"},
        {"--frames", "10", "--wav", "-", "--video", "-"},
        {"--frames", "10", "--wav", "report", "--flashes", "report"},
        {"--frames", "10", "--flashes", "existing.wav"},
        {"--frames", "10", "--wav", "font.bin", "--export-assets", "."},
        {"--frames", "10", "--png", "same", "--wav", "same"},
        {"--frames", "10", "--png", "out", "--wav", "out/frame-000003.png"},
        // Names longer than the system allows, also once the temporary ending is added.
        {"--frames", "10", "--wav", std::string(300, 'a') + ".wav"},
        {"--frames", "10", "--png", std::string(256, 'd')},
        // Names that can only be folders', with nothing made for them.
        {"--frames", "10", "--wav", "out/"},
        {"--frames", "10", "--video", "film/"},
        {"--frames", "10", "--wav", "made/.."},
        // Options that would do nothing.
        {"--frames", "10"},
        {"--seconds", "2", "--export-assets", "assets"},
        {"--frames", "10", "--wav", "music.wav", "--video-size", "640x400"},
        {"--frames", "10", "--video", "film.mp4", "--scaling", "vga"},
        {"--seconds", "0.0001", "--wav", "music.wav"},
        // A name with control characters and escape sequences, which the message escapes.
        {"--frames", "10", "--wav", "missing/\x1b]0;title\x07\x1b[2J\r\n/music.wav"},
    };
    const fs::path dir = make_scratch_directory();
    std::ofstream(dir / "a-file") << "not a directory";
    // Binding alone makes the socket's name in the folder; nothing listens on it or connects to
    // it.
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = (dir / "a-socket").string();
    // strcpy checks no length and sun_path is a small fixed array, so the path must fit with its
    // closing null. A very deep scratch folder stops the test here.
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socket_path.c_str());
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    std::ofstream(dir / "existing.wav") << "an older recording";
    fs::create_directory(dir / "existing");
    // Frame 4 is one of the frames 0 to 9 that --png existing would write. The folder may exist;
    // it is this file that makes the case a clash.
    std::ofstream(dir / "existing" / frame_file(4)) << "an older frame";
    // Taken once, after the last planted file. A case that leaves something behind therefore fails
    // here and in the cases after it too.
    const auto before = directory_contents(dir);
    for (const auto& args : cases) {
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        const ToolRun run = run_tool(dir, args);
        EXPECT_EQ(run.exit_status, 2) << shown;
        EXPECT_NE(run.error_text.find("tornpaper-capture: "), std::string::npos) << shown;
        // The bytes are taken as unsigned, so that those from 0x80 up compare as large numbers and
        // not as negative ones. Newlines are let through because they end the message's lines.
        EXPECT_TRUE(std::none_of(run.error_text.begin(), run.error_text.end(), [](unsigned char c) {
            return (c < 0x20 && c != '\n') || c >= 0x7f;
        })) << shown;
        EXPECT_TRUE(directory_contents(dir) == before) << shown;
    }
    // With --force the existing files are replaced.
    const ToolRun forced =
        run_tool(dir, {"--frames", "10", "--force", "--png", "existing", "--wav", "existing.wav"});
    EXPECT_EQ(forced.exit_status, 0) << forced.error_text;
    EXPECT_NE(read_file(dir / "existing.wav"), "an older recording");
    // The planted text is no PNG, so decoding to a width of 320 shows that a real frame took its
    // place.
    EXPECT_EQ(decode_png(dir / "existing" / frame_file(4)).width, 320);
    // A missing directory of --wav is made, as --png makes its own.
    const ToolRun made = run_tool(dir, {"--frames", "2", "--png", "out", "--wav", "out/music.wav",
                                        "--video", "film/show.mp4"});
    EXPECT_EQ(made.exit_status, 0) << made.error_text;
    EXPECT_TRUE(fs::is_regular_file(dir / "out" / "music.wav"));
    EXPECT_TRUE(fs::is_regular_file(dir / "film" / "show.mp4"));
    // The longest names the system allows, though a temporary ending no longer fits them.
    const std::string longest_wav = std::string(251, 'w') + ".wav";
    // 251 letters and the 4 of the ending make 255 bytes, the usual limit of a name on Linux. One
    // byte more would be refused by the system, so such a name leaves no room for an ending of its
    // own.
    const std::string longest_mp4 = std::string(251, 'v') + ".mp4";
    const ToolRun longest =
        run_tool(dir, {"--frames", "2", "--wav", longest_wav, "--video", "film/" + longest_mp4});
    EXPECT_EQ(longest.exit_status, 0) << longest.error_text;
    EXPECT_TRUE(fs::is_regular_file(dir / longest_wav));
    EXPECT_TRUE(fs::is_regular_file(dir / "film" / longest_mp4));
    EXPECT_TRUE(partial_files(dir).empty());
    // Closing the socket leaves its name in the folder; remove_all takes that away.
    close(listening);
    fs::remove_all(dir);
}

// A stroke is a character code and a scan code. Keys without a character have 0 for the first, and
// single characters have 0 for the second. Names ignore case (escape is Escape), but a lone letter
// keeps it, so a and A differ. F11 and F12 do not follow on from F10's 0x44.
TEST(CaptureKeys, NamesGiveTheStrokesThePcKeyboardGives) {
    const std::vector<std::pair<std::string, std::optional<KeyStroke>>> cases{
        {"Escape", KeyStroke{27, 0x01}},
        {"escape", KeyStroke{27, 0x01}},
        {"Enter", KeyStroke{13, 0x1C}},
        {"Space", KeyStroke{32, 0x39}},
        {"Tab", KeyStroke{9, 0x0F}},
        {"Backspace", KeyStroke{8, 0x0E}},
        {"F1", KeyStroke{0, 0x3B}},
        {"F10", KeyStroke{0, 0x44}},
        {"F11", KeyStroke{0, 0x85}},
        {"F12", KeyStroke{0, 0x86}},
        {"Up", KeyStroke{0, 0x48}},
        {"Down", KeyStroke{0, 0x50}},
        {"Left", KeyStroke{0, 0x4B}},
        {"Right", KeyStroke{0, 0x4D}},
        {"Home", KeyStroke{0, 0x47}},
        {"End", KeyStroke{0, 0x4F}},
        {"PageUp", KeyStroke{0, 0x49}},
        {"PageDown", KeyStroke{0, 0x51}},
        {"Insert", KeyStroke{0, 0x52}},
        {"Delete", KeyStroke{0, 0x53}},
        {"a", KeyStroke{'a', 0}},
        {"A", KeyStroke{'A', 0}},
        {"~", KeyStroke{'~', 0}},
        {"F0", std::nullopt},
        {"F13", std::nullopt},
        {"Esc", std::nullopt},
        {"", std::nullopt},
        {"\t", std::nullopt},
    };
    for (const auto& [name, stroke] : cases) EXPECT_EQ(key_stroke_named(name), stroke) << name;
}

// The first colon of an entry ends its frame number, and the character after it is the key even if
// it is a comma or colon. So 4:,, is the comma key and then a separator, and 4::, is the colon key
// and a separator. Frame 2 stays behind the 4s: the list is not sorted.
TEST(CaptureKeys, ListKeepsOrderAndTakesCommaAndColonAsKeys) {
    CaptureOptions options;
    std::string error;
    ASSERT_TRUE(parse_capture_arguments(
        {"--frames", "9", "--keys", "4:,,4::,4:Up,2:x", "--wav", "m.wav"}, options, error))
        << error;
    const std::vector<std::pair<std::uint32_t, KeyStroke>> expected{
        {4, {',', 0}}, {4, {':', 0}}, {4, {0, 0x48}}, {2, {'x', 0}}};
    // Stops the test on a wrong count, as the loop below indexes by the expected size.
    ASSERT_EQ(options.keys.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(options.keys[i].after_frame, expected[i].first);
        EXPECT_EQ(options.keys[i].stroke, expected[i].second);
    }
    // In 4:,5:a the comma is either a key with no separator after it or a separator with no key
    // before it. 4:a, ends in a separator with no entry, and the last two lack a frame number.
    for (const char* bad : {"4:,5:a", "4:a,", ":a", "x:a"}) {
        CaptureOptions o;
        EXPECT_FALSE(parse_capture_arguments({"--frames", "9", "--keys", bad}, o, error)) << bad;
    }
}

}  // namespace
