// The checks of one fuzz input for the saved-world reader.
#include "fuzz/savedworld_entry.h"

#include <memory>

#include "play/headless.h"
#include "sim/invariants.h"
#include "sim/savedworld.h"

namespace poko {
namespace {

std::string readOnce(std::string_view bytes) {
    auto saved = std::make_unique<SavedWorld>();
    const Outcome read = decodeWorld(bytes, *saved);
    if (!read) {
        if (read.message().empty() || read.message().find_first_of("\n\r") != std::string::npos) {
            return "a refusal that is not one line: '" + read.message() + "'";
        }
        return {};
    }
    // A world of the format written goes back to the same bytes; one of format 1 to bytes
    // that read back to it.
    const std::string written = encodeWorld(*saved);
    if (bytes[kSaveMagic.size()] == kSaveFormat && written != bytes)
        return "a world read back writes other bytes";
    auto again = std::make_unique<SavedWorld>();
    if (!decodeWorld(written, *again) || encodeWorld(*again) != written)
        return "a world written again does not read back the same";
    auto s = std::make_unique<WorldState>();
    static_cast<WorldState&>(*s) = saved->world;
    HeadlessHost host;
    host.resume(saved->strike);
    for (int day = 1; day <= 3; ++day) {
        host.advance(*s);
        if (auto fault = checkInvariants(*s); !fault) {
            return "day " + std::to_string(day) + " after reading: " + fault.message();
        }
    }
    return {};
}

}  // namespace

std::string fuzzSavedWorld(std::string_view data) {
    if (auto fault = readOnce(data); !fault.empty()) return fault;
    if (data.size() < 4) return {};
    std::string fixed(data);
    const std::uint32_t sum = saveChecksum(std::string_view(fixed).substr(0, fixed.size() - 4));
    for (int i = 0; i < 4; ++i) fixed[fixed.size() - 4 + i] = static_cast<char>(sum >> (8 * i));
    return readOnce(fixed);
}

}  // namespace poko
