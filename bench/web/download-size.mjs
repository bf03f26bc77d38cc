#!/usr/bin/env node
// The download of the browser build: every file of build/web as a server would send it,
// compressed with gzip (level 9) and with brotli (quality 11), file by file and in all.
//   node bench/web/download-size.mjs [build/web] [--limit-mb 6]
// Exit code 1 when the smaller of the two totals is over the limit.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const args = process.argv.slice(2);
const limitAt = args.indexOf('--limit-mb');
const limitMb = limitAt >= 0 ? Number(args.splice(limitAt, 2)[1]) : 6;
const root = args[0] || 'build/web';

function files(dir) {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? files(path) : [path];
  });
}

const mb = (bytes) => (bytes / 1e6).toFixed(2);
const total = { raw: 0, gzip: 0, brotli: 0 };
const rows = files(root).map((path) => {
  const data = readFileSync(path);
  const gz = gzipSync(data, { level: 9 }).length;
  const br = brotliCompressSync(data, {
    params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: data.length },
  }).length;
  total.raw += data.length;
  total.gzip += gz;
  total.brotli += br;
  return { file: relative(root, path), raw: data.length, gzip: gz, brotli: br };
});
rows.sort((a, b) => b.raw - a.raw);
for (const r of rows) console.log(`${r.file.padEnd(28)} ${mb(r.raw).padStart(7)} MB  gzip ${mb(r.gzip).padStart(6)}  brotli ${mb(r.brotli).padStart(6)}`);
console.log(`${'all'.padEnd(28)} ${mb(total.raw).padStart(7)} MB  gzip ${mb(total.gzip).padStart(6)}  brotli ${mb(total.brotli).padStart(6)}  (limit ${limitMb} MB)`);
process.exit(Math.min(total.gzip, total.brotli) > limitMb * 1e6 ? 1 : 0);
