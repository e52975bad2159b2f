// The program's whole life, top to bottom: detect the card, report, pause, start the music,
// credits, mode 13h, the show, text mode, stop the music. Returns the exit status.
#pragma once

#include <cstdint>

// What the program says, and then does, when there is no card.
constexpr const char* adlib_not_detected_line = "Adlib not detected, exiting...";

extern std::int16_t adlib_present;
extern const std::uint8_t* music_module;

int intro_main();
