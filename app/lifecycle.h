// The program's whole life, top to bottom: detect the card, report, pause, start the music,
// credits, mode 13h, the show, text mode, stop the music. The one way the program is run: by
// main, and by the tools that record the show or draw pictures from it.
#pragma once

#include <cstdint>

// What the program says, and then does, when there is no card.
constexpr const char* adlib_not_detected_line = "Adlib not detected, exiting...";

extern std::int16_t adlib_present;
extern const std::uint8_t* music_module;

// Where the program's console lines (the card's report and the credits) go: to standard output
// as the intro prints them, or nowhere, for a tool whose own output is elsewhere. Error
// messages go to standard error either way.
enum class Console { shown, quiet };

// Returns the exit status: 0 when the show ran to its end (or no card was found), 1 when the
// display could not be opened or the show could not start.
int intro_main(Console console = Console::shown);
