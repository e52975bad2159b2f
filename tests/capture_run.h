// Running tornpaper-capture in a scratch directory (its path comes from the build), and
// reading back what it wrote: files, folders and PNG frames.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "run_tool.h"

namespace fs = std::filesystem;

// The capture tool started in `dir`; its standard error goes to `stderr_file`.
inline pid_t spawn_tool(const fs::path& dir, const std::vector<std::string>& args,
                        const fs::path& stderr_file, ToolSetting setting = {}) {
    setting.directory = dir;
    return spawn_program(INTRO_CAPTURE_PATH, args, stderr_file, setting);
}

// Runs the tool in `dir`; its standard error goes to a file outside that directory.
inline ToolRun run_tool(const fs::path& dir, const std::vector<std::string>& args,
                        const ToolSetting& setting = {}) {
    const fs::path stderr_file = dir.string() + ".stderr";
    return wait_for_program(spawn_tool(dir, args, stderr_file, setting), stderr_file);
}

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under `dir` with its contents, by path relative to `dir`.
inline std::map<std::string, std::string> directory_contents(const fs::path& dir) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(entry.path(), dir).string();
        contents[name] = entry.is_regular_file() ? read_file(entry.path()) : "<dir>";
    }
    return contents;
}

struct DecodedPng {
    int width = 0, height = 0, bit_depth = 0, colour_type = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<png_color> palette;
};

// Reads the whole PNG from an open file; false when libpng gives up on it.
inline bool read_png(FILE* file, DecodedPng& image) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.bit_depth = png_get_bit_depth(png, info);
    image.colour_type = png_get_color_type(png, info);
    png_colorp colours = nullptr;
    int colour_count = 0;
    if (png_get_PLTE(png, info, &colours, &colour_count)) {
        image.palette.assign(colours, colours + colour_count);
    }
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        png_read_row(png, &image.pixels[static_cast<std::size_t>(y) * image.width], nullptr);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

inline DecodedPng decode_png(const fs::path& path) {
    DecodedPng image;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "cannot open " << path;
        return image;
    }
    if (!read_png(file, image)) {
        ADD_FAILURE() << "libpng cannot read " << path;
        image = DecodedPng{};
    }
    std::fclose(file);
    return image;
}

inline std::string frame_file(int k) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.png", k);
    return name;
}

// Names left behind under `dir` by a run: its temporary files.
inline std::vector<std::string> partial_files(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        if (name.find("partial") != std::string::npos) found.push_back(name);
    }
    return found;
}

inline bool on_path(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}
