// Reads a GIF back with giflib's DGifSlurp and plays it as a viewer does: the pictures seen,
// each with how long it stays, for tests to compare with the frames that made it.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace test {

struct ShownFrame {
    std::vector<std::uint32_t> pixels;  // 0xFFRRGGBB
    int delayCs = 0;
};

struct DecodedGif {
    int width = 0, height = 0;
    int images = 0;                // images in the file, several to a frame where it was split
    std::vector<GifImageDesc> at;  // where each image lies
    std::vector<ShownFrame> frames;
};

// A frame is shown once an image has a delay, or at the end of the file; images with no
// delay before it are parts of that frame.
inline DecodedGif decodeGif(const std::string& bytes) {
    struct Reader {
        const std::string& bytes;
        std::size_t at = 0;
    } reader{bytes};
    auto read = [](GifFileType* gif, GifByteType* out, int length) {
        auto* r = static_cast<Reader*>(gif->UserData);
        const std::size_t n =
            std::min<std::size_t>(static_cast<std::size_t>(length), r->bytes.size() - r->at);
        std::memcpy(out, r->bytes.data() + r->at, n);
        r->at += n;
        return static_cast<int>(n);
    };
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, read, &error);
    if (!gif) throw std::runtime_error(std::string("DGifOpen: ") + GifErrorString(error));
    if (DGifSlurp(gif) != GIF_OK) {
        const std::string why = GifErrorString(gif->Error);
        DGifCloseFile(gif, &error);
        throw std::runtime_error("DGifSlurp: " + why);
    }
    DecodedGif out;
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    out.images = gif->ImageCount;
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(out.width * out.height), 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& d = image.ImageDesc;
        out.at.push_back(d);
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        if (!map) throw std::runtime_error("an image with no colour table");
        for (int y = 0; y < d.Height; ++y) {
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                if (index == control.TransparentColor) continue;
                if (index >= map->ColorCount) throw std::runtime_error("index past the table");
                const GifColorType c = map->Colors[index];
                canvas[static_cast<std::size_t>((d.Top + y) * out.width + d.Left + x)] =
                    0xFF000000u | std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue;
            }
        }
        if (control.DelayTime > 0 || i + 1 == gif->ImageCount)
            out.frames.push_back({canvas, control.DelayTime});
    }
    DGifCloseFile(gif, &error);
    return out;
}

// The pixels of a frame drawn at `scale` times its size, as the GIF holds them.
inline std::vector<std::uint32_t> scaled(const std::vector<std::uint32_t>& pixels, int width,
                                         int scale) {
    const int height = static_cast<int>(pixels.size()) / width;
    std::vector<std::uint32_t> out(pixels.size() * static_cast<std::size_t>(scale * scale));
    for (int y = 0; y < height * scale; ++y)
        for (int x = 0; x < width * scale; ++x)
            out[static_cast<std::size_t>(y * width * scale + x)] =
                pixels[static_cast<std::size_t>(y / scale * width + x / scale)];
    return out;
}

}  // namespace test
