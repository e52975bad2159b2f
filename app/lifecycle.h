// The program's whole life, top to bottom: detect the card, report, pause, start the music,
// credits, mode 13h, the show, text mode, stop the music: intro_main, declared in platform/pc.h
// for the backends that start it. The one way the program is run: by each backend's main, and
// by the tools that record the show or draw pictures from it.
#pragma once

#include <cstdint>

#include "platform/pc.h"

extern std::int16_t adlib_present;
extern const std::uint8_t* music_module;
