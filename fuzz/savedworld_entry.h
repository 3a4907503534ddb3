// One fuzz input for the saved-world reader: the bytes of a file the game or pokosim opens.
#pragma once

#include <string>
#include <string_view>

namespace poko {

// Reads the bytes as a saved world twice, as they are and with their checksum made right (so
// that damage past the checksum reaches the checks behind it). A refusal must be one line; a
// world that is read must write back the same bytes and live on for a few days unbroken.
// Returns what went wrong, empty when all held.
std::string fuzzSavedWorld(std::string_view data);

}  // namespace poko
