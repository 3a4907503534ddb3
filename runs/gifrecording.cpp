// The frames of a headless run: a day drawn as the board draws it, an impact frame over it.
#include "runs/gifrecording.h"

#include "play/rules.h"
#include "play/strike.h"

namespace pokosim {
namespace {

poko::BoardSize boardOf(const Options& options) {
    return options.gifMini ? poko::BoardSize::Mini : poko::BoardSize::Standard;
}

// The board's load routine gives the field its size and draws the frame round the cells; the
// frames are of that size.
poko::GifEncoder loadedField(poko::FieldRenderer& renderer, int scale) {
    renderer.load();
    return poko::GifEncoder(renderer.field().width(), renderer.field().height(), scale);
}

}  // namespace

GifRecording::GifRecording(const Options& options, std::FILE* out)
    : renderer_(boardOf(options)),
      encoder_(loadedField(renderer_, options.gifScale)),
      every_(options.gifEvery),
      drawOpened_(options.loaded && !options.loaded->placing),
      dayDelayCs_(poko::GifEncoder::delayFromMs(poko::paceOf(boardOf(options)).intervalMs)),
      impactDelayCs_(poko::GifEncoder::delayFromMs(poko::StrikeTiming{}.frameIntervalMs)),
      out_(out) {}

bool GifRecording::day(poko::WorldState& s, std::int64_t step, const poko::HeadlessHost& host) {
    if (step == 0) {
        // A world opened in the game is shown as its day's field before time runs on; a
        // placement shows as the placing hands drew it, which the first day covers.
        if (drawOpened_) renderer_.drawDay(s);
        return true;
    }
    // After an impact step the host's strike shows the frame just played (3 or 4); the step
    // that starts a strike leaves it at 2, a day like any other.
    const bool impact = host.striking() && host.strike().Frame >= 3;
    // Every day is drawn, recorded or not: where a sprite stands at the field's edge, the
    // strip beside it keeps the grass of the last day drawn, as on the board.
    renderer_.drawDay(s);
    if (impact) renderer_.strikeImpact(host.strike(), host.strike().Frame);
    if (!impact && step % every_ != 0) return true;
    const poko::Canvas& field = renderer_.field();
    encoder_.add(field.pixels(), impact ? impactDelayCs_ : dayDelayCs_);
    return write();
}

bool GifRecording::write() {
    const std::string bytes = encoder_.take();
    return std::fwrite(bytes.data(), 1, bytes.size(), out_) == bytes.size() && !std::ferror(out_);
}

bool GifRecording::finish() {
    encoder_.finish();
    return write();
}

}  // namespace pokosim
