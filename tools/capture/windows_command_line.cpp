#include "tools/capture/windows_command_line.h"

namespace {

// An argument with no blank or quote stands as it is. Any other is put in quotes, inside which
// a quote is written \" and backslashes count only before a quote: n of them before one of the
// argument's quotes are written 2n + 1 (the last escapes the quote), n before the closing
// quote 2n; elsewhere they stand as they are.
void append_argument(std::string& line, const std::string& argument) {
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += argument;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, '\\');
    line += '"';
}

}  // namespace

std::string windows_command_line(const std::string& program, const std::vector<std::string>& args) {
    // The program's own name is read up to the closing quote, backslashes and all.
    std::string line = '"' + program + '"';
    for (const std::string& argument : args) {
        line += ' ';
        append_argument(line, argument);
    }
    return line;
}
