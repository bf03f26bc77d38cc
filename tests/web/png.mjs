// Reads the PNG files the suite compares (Chromium's screenshots, the game's own): 8-bit grey,
// RGB or RGBA, not interlaced. Enough for pictures we make; anything else is refused by name.
import { inflateSync } from 'node:zlib';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

export function decodePng(bytes) {
  if (!bytes.subarray(0, 8).equals(SIGNATURE)) throw new Error('not a PNG file');
  let width = 0;
  let height = 0;
  let channels = 0;
  const data = [];
  for (let at = 8; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const depth = body[8];
      const colour = body[9];
      channels = { 0: 1, 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || body[12] !== 0)
        throw new Error(`PNG of depth ${depth}, colour type ${colour}, interlace ${body[12]}: not read here`);
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? line[x - channels] : 0;
      const b = previous[x];
      const c = x >= channels ? previous[x - channels] : 0;
      let add = 0;
      if (filter === 1) add = a;
      else if (filter === 2) add = b;
      else if (filter === 3) add = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        add = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = (line[x] + add) & 0xff;
    }
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4;
      const i = x * channels;
      pixels[o] = line[i];
      pixels[o + 1] = channels >= 3 ? line[i + 1] : line[i];
      pixels[o + 2] = channels >= 3 ? line[i + 2] : line[i];
      pixels[o + 3] = channels === 4 ? line[i + 3] : 255;
    }
    previous = line;
  }
  return { width, height, pixels };
}

// The picture as a coarse grid of average colours (columns x rows cells, RGB each 0..255).
export function coarseGrid(image, columns, rows) {
  const cells = new Float64Array(columns * rows * 3);
  const counts = new Float64Array(columns * rows);
  for (let y = 0; y < image.height; ++y) {
    const row = Math.min(rows - 1, Math.floor((y * rows) / image.height));
    for (let x = 0; x < image.width; ++x) {
      const column = Math.min(columns - 1, Math.floor((x * columns) / image.width));
      const cell = row * columns + column;
      const o = (y * image.width + x) * 4;
      cells[cell * 3] += image.pixels[o];
      cells[cell * 3 + 1] += image.pixels[o + 1];
      cells[cell * 3 + 2] += image.pixels[o + 2];
      counts[cell] += 1;
    }
  }
  for (let cell = 0; cell < counts.length; ++cell) {
    for (let k = 0; k < 3; ++k) cells[cell * 3 + k] /= Math.max(1, counts[cell]);
  }
  return cells;
}

// Mean absolute difference of two grids of the same shape, 0..255.
export function gridDifference(a, b) {
  let sum = 0;
  for (let i = 0; i < a.length; ++i) sum += Math.abs(a[i] - b[i]);
  return sum / a.length;
}
