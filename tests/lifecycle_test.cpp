// The program's life on the headless PC: what it prints, which modes it sets and which player
// commands it gives, in which order, on every path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/pc.h"

namespace {

using headless::Event;
using headless::EventKind;

struct IntroRun {
    int status;
    std::string out;
    std::string err;
    // Held by value, so the events of one run can still be compared after the next run has reset
    // the headless PC.
    std::vector<Event> events;
};

// Runs the program on a freshly reset headless PC and gathers what it left behind. The captures
// enclose intro_main, and the braces evaluate from left to right: standard output is taken first,
// then standard error, then the events.
IntroRun run_intro(const headless::Settings& settings, std::uint32_t frames = 1,
                   Console console = Console::shown) {
    headless::reset(settings);
    headless::end_after_frames(frames);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = intro_main(console);
    std::fflush(stdout);
    IntroRun run{status, testing::internal::GetCapturedStdout(),
                 testing::internal::GetCapturedStderr(), headless::events()};
    return run;
}

// Drops the numbers of the events, so that the failure cases can compare the bare order of the
// steps.
std::vector<EventKind> kinds(const std::vector<Event>& events) {
    std::vector<EventKind> out;
    for (const Event& e : events) out.push_back(e.kind);
    return out;
}

constexpr const char* credits =
    "HSC-Playroutines by Marlow/VTQ - Kelvo Soft\nC implementation by R-Wick/QZ\n";

}  // namespace

// A missing card counts as a normal end: the status is 0 and the notice goes to standard output.
// The count is asserted first because events[0] would be out of bounds in an empty list.
TEST(Lifecycle, WithoutCardPrintsOneLineAndTouchesNothing) {
    const IntroRun run = run_intro({.card_present = false});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Adlib not detected, exiting...\n");
    ASSERT_EQ(run.events.size(), 1u);  // no mode switch, no start, no stop
    EXPECT_EQ(run.events[0], (Event{EventKind::player_detect, 0, 0}));
    EXPECT_EQ(headless::video_mode(), video_mode_text);
}

TEST(Lifecycle, WithCardPrintsDetectionAndCreditsThenRunsTheShowInMode13h) {
    const IntroRun run = run_intro({}, 3);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("Adlib detected and used.\n") + credits);
    EXPECT_EQ(run.err, "");
    // The last number of the two closing events is 3, matching the three frames this run was
    // given; the three opening events carry 0.
    const std::vector<Event> expected = {
        {EventKind::player_detect, 1, 0},
        {EventKind::player_start, 0, 0},
        {EventKind::set_video_mode, video_mode_13h, 0},
        {EventKind::set_video_mode, video_mode_text, 3},  // text mode first ...
        {EventKind::player_stop, 0, 3},                   // ... then the music stops
    };
    EXPECT_EQ(run.events, expected);
    EXPECT_FALSE(headless::allocated());  // the back buffer was given back
}

TEST(Lifecycle, FailureAfterTheStartEndsCleanlyWithAnError) {
    struct Case {
        const char* what;
        headless::Settings settings;
        const char* message;  // a word of what standard error says
        std::vector<EventKind> events;
    };
    // The two lists differ by one mode switch. Without memory, mode 13h was already set and has to
    // be undone; without a display the switch itself fails, its attempt is still recorded, and the
    // mode reads as text with no second call.
    const Case cases[] = {
        // Text mode back first, then the music stops.
        {"no memory for the back buffer",
         {.fail_allocation = true},
         "memory",
         {EventKind::player_detect, EventKind::player_start, EventKind::set_video_mode,
          EventKind::set_video_mode, EventKind::player_stop}},
        // The switch to mode 13h is what fails: the music stops.
        {"no display",
         {.display_available = false},
         "display",
         {EventKind::player_detect, EventKind::player_start, EventKind::set_video_mode,
          EventKind::player_stop}},
    };
    for (const Case& c : cases) {
        const IntroRun run = run_intro(c.settings);
        EXPECT_NE(run.status, 0) << c.what;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(headless::frames_presented(), 0u) << c.what;
        EXPECT_EQ(kinds(run.events), c.events) << c.what;
        EXPECT_EQ(headless::video_mode(), video_mode_text) << c.what;
    }
}

// Compares a quiet run with a shown run under the same settings, so the expected status, errors
// and events need no second copy here. The four settings take the normal path, the missing card
// and both failures; standard output must be empty in each quiet run.
TEST(Lifecycle, QuietConsoleRunsTheSameLifeWithoutItsLinesButWithItsErrors) {
    const headless::Settings cases[] = {
        {}, {.card_present = false}, {.fail_allocation = true}, {.display_available = false}};
    for (const headless::Settings& settings : cases) {
        const IntroRun shown = run_intro(settings, 3);
        const IntroRun quiet = run_intro(settings, 3, Console::quiet);
        EXPECT_EQ(quiet.status, shown.status);
        EXPECT_EQ(quiet.out, "");
        EXPECT_EQ(quiet.err, shown.err);
        EXPECT_EQ(quiet.events, shown.events);
    }
}
