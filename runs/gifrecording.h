// A run's field recorded as an animated GIF: the frames the board would show, drawn by the
// field renderer the windows share, written to a file as the days go by.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "play/headless.h"
#include "record/gifencoder.h"
#include "render/fieldrenderer.h"
#include "runs/options.h"
#include "sim/world.h"

namespace pokosim {

class GifRecording {
  public:
    // Frames as options.gifScale, gifEvery and gifMini say, written to out.
    GifRecording(const Options& options, std::FILE* out);

    // The world before the first day (step 0, not recorded: a loaded world is drawn as the game
    // shows one opened, a placement is left as the placing hands drew it) or after a step, with
    // the host that ran it. A day whose step is a multiple
    // of gifEvery makes a frame, and so does every impact step of a strike, with the impact
    // picture over the day. Returns false when writing failed, errno telling why.
    bool day(poko::WorldState& s, std::int64_t step, const poko::HeadlessHost& host);
    // Ends the GIF; false when writing failed.
    bool finish();

    std::int64_t frames() const { return encoder_.frames(); }

  private:
    bool write();

    poko::FieldRenderer renderer_;
    poko::GifEncoder encoder_;
    std::int64_t every_;
    bool drawOpened_;
    int dayDelayCs_;
    int impactDelayCs_;
    std::FILE* out_;
    std::vector<std::uint32_t> frame_;
};

}  // namespace pokosim
