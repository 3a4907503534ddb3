// The option machinery shared by the command lines of pokosim, soak and the fuzz targets: an
// option is a name, with a value after it or joined by '=' when it takes one; "--" ends them.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/outcome.h"

namespace cli {

struct OptionSpec {
    std::string_view name;
    bool valued = true;
};
// Called with each option in turn (value empty for one that takes none); setting `stop`
// ends the reading there, successfully.
using OptionHandler =
    std::function<poko::Outcome(std::string_view name, const std::string& value, bool& stop)>;
poko::Outcome scanOptions(const std::vector<std::string>& args, std::span<const OptionSpec> known,
                          const OptionHandler& apply);
// A whole number in lo..hi, refused as "NAME: not a whole number" or "NAME: V is out of range".
template <typename T>
poko::Outcome parseRanged(std::string_view name, std::string_view text, T lo, T hi, T& value);

// The user's text with control characters escaped, so that a message stays on one line.
std::string printable(std::string_view text);
// The same between single quotes, as a refusal names what the user wrote.
std::string quoted(std::string_view text);

}  // namespace cli
