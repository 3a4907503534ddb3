// Reads the XPM pictures the program is built with, while it is being compiled: a header
// "width height colours 1", one "<char> c <colour>" line per colour (#RRGGBB or None), then
// the rows. Anything else is an error the compiler reports.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace poko::xpm {

// Parses XPM text in constant expressions, where reaching a throw stops the build with an error. A
// caller reads the header first, because the size has to be known as template arguments before the
// pixels can be decoded. Decoding then builds a table from the colour lines and looks up each
// character of the rows in it.
struct Header {
    int width = 0, height = 0, colours = 0;
};

// Takes the number off the front of the caller's view, so successive calls read successive fields.
constexpr int number(std::string_view& text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty() || text.front() < '0' || text.front() > '9') throw "XPM: a number is missing";
    int value = 0;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        value = value * 10 + (text.front() - '0');
        text.remove_prefix(1);
    }
    return value;
}

constexpr Header header(const char* const* xpm) {
    std::string_view text(xpm[0]);
    Header h;
    h.width = number(text);
    h.height = number(text);
    h.colours = number(text);
    if (number(text) != 1) throw "XPM: only one character per pixel is read";
    return h;
}

constexpr int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw "XPM: not a hexadecimal digit";
}

// The colour of a colour line, as 0xAARRGGBB: None is transparent.
constexpr std::uint32_t colour(std::string_view line) {
    const std::size_t at = line.find(" c ");
    // The key is exactly one character, which may itself be a space: in "  c None" the match is
    // still at 1. A missing " c " gives npos and fails here too.
    if (at != 1) throw "XPM: a colour line is not '<char> c <colour>'";
    std::string_view value = line.substr(4);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    if (value == "None") return 0;
    if (value.size() != 7 || value[0] != '#') throw "XPM: colours are #RRGGBB or None";
    std::uint32_t rgb = 0;
    // Each digit shifts the earlier ones up four bits, so "#1A2B3C" becomes 0x1A2B3C.
    for (std::size_t i = 1; i < 7; ++i)
        rgb = rgb << 4 | static_cast<std::uint32_t>(hexDigit(value[i]));
    return 0xFF000000u | rgb;
}

template <int Width, int Height>
constexpr std::array<std::uint32_t, static_cast<std::size_t>(Width* Height)> decode(
    const char* const* xpm) {
    const Header h = header(xpm);
    if (h.width != Width || h.height != Height) throw "XPM: the size is not the one expected";
    // A separate mark is needed because None is stored as 0, the same as an entry never set.
    std::array<char, 256> has{};
    std::array<std::uint32_t, 256> table{};
    for (int i = 0; i < h.colours; ++i) {
        const std::string_view line(xpm[1 + i]);
        // Unsigned, so that characters above 127 index 128 to 255 instead of going negative.
        const auto key = static_cast<unsigned char>(line.at(0));
        has[key] = 1;
        table[key] = colour(line);
    }
    std::array<std::uint32_t, static_cast<std::size_t>(Width * Height)> pixels{};
    for (int y = 0; y < Height; ++y) {
        const std::string_view row(xpm[1 + h.colours + y]);
        if (row.size() != static_cast<std::size_t>(Width)) throw "XPM: a row of the wrong width";
        for (int x = 0; x < Width; ++x) {
            const auto key = static_cast<unsigned char>(row[static_cast<std::size_t>(x)]);
            if (!has[key]) throw "XPM: a pixel of no colour";
            pixels[static_cast<std::size_t>(y * Width + x)] = table[key];
        }
    }
    return pixels;
}

}  // namespace poko::xpm
