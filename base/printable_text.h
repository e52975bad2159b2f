// Text from outside the program (a file's contents, a file name, an environment value) as it
// may go into a message for a terminal: every byte that is no printable ASCII is shown as \xNN,
// so that neither a control character nor an escape sequence reaches the terminal as such.
#pragma once

#include <string>

// All of `text`, each byte that is no printable ASCII as \xNN.
std::string escaped(const std::string& text);

// A short part of `text` for a message: its first 40 bytes, escaped, in single quotes, with
// "..." inside them when there was more.
std::string quoted(const std::string& text);
