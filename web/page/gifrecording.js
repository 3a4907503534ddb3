// The field recorded as an animated GIF, frame by frame, without loss, in the page: the bytes
// are written by omggif (omggif.js beside this file, MIT licence in omggif-LICENSE.txt), and
// what goes into them is chosen as the game's own encoder chooses it: the first frame whole,
// each later one as the rectangle that changed with the pixels that stayed transparent, and a
// frame of more than 256 colours as several images over one another, only the last one shown
// for any time. Every frame decodes to exactly its pixels.

const KEPT = -1;           // a pixel of the box that stays as the frame before showed it
const MAX_COLOURS = 256;   // a colour table's entries

// Delays a GIF can hold: hundredths of a second, 0..65535, rounded as the game rounds them.
export function delayFromMs(ms) {
  return Math.min(65535, Math.max(0, Math.round(ms / 10)));
}

export class GifRecording {
  // Frames of width x height pixels.
  constructor(width, height) {
    this.width = width;
    this.height = height;
    // One image at most: LZW codes of at most 12 bits a pixel, a colour table, the blocks'
    // headers. The bytes of each image are copied out, and the buffer used again.
    this.buffer = new Uint8Array(width * height * 2 + 8192);
    this.writer = new window.GifWriter(this.buffer, width, height, { loop: 0 });
    this.start = this.writer.getOutputBufferPosition();
    this.chunks = [this.buffer.slice(0, this.start)];
    this.previous = new Uint32Array(width * height);
    this.index = new Int32Array(width * height);
    this.frames = 0;
  }

  // Adds a frame of 0xFFRRGGBB words (width * height of them) shown for delayCs hundredths.
  add(pixels, delayCs) {
    const { width: w, height: h, previous, index } = this;
    const colours = new Map();  // colour -> index, in order of first appearance
    const palette = [];
    let left = w, top = h, right = -1, bottom = -1;
    for (let y = 0; y < h; ++y) {
      for (let x = 0; x < w; ++x) {
        const at = y * w + x;
        const colour = (pixels[at] | 0xff000000) >>> 0;
        if (this.frames > 0 && colour === previous[at]) { index[at] = KEPT; continue; }
        let i = colours.get(colour);
        if (i === undefined) {
          i = palette.length;
          colours.set(colour, i);
          palette.push(colour & 0xffffff);
        }
        index[at] = i;
        previous[at] = colour;
        if (x < left) left = x;
        if (x > right) right = x;
        if (y < top) top = y;
        bottom = y;
      }
    }
    if (right < 0) {
      // Nothing changed: one transparent pixel carries the frame's time.
      index[0] = KEPT;
      this.image({ left: 0, top: 0, right: 0, bottom: 0 }, palette, 0, 0, true, delayCs);
      ++this.frames;
      return;
    }
    const box = { left, top, right, bottom };
    let anyKept = false;
    for (let y = top; y <= bottom && !anyKept; ++y) {
      for (let x = left; x <= right; ++x) if (index[y * w + x] === KEPT) { anyKept = true; break; }
    }
    if (palette.length + (anyKept ? 1 : 0) <= MAX_COLOURS) {
      this.image(box, palette, 0, palette.length, anyKept, delayCs);
    } else {
      // 255 colours an image and the last index transparent, each image over the box of its
      // own colours; only the last one waits.
      const perImage = MAX_COLOURS - 1;
      for (let first = 0; first < palette.length; first += perImage) {
        const count = Math.min(perImage, palette.length - first);
        const part = { left: w, top: h, right: -1, bottom: -1 };
        for (let y = top; y <= bottom; ++y) {
          for (let x = left; x <= right; ++x) {
            const i = index[y * w + x];
            if (i < first || i >= first + count) continue;
            part.left = Math.min(part.left, x);
            part.right = Math.max(part.right, x);
            part.top = Math.min(part.top, y);
            part.bottom = y;
          }
        }
        const last = first + count === palette.length;
        this.image(part, palette, first, count, true, last ? delayCs : 0);
      }
    }
    ++this.frames;
  }

  // One image: the colours palette[first, first + count) over the box, every other pixel of
  // the box transparent.
  image(box, palette, first, count, transparent, delayCs) {
    const entries = count + (transparent ? 1 : 0);
    let size = 2;
    while (size < entries) size *= 2;
    const table = new Array(size).fill(0);
    for (let i = 0; i < count; ++i) table[i] = palette[first + i];
    const clear = count;  // the transparent index, past the colours
    const bw = box.right - box.left + 1, bh = box.bottom - box.top + 1;
    const indexed = new Uint8Array(bw * bh);
    for (let y = 0; y < bh; ++y) {
      for (let x = 0; x < bw; ++x) {
        const i = this.index[(box.top + y) * this.width + box.left + x];
        indexed[y * bw + x] = i >= first && i < first + count ? i - first : clear;
      }
    }
    this.writer.setOutputBufferPosition(this.start);
    this.writer.addFrame(box.left, box.top, bw, bh, indexed, {
      palette: table, delay: delayCs, disposal: 1, transparent: transparent ? clear : null,
    });
    this.chunks.push(this.buffer.slice(this.start, this.writer.getOutputBufferPosition()));
  }

  // The whole file, once every frame is added.
  finish() {
    this.chunks.push(new Uint8Array([0x3b]));  // the trailer
    return new Blob(this.chunks, { type: 'image/gif' });
  }
}
