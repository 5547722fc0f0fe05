// Just enough of PNG and GIF for the browser tests: an 8-bit indexed PNG (as --frames writes)
// to RGBA, and a GIF checked block by block, every image decoded to its full size.

import { inflateSync } from 'node:zlib';

export function decodeIndexedPng(bytes) {
  let pos = 8;
  let width = 0, height = 0, palette = null;
  const data = [];
  while (pos < bytes.length) {
    const length = bytes.readUInt32BE(pos);
    const type = bytes.toString('latin1', pos + 4, pos + 8);
    const body = bytes.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 3) throw new Error('not an 8-bit indexed PNG');
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    pos += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const rows = Buffer.alloc(width * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    for (let x = 0; x < width; ++x) {
      const a = x > 0 ? rows[y * width + x - 1] : 0;
      const b = y > 0 ? rows[(y - 1) * width + x] : 0;
      const c = x > 0 && y > 0 ? rows[(y - 1) * width + x - 1] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      rows[y * width + x] = (raw[y * (width + 1) + 1 + x] + predictor) & 0xff;
    }
  }
  const rgba = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    palette.copy(rgba, i * 4, rows[i] * 3, rows[i] * 3 + 3);
    rgba[i * 4 + 3] = 255;
  }
  return { width, height, rgba };
}

function lzwDecodedLength(codes, minSize) {
  let pos = 0, bits = 0, value = 0, size = minSize + 1;
  const clear = 1 << minSize, end = clear + 1;
  let lengths = [], next = end + 1, previous = -1, total = 0;
  const reset = () => {
    lengths = Array.from({ length: clear + 2 }, () => 1);
    next = end + 1;
    size = minSize + 1;
    previous = -1;
  };
  reset();
  for (;;) {
    while (bits < size) {
      if (pos >= codes.length) throw new Error('image data ends without the end code');
      value |= codes[pos++] << bits;
      bits += 8;
    }
    const code = value & ((1 << size) - 1);
    value >>>= size;
    bits -= size;
    if (code === clear) { reset(); continue; }
    if (code === end) return total;
    if (code > next || (code === next && previous < 0)) throw new Error(`bad code ${code}`);
    const length = code < next ? lengths[code] : lengths[previous] + 1;
    total += length;
    if (previous >= 0 && next < 4096) {
      lengths[next++] = lengths[previous] + 1;
      if (next === 1 << size && size < 12) ++size;
    }
    previous = code;
  }
}

// The GIF's logical screen, its images and the sum of their delays (hundredths); throws where
// the file is not a valid GIF.
export function decodeGif(bytes) {
  if (bytes.toString('latin1', 0, 6) !== 'GIF89a') throw new Error('no GIF89a signature');
  const width = bytes.readUInt16LE(6), height = bytes.readUInt16LE(8);
  let pos = 13 + (bytes[10] & 0x80 ? 3 << ((bytes[10] & 7) + 1) : 0);
  const images = [];
  let delays = 0;
  const subBlocks = () => {
    const parts = [];
    for (let n; (n = bytes[pos++]) !== 0; pos += n) {
      if (n === undefined) throw new Error('truncated');
      parts.push(bytes.subarray(pos, pos + n));
    }
    return Buffer.concat(parts);
  };
  for (;;) {
    const block = bytes[pos++];
    if (block === 0x3b) break;
    if (block === 0x21) {
      const label = bytes[pos++];
      const data = subBlocks();
      // A graphic control extension: the delay, in hundredths, of the image after it.
      if (label === 0xf9 && data.length >= 3) delays += data.readUInt16LE(1);
    } else if (block === 0x2c) {
      const [left, top, w, h] = [0, 2, 4, 6].map((o) => bytes.readUInt16LE(pos + o));
      const flags = bytes[pos + 8];
      pos += 9 + (flags & 0x80 ? 3 << ((flags & 7) + 1) : 0);
      const minSize = bytes[pos++];
      if (left + w > width || top + h > height) throw new Error('image outside the screen');
      if (lzwDecodedLength(subBlocks(), minSize) !== w * h) throw new Error('image of wrong size');
      images.push({ left, top, width: w, height: h });
    } else {
      throw new Error(`unknown block ${block} at ${pos - 1}`);
    }
  }
  return { width, height, images, delays };
}
