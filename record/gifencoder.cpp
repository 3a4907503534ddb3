// Frames to GIF images: the changed rectangle, its colours as a local table, giflib's LZW.
#include "record/gifencoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace poko {
namespace {

// Turns opaque pixel frames into GIF bytes in memory. The constructor writes the header and loop
// extension. add() then compares a frame with previous_, gathers the changed box and its colours
// in a hash table, and hands putImage() one or more images to encode. giflib sends its bytes
// through output() into out_, from which take() drains them. finish() must come after the last
// add(), since closing the file writes its end. A colour with its alpha bits set is never 0, so 0
// can mark an empty hash slot.
constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint16_t kKept = 0xFFFF;  // a pixel the frame leaves as it was
constexpr int kMaxColours = 256;

// The product wraps at 32 bits and the shift drops its lowest 8, which mix the least. The mask
// only works as a remainder because the table size is a power of two: 1024 at first, then doubled.
std::size_t slotOf(std::uint32_t colour, std::size_t mask) {
    return (colour * 0x9E3779B1u >> 8) & mask;
}

}  // namespace

// Rounds to the nearest hundredth, halves away from zero: 25 ms gives 3, 4 ms gives 0. Negative
// times become 0 and long ones stop at 65535.
int GifEncoder::delayFromMs(int milliseconds) {
    return std::clamp(static_cast<int>(std::lround(milliseconds / 10.0)), 0, 65535);
}

GifEncoder::GifEncoder(int width, int height, int scale)
    : width_(width), height_(height), scale_(scale) {
    // The products are taken in 64 bits, so a large width and scale cannot overflow before they
    // are compared with the limit.
    if (width < 1 || height < 1 || scale < 1 || std::int64_t{width} * scale > 65535 ||
        std::int64_t{height} * scale > 65535) {
        throw std::invalid_argument("a GIF holds 1..65535 pixels across and down");
    }
    int error = 0;
    // Passing this makes it the UserData that output() casts back.
    gif_ = EGifOpen(this, &GifEncoder::output, &error);
    if (!gif_) throw std::runtime_error(GifErrorString(error));
    // The version goes out with the screen descriptor, so it has to be set first; the extensions
    // used below belong to GIF89a.
    EGifSetGifVersion(gif_, true);
    // No global colour table is given, so each image must bring its own.
    check(EGifPutScreenDesc(gif_, width * scale, height * scale, 8, 0, nullptr));
    // Played over and over, as a viewer plays a short clip.
    static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A',
                                               'P', 'E', '2', '.', '0'};
    // Sub-block 1 with a 16-bit repeat count, low byte first; a count of 0 means without end.
    static const GifByteType kLoop[] = {1, 0, 0};
    check(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE));
    check(EGifPutExtensionBlock(gif_, sizeof kApplication, kApplication));
    check(EGifPutExtensionBlock(gif_, sizeof kLoop, kLoop));
    check(EGifPutExtensionTrailer(gif_));
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    previous_.assign(pixels, 0);
    index_.assign(pixels, kKept);
    slotColour_.assign(1024, 0);
    slotIndex_.assign(1024, 0);
    // One output row at full scale, wide enough for the widest box putImage() can get.
    line_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(scale));
}

// Closes the file only when finish() has not. Errors are dropped here, as a destructor should not
// throw, and out_ still exists while giflib writes its last bytes.
GifEncoder::~GifEncoder() {
    if (gif_) EGifCloseFile(gif_, nullptr);
}

// Called by giflib whenever it has bytes to write. Returning the full length tells it that the
// write succeeded.
int GifEncoder::output(GifFileType* gif, const unsigned char* bytes, int length) {
    auto* self = static_cast<GifEncoder*>(gif->UserData);
    self->out_.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
    return length;
}

void GifEncoder::check(int result) const {
    if (result == GIF_ERROR) throw std::runtime_error(GifErrorString(gif_->Error));
}

// The swap leaves out_ empty, so successive calls give consecutive pieces of the file, the header
// first. They must be written in that order.
std::string GifEncoder::take() {
    std::string bytes;
    bytes.swap(out_);
    return bytes;
}

