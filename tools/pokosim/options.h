// The command line of pokosim and its place files, checked in full before anything runs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pokosim {

struct Placement {
    int x = 0;
    int y = 0;
    int kind = 0;
};

struct Options {
    enum class Action { Run, Help, Version };
    Action action = Action::Run;
    std::int64_t days = 1000;
    std::optional<std::uint32_t> seed;  // absent: clock mode
    std::optional<std::string> placeFile;
    std::optional<int> random;  // absent: 30 when no place file is given
    std::array<std::optional<std::array<int, 4>>, 4> conditions;  // by kind 1..3: AT, GR, MV, BIR
    bool mutation = true;
    bool meteor = true;
    std::optional<std::string> dumpFile;

    std::vector<Placement> placements;  // filled from placeFile by loadPlaceFile
};

// Each returns an empty string on success, or the reason the input is refused, led by the
// option or by FILE:LINE (the caller prefixes the program name).
std::string parseArgs(const std::vector<std::string>& args, Options& out);
std::string parsePlaceText(std::string_view text, const std::string& name,
                           std::vector<Placement>& out);
std::string loadPlaceFile(Options& options);
// Checks what can only be checked once the place file is known (room for --random).
std::string checkPlacementRoom(const Options& options);

// Number of turtles --random places.
int randomCount(const Options& options);

std::string usage();
std::string versionText();

}  // namespace pokosim
