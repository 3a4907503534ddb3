// The GIF encoder: what giflib reads back is every frame, pixel for pixel, at every scale.
#include "record/gifencoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/gif_frames.h"

namespace poko {
namespace {

// Small 20 by 20 frames are encoded, decoded again with giflib and compared with the originals, so
// the checks rest on what a viewer would show and not on the encoder's internals. The helpers
// build opaque frames and gather the encoder's output piece by piece into one string. Further
// tests look at how the images are laid out inside the file, at the limits on size and delay, and
// at the end of the stream.
constexpr int kW = 20, kH = 20;
using Frame = std::vector<std::uint32_t>;

Frame filled(std::uint32_t colour) {
    return Frame(kW * kH, 0xFF000000u | colour);
}

// Every pixel a colour of its own, from `base` on.
Frame rainbow(std::uint32_t base) {
    // The step of 7 keeps all 400 colours distinct: the last one is base + 2793, which stays
    // within 24 bits for the bases used here.
    Frame f(kW * kH);
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = 0xFF000000u | (base + 7 * i);
    return f;
}

// The frame is taken by value, so the caller's copy stays as it was. Positions count row by row:
// 63 is column 3 of row 3.
Frame with(Frame f, std::initializer_list<std::pair<int, std::uint32_t>> changes) {
    for (auto [at, colour] : changes) f[static_cast<std::size_t>(at)] = 0xFF000000u | colour;
    return f;
}

std::string encode(const std::vector<Frame>& frames, int scale) {
    GifEncoder encoder(kW, kH, scale);
    std::string bytes;
    // Delays rise by one from 10, so a lost or swapped frame shows up in its delay too. They must
    // not be zero, since the decoder treats an image without a delay as part of the next frame.
    int delay = 10;
    for (const Frame& f : frames) {
        encoder.add(f.data(), delay++);
        bytes += encoder.take();
    }
    encoder.finish();
    return bytes + encoder.take();
}

TEST(GifEncoder, EveryFrameDecodesToItsPixelsAndDelay) {
    const Frame grass = filled(0x96C800);
    // 256 new colours over part of a field, the rest of the field kept: 256 colours and the
    // transparent index do not fit one table.
    Frame many = grass;
    // Pixels 40 to 295 change, which is rows 2 to 14. The last four pixels of row 14 stay grass
    // inside that rectangle, so a transparent index is needed beside the 256 colours, 257 entries
    // in all.
    for (int i = 0; i < 256; ++i) many[static_cast<std::size_t>(i + 40)] = 0xFF100000u + i;
    Frame partly = rainbow(0x200000);
    // Every third pixel turns to grass, 134 of the 400, which leaves 266 other colours. The grass
    // frame that follows can then keep those 134 pixels.
    for (std::size_t i = 0; i < partly.size(); i += 3) partly[i] = 0xFF96C800u;
    const struct {
        const char* name;
        std::vector<Frame> frames;
    } cases[] = {
        {"one frame", {with(grass, {{5, 0xFF0000}, {399, 0x000000}})}},
        {"a small change", {grass, with(grass, {{63, 0x4444FF}, {105, 0xFFFF11}})}},
        {"nothing changes", {grass, grass, with(grass, {{0, 0x123456}})}},
        {"a colour comes back", {grass, filled(0xFFFFFF), grass}},
        {"black after black", {filled(0), with(filled(0), {{7, 0x010101}}), filled(0)}},
        {"400 colours, then some of them kept", {rainbow(0x10000), partly, grass}},
        {"256 new colours beside kept pixels", {grass, many, grass}},
    };
    for (const auto& c : cases) {
        for (const int scale : {1, 3}) {
            SCOPED_TRACE(std::string(c.name) + ", scale " + std::to_string(scale));
            const test::DecodedGif gif = test::decodeGif(encode(c.frames, scale));
            EXPECT_EQ(gif.width, kW * scale);
            EXPECT_EQ(gif.height, kH * scale);
            ASSERT_EQ(gif.frames.size(), c.frames.size());
            for (std::size_t i = 0; i < c.frames.size(); ++i) {
                EXPECT_EQ(gif.frames[i].pixels, test::scaled(c.frames[i], kW, scale))
                    << "frame " << i;
                EXPECT_EQ(gif.frames[i].delayCs, 10 + static_cast<int>(i)) << "frame " << i;
            }
        }
    }
}

TEST(GifEncoder, LaterFramesHoldOnlyWhatChanged) {
    const Frame grass = filled(0x96C800);
    // The changes lie at (3, 2) and (5, 4), so the smallest rectangle around both starts at (3, 2)
    // and measures 3 by 3, before scaling.
    const Frame next = with(grass, {{2 * kW + 3, 0xFF0000}, {4 * kW + 5, 0x0000FF}});
    for (const int scale : {1, 2}) {
        const test::DecodedGif gif = test::decodeGif(encode({grass, next, next}, scale));
        ASSERT_EQ(gif.images, 3);
        EXPECT_EQ(gif.at[0].Width, kW * scale);
        const GifImageDesc& changed = gif.at[1];
        EXPECT_EQ(changed.Left, 3 * scale);
        EXPECT_EQ(changed.Top, 2 * scale);
        EXPECT_EQ(changed.Width, 3 * scale);
        EXPECT_EQ(changed.Height, 3 * scale);
        EXPECT_EQ(gif.at[2].Width * gif.at[2].Height, scale * scale)
            << "an unchanged frame is a pixel";
    }
}

TEST(GifEncoder, AFrameOfManyColoursIsSplitIntoTablesOf255) {
    const test::DecodedGif gif = test::decodeGif(encode({rainbow(0x10000)}, 1));
    EXPECT_EQ(gif.images, 2) << "400 colours: 255 and 145";
    // The two images count as one frame only if the first has no delay.
    ASSERT_EQ(gif.frames.size(), 1u);
}

TEST(GifEncoder, RefusesSizesAGifCannotHold) {
    // Each side must fit in 16 bits after scaling. At scale 110 a width of 600 becomes 66000 and
    // is refused, while at 100 it becomes 60000 and is accepted.
    const struct {
        int width, height, scale;
    } cases[] = {{0, 5, 1}, {5, 0, 1}, {5, 5, 0}, {65536, 1, 1}, {600, 430, 110}, {1, 70000, 1}};
    for (const auto& c : cases) {
        EXPECT_THROW(GifEncoder(c.width, c.height, c.scale), std::invalid_argument)
            << c.width << "x" << c.height << " at " << c.scale;
    }
    EXPECT_NO_THROW(GifEncoder(600, 430, 100));
}

TEST(GifEncoder, DelaysAreHundredthsOfASecondWithinTheFieldsRange) {
    // Milliseconds are rounded to the nearest hundredth, so 4 gives 0 and 5 gives 1. Negative
    // values become 0, and 10,000,000 ms, or 1,000,000 hundredths, is capped at 65535.
    const struct {
        int ms, cs;
    } cases[] = {{0, 0}, {4, 0}, {5, 1}, {100, 10}, {500, 50}, {-20, 0}, {10'000'000, 65535}};
    for (const auto& c : cases) EXPECT_EQ(GifEncoder::delayFromMs(c.ms), c.cs) << c.ms;
}

TEST(GifEncoder, NoFrameAfterTheEnd) {
    GifEncoder encoder(kW, kH);
    const Frame grass = filled(0x96C800);
    encoder.add(grass.data(), 5);
    encoder.finish();
    EXPECT_THROW(encoder.add(grass.data(), 5), std::logic_error);
    EXPECT_EQ(encoder.take().back(), ';') << "the file ends with the GIF trailer";
}

}  // namespace
}  // namespace poko
