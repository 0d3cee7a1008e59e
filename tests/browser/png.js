// PNG pictures read, written and compared, for the picture tests: enough of
// the format for what chromium writes (8-bit grey, RGB or RGBA, with or
// without palette, not interlaced) and for writing a difference picture.
import { deflateSync, inflateSync } from "node:zlib";

const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

const crcTable = Array.from({ length: 256 }, (_, index) => {
  let c = index;
  for (let bit = 0; bit < 8; bit++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function paeth(left, up, upLeft) {
  const estimate = left + up - upLeft;
  const toLeft = Math.abs(estimate - left);
  const toUp = Math.abs(estimate - up);
  const toUpLeft = Math.abs(estimate - upLeft);
  if (toLeft <= toUp && toLeft <= toUpLeft) return left;
  return toUp <= toUpLeft ? up : upLeft;
}

// { width, height, data: RGBA bytes, 4 a pixel, row by row }.
export function decodePNG(bytes) {
  if (!bytes.subarray(0, 8).equals(signature)) throw new Error("not a PNG picture");
  let offset = 8;
  let header = null;
  let palette = null;
  let transparency = null;
  const compressed = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString("latin1", offset + 4, offset + 8);
    const chunk = bytes.subarray(offset + 8, offset + 8 + length);
    offset += 12 + length;
    if (type === "IHDR") {
      header = { width: chunk.readUInt32BE(0), height: chunk.readUInt32BE(4), depth: chunk[8], colour: chunk[9], interlace: chunk[12] };
    } else if (type === "PLTE") palette = chunk;
    else if (type === "tRNS") transparency = chunk;
    else if (type === "IDAT") compressed.push(chunk);
    else if (type === "IEND") break;
  }
  if (!header || header.depth !== 8 || header.interlace !== 0) throw new Error("only 8-bit, non-interlaced pictures are read");
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[header.colour];
  const { width, height } = header;
  const raw = inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= channels ? rows[y * stride + x - channels] : 0;
      const up = y > 0 ? rows[(y - 1) * stride + x] : 0;
      const upLeft = y > 0 && x >= channels ? rows[(y - 1) * stride + x - channels] : 0;
      const predicted = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      rows[y * stride + x] = (line[x] + predicted) & 0xff;
    }
  }
  const data = Buffer.alloc(width * height * 4);
  for (let pixel = 0; pixel < width * height; pixel++) {
    const source = rows.subarray(pixel * channels, pixel * channels + channels);
    let rgba;
    if (header.colour === 0) rgba = [source[0], source[0], source[0], 255];
    else if (header.colour === 4) rgba = [source[0], source[0], source[0], source[1]];
    else if (header.colour === 2) rgba = [source[0], source[1], source[2], 255];
    else if (header.colour === 3) {
      const index = source[0];
      rgba = [palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2], transparency && index < transparency.length ? transparency[index] : 255];
    } else rgba = [source[0], source[1], source[2], source[3]];
    data.set(rgba, pixel * 4);
  }
  return { width, height, data };
}

function chunk(type, content) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(content.length);
  const typed = Buffer.concat([Buffer.from(type, "latin1"), content]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(typed));
  return Buffer.concat([length, typed, crc]);
}

export function encodePNG({ width, height, data }) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 6;
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) data.copy(raw, y * (width * 4 + 1) + 1, y * width * 4, (y + 1) * width * 4);
  return Buffer.concat([signature, chunk("IHDR", header), chunk("IDAT", deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]);
}

// How two pictures differ: the share of pixels whose colour differs by more
// than `tolerance` (0–255, in any channel), and a picture of the reference,
// faded, with those pixels in red. Pictures of other sizes differ wholly.
export function comparePictures(actual, reference, tolerance = 32) {
  if (actual.width !== reference.width || actual.height !== reference.height) {
    return { share: 1, differing: actual.width * actual.height, difference: actual, sizes: `${actual.width}×${actual.height} against ${reference.width}×${reference.height}` };
  }
  const difference = { width: actual.width, height: actual.height, data: Buffer.alloc(actual.data.length) };
  let differing = 0;
  for (let index = 0; index < actual.data.length; index += 4) {
    let most = 0;
    for (let channel = 0; channel < 4; channel++) {
      most = Math.max(most, Math.abs(actual.data[index + channel] - reference.data[index + channel]));
    }
    const grey = (reference.data[index] + reference.data[index + 1] + reference.data[index + 2]) / 3;
    const faded = 128 + grey / 2;
    const pixel = most > tolerance ? [255, 0, 0, 255] : [faded, faded, faded, 255];
    if (most > tolerance) differing++;
    difference.data.set(pixel, index);
  }
  return { share: differing / (actual.width * actual.height), differing, difference };
}
