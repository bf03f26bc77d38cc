// Serves the browser build as a static web server would: the right types (a wasm module
// compiles while it downloads only when served as application/wasm), compressed where the
// browser accepts it, revalidated on every visit (ETag), and nothing outside the folder.
//
//   node web/serve.mjs DIR [--host 127.0.0.1] [--port 8080]
//
// Port 0 picks a free port; the first line printed is the address either way.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
};
const COMPRESSED = new Set(['.html', '.js', '.mjs', '.css', '.json', '.webmanifest', '.wasm', '.data', '.svg']);

function usage(message) {
  console.error(`serve: ${message}\nusage: node web/serve.mjs DIR [--host HOST] [--port PORT]`);
  process.exit(2);
}

const argv = process.argv.slice(2);
let root = '';
let host = '127.0.0.1';
let port = 8080;
for (let i = 0; i < argv.length; ++i) {
  const arg = argv[i];
  if (arg === '--host' || arg === '--port') {
    const value = argv[++i];
    if (value === undefined) usage(`${arg} needs a value`);
    if (arg === '--host') host = value;
    else {
      port = Number(value);
      if (!Number.isInteger(port) || port < 0 || port > 65535) usage(`bad port "${value}"`);
    }
  } else if (arg.startsWith('--')) {
    usage(`unknown flag ${arg}`);
  } else if (!root) {
    root = arg;
  } else {
    usage(`one folder only, not also ${arg}`);
  }
}
if (!root) usage('which folder?');
root = resolve(root);
try {
  if (!(await stat(join(root, 'index.html'))).isFile()) throw new Error();
} catch {
  usage(`${root} has no index.html: build it first (make web-build)`);
}

// Compressed bodies by path and ETag: each file is compressed once per build.
const gzipCache = new Map();

async function respond(request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  let path;
  try {
    // The path as sent, never read as a URL of its own ("//host/x" is a path here).
    path = decodeURIComponent(request.url.split(/[?#]/)[0]);
  } catch {
    response.writeHead(400).end();
    return;
  }
  if (path.endsWith('/')) path += 'index.html';
  const file = normalize(join(root, path));
  if (file !== root && !file.startsWith(root + sep)) {
    response.writeHead(403).end();
    return;
  }
  let info;
  try {
    info = await stat(file);
    if (!info.isFile()) throw new Error();
  } catch {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  const type = TYPES[extname(file)] || 'application/octet-stream';
  const etag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
  const headers = {
    'Content-Type': type,
    ETag: etag,
    // Always asked again, answered with 304 when unchanged: a new build shows at once.
    'Cache-Control': 'no-cache',
    'X-Content-Type-Options': 'nosniff',
    Vary: 'Accept-Encoding',
  };
  if (request.headers['if-none-match'] === etag) {
    response.writeHead(304, headers).end();
    return;
  }
  let body = await readFile(file);
  const gzip = COMPRESSED.has(extname(file)) && /\bgzip\b/.test(request.headers['accept-encoding'] || '');
  if (gzip) {
    const key = file + etag;
    if (!gzipCache.has(key)) gzipCache.set(key, gzipSync(body, { level: 9 }));
    body = gzipCache.get(key);
    headers['Content-Encoding'] = 'gzip';
  }
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : body);
}

const server = createServer((request, response) => {
  respond(request, response).catch((e) => {
    console.error('serve: ' + e.message);
    if (!response.headersSent) response.writeHead(500).end();
  });
});
server.on('error', (e) => {
  console.error(`serve: cannot listen on ${host}:${port}: ${e.message}`);
  process.exit(1);
});
server.listen(port, host, () => {
  const address = server.address();
  const shown = address.family === 'IPv6' ? `[${address.address}]` : address.address;
  console.log(`Serving ${root} on http://${shown}:${address.port}/`);
  if (host === '0.0.0.0') console.log('(reachable from other devices on this network at this machine\'s address)');
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => server.close(() => process.exit(0)));
