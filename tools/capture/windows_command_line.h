// Windows hands a new process one command line, not a list of arguments: the list is joined
// here so that the C runtime's parser (CommandLineToArgvW's rules) gives back the very list.
#pragma once

#include <string>
#include <vector>

// `program` (a path, which holds no quotes) and `args` as one command line, in UTF-8.
std::string windows_command_line(const std::string& program, const std::vector<std::string>& args);
