// A fault's sentence before it is worded: the source text of the translations (Japanese, in the
// context "poko::FaultWords") and what fills its %1, %2, ... Every face words it the same way in
// its own language: the windows through tr(), the page through the same translation file.
#pragma once

#include <string>
#include <vector>

#include "sim/fault.h"

namespace poko {

struct Phrase {
    // The context of the translations every text of a phrase belongs to.
    static constexpr const char* kContext = "poko::FaultWords";

    // A source text with %1.. markers, or empty for a number.
    std::string text;
    // A number written plainly ("-5", "1.5"), to be grouped and pointed as the language does;
    // only when text is empty.
    std::string number;
    // What fills %1, %2, ... in order.
    std::vector<Phrase> args;

    static Phrase of(std::string text, std::vector<Phrase> args = {}) {
        return {std::move(text), {}, std::move(args)};
    }
    static Phrase numeral(std::string plain) { return {{}, std::move(plain), {}}; }
};

// The sentence of one fault, without the file name.
Phrase phraseOf(const Fault& fault);

}  // namespace poko