// slotIndex_ may keep old values, because it is read only where slotColour_ is not 0. The table
// keeps the size it has grown to.
void GifEncoder::clearColours() {
    palette_.clear();
    std::fill(slotColour_.begin(), slotColour_.end(), 0);
}

// Probes from the colour's slot onward and returns -1 at the first empty one. remember() keeps the
// table at most half full, so the loop always ends.
int GifEncoder::indexOf(std::uint32_t colour) const {
    const std::size_t mask = slotColour_.size() - 1;
    for (std::size_t slot = slotOf(colour, mask);; slot = (slot + 1) & mask) {
        if (slotColour_[slot] == colour) return slotIndex_[slot];
        if (slotColour_[slot] == 0) return -1;
    }
}

// The colour must not be in the table yet, and index must equal palette_.size(), because growing
// renumbers colours by their place in the palette. With 1024 slots the 513th colour triggers the
// growth, as 513 * 2 exceeds 1024.
void GifEncoder::remember(std::uint32_t colour, int index) {
    if ((palette_.size() + 1) * 2 > slotColour_.size()) {
        // Twice the room, every colour seen so far placed again.
        slotColour_.assign(slotColour_.size() * 2, 0);
        slotIndex_.assign(slotColour_.size(), 0);
        for (std::size_t i = 0; i < palette_.size(); ++i) {
            const std::size_t mask = slotColour_.size() - 1;
            std::size_t slot = slotOf(palette_[i], mask);
            while (slotColour_[slot] != 0) slot = (slot + 1) & mask;
            slotColour_[slot] = palette_[i];
            slotIndex_[slot] = static_cast<std::int32_t>(i);
        }
    }
    const std::size_t mask = slotColour_.size() - 1;
    std::size_t slot = slotOf(colour, mask);
    while (slotColour_[slot] != 0) slot = (slot + 1) & mask;
    slotColour_[slot] = colour;
    slotIndex_[slot] = index;
    palette_.push_back(colour);
}

void GifEncoder::add(const std::uint32_t* pixels, int delayCs) {
    if (!gif_) throw std::logic_error("a frame added to a finished GIF");
    const int w = width_, h = height_;
    Box box{w, h, -1, -1};
    bool anyKept = false;
    clearColours();
    // No opaque colour equals 0, so the first changed pixel is looked up. After that, runs of one
    // colour skip the hash table.
    std::uint32_t lastColour = 0;
    int lastIndex = -1;
    for (int y = 0; y < h; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x);
            const std::uint32_t colour = pixels[at] | kOpaque;
            // The first frame has nothing to compare with, so all its pixels count as changed,
            // whatever previous_ holds.
            if (frames_ > 0 && colour == previous_[at]) {
                index_[at] = kKept;
                continue;
            }
            if (colour != lastColour) {
                lastIndex = indexOf(colour);
                if (lastIndex < 0) {
                    lastIndex = static_cast<int>(palette_.size());
                    remember(colour, lastIndex);
                }
                lastColour = colour;
            }
            // Indexes past 0xFFFE cannot be held; they only ever belong to later images of a
            // frame split by 255 colours, which look the colour up again.
            index_[at] = static_cast<std::uint16_t>(std::min(lastIndex, 0xFFFE));
            previous_[at] = colour;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = y;
        }
    }
    // The box's right edge is still -1 only if no pixel changed.
    if (box.right < 0) {
        // Nothing changed: one transparent pixel carries the frame's time.
        index_[0] = kKept;
        putImage(pixels, {0, 0, 0, 0}, 0, 0, true, delayCs);
        ++frames_;
        return;
    }
    // Whether the box holds pixels that stay as they were.
    for (int y = box.top; y <= box.bottom && !anyKept; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = box.left; x <= box.right; ++x) {
            if (index_[row + static_cast<std::size_t>(x)] == kKept) {
                anyKept = true;
                break;
            }
        }
    }
    const int colours = static_cast<int>(palette_.size());
    // The transparent entry takes a place in the table: 256 colours fit in one image if no pixel
    // is kept, but not beside a kept one.
    if (colours + (anyKept ? 1 : 0) <= kMaxColours) {
        putImage(pixels, box, 0, colours, anyKept, delayCs);
    } else {
        // 255 colours an image and the last index transparent, each image over the box of
        // its own colours; only the last one waits.
        constexpr int kPerImage = kMaxColours - 1;
        // With 600 colours the images take 255, 255 and 90 of them, with delays 0, 0 and delayCs.
        for (int first = 0; first < colours; first += kPerImage) {
            const int count = std::min(kPerImage, colours - first);
            Box part{w, h, -1, -1};
            for (int y = box.top; y <= box.bottom; ++y) {
                const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
                for (int x = box.left; x <= box.right; ++x) {
                    const std::size_t at = row + static_cast<std::size_t>(x);
                    if (index_[at] == kKept) continue;
                    // index_ is capped at 0xFFFE, so the true index comes from the colour itself.
                    const int index = indexOf(pixels[at] | kOpaque);
                    if (index < first || index >= first + count) continue;
                    part.left = std::min(part.left, x);
                    part.right = std::max(part.right, x);
                    part.top = std::min(part.top, y);
                    part.bottom = y;
                }
            }
            const bool last = first + count == colours;
            putImage(pixels, part, first, count, true, last ? delayCs : 0);
        }
    }
    ++frames_;
}

