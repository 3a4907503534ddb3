// An animated GIF made frame by frame from plain pixels, without loss: giflib writes it, each
// frame with a colour table of its own colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GifFileType;

namespace poko {

// Frames of width x height pixels, 0xFFRRGGBB row by row, each pixel drawn as a square of
// scale x scale. Every frame decodes to exactly its pixels: the first is written whole, each
// later one as the rectangle that changed, with the pixels that stayed left transparent. A
// frame of more than 256 colours goes out as several images over one another, the first ones
// shown for no time. The bytes collect in a buffer that the owner drains with take() and writes
// where it likes: the GIF is whole once finish() has been called and everything taken is
// written.
class GifEncoder {
  public:
    // The delay a GIF can hold: hundredths of a second, 0..65535.
    static int delayFromMs(int milliseconds);

    GifEncoder(int width, int height, int scale = 1);
    ~GifEncoder();
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int scale() const { return scale_; }
    std::int64_t frames() const { return frames_; }

    // Adds a frame shown for delayCs hundredths of a second. pixels holds width * height words.
    void add(const std::uint32_t* pixels, int delayCs);
    // Ends the file; nothing may be added after it.
    void finish();

    // The bytes made since the last take().
    std::string take();
    std::size_t pending() const { return out_.size(); }

  private:
    struct Box {
        int left, top, right, bottom;  // inclusive; empty when right < left
    };
    static int output(GifFileType* gif, const unsigned char* bytes, int length);
    // One image of the frame: the colours palette[first..first + count) over the box, every
    // other pixel of the box transparent.
    void putImage(const std::uint32_t* pixels, const Box& box, int first, int count,
                  bool transparent, int delayCs);
    int indexOf(std::uint32_t colour) const;
    void remember(std::uint32_t colour, int index);
    void clearColours();
    void check(int result) const;

    int width_, height_, scale_;
    std::int64_t frames_ = 0;
    std::string out_;
    GifFileType* gif_ = nullptr;
    std::vector<std::uint32_t> previous_;  // what a viewer shows after the last frame
    // Per pixel of the frame being added: its colour's index, or 0xFFFF where it stays.
    std::vector<std::uint16_t> index_;
    // The frame's colours in order of first appearance, and a table from colour to index.
    std::vector<std::uint32_t> palette_;
    std::vector<std::uint32_t> slotColour_;
    std::vector<std::int32_t> slotIndex_;
    std::vector<std::uint8_t> line_;
};

}  // namespace poko