void GifEncoder::putImage(const std::uint32_t* pixels, const Box& box, int first, int count,
                          bool transparent, int delayCs) {
    const int entries = count + (transparent ? 1 : 0);
    // A GIF colour table has a power of two entries, at least 2: five colours and a transparent
    // one need 6, so 8 are written, the spare ones black.
    const int size = 1 << std::max(1, GifBitSize(entries));
    ColorMapObject* map = GifMakeMapObject(size, nullptr);
    if (!map) throw std::bad_alloc();
    for (int i = 0; i < size; ++i) {
        const std::uint32_t c = i < count ? palette_[static_cast<std::size_t>(first + i)] : 0;
        map->Colors[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                          static_cast<GifByteType>(c)};
    }
    GraphicsControlBlock control{};
    // The image stays on screen under the next one, which is what lets transparent pixels show the
    // earlier picture.
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delayCs;
    control.TransparentColor = transparent ? count : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const int length = static_cast<int>(EGifGCBToExtension(&control, extension));
    const int s = scale_;
    const int across = (box.right - box.left + 1) * s;
    // True when the image carries only part of the frame's palette, so that stored indexes do not
    // match its table directly.
    const bool split = first > 0 || count < static_cast<int>(palette_.size());
    try {
        check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, length, extension));
        check(EGifPutImageDesc(gif_, box.left * s, box.top * s, across,
                               (box.bottom - box.top + 1) * s, false, map));
    } catch (...) {
        GifFreeMapObject(map);
        throw;
    }
    // giflib keeps its own copy of the table once the descriptor is put.
    GifFreeMapObject(map);
    // With 256 colours the cast wraps to 0, but then nothing is transparent and no pixel's index
    // equals count.
    const auto clear = static_cast<GifByteType>(count);
    for (int y = box.top; y <= box.bottom; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        GifByteType* out = line_.data();
        for (int x = box.left; x <= box.right; ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x);
            int index = index_[at];
            if (index == kKept) {
                index = count;
            } else if (split) {
                // A colour of another part falls outside 0..count - 1 and turns transparent here;
                // the image holding that part draws it.
                index = indexOf(pixels[at] | kOpaque) - first;
                if (index < 0 || index >= count) index = count;
            }
            const auto value = index == count ? clear : static_cast<GifByteType>(index);
            out = std::fill_n(out, s, value);
        }
        for (int i = 0; i < s; ++i) check(EGifPutLine(gif_, line_.data(), across));
    }
}

void GifEncoder::finish() {
    if (!gif_) return;
    int error = 0;
    const int result = EGifCloseFile(gif_, &error);
    // Cleared before the result is judged, so that even after an error the destructor does not
    // close the file again and add() refuses frames.
    gif_ = nullptr;
    if (result == GIF_ERROR) throw std::runtime_error(GifErrorString(error));
}

}  // namespace poko
