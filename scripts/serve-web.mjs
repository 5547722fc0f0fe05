#!/usr/bin/env node
// Serves a folder (the site: build/web/site) on 127.0.0.1, plain static files and no special
// headers, for trying the page and for the browser tests. Where make web wrote a file's Brotli
// (.br) or gzip (.gz) form beside it, a browser that takes that encoding gets it.
//   scripts/serve-web.mjs [DIR] [PORT]      (port 0: any free port)

import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.gif': 'image/gif',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
// Encodings in the order they are offered, with the suffix of their files.
const encodings = [['br', '.br'], ['gzip', '.gz']];

// The file to send for `file` and the encoding it is in, as the request accepts.
function encoded(file, acceptEncoding) {
  const accepted = (acceptEncoding || '').split(',').map((e) => e.split(';')[0].trim());
  for (const [encoding, suffix] of encodings) {
    if (!accepted.includes(encoding)) continue;
    try {
      if (statSync(file + suffix).isFile()) return { path: file + suffix, encoding };
    } catch {
      // not written for this file
    }
  }
  return { path: file, encoding: null };
}

// Resolves to the listening server; server.address().port is the port.
export function serve(dir, port = 0) {
  const root = resolve(dir);
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let file = normalize(join(root, path));
    if (!file.startsWith(root)) {
      res.writeHead(403).end();
      return;
    }
    try {
      if (statSync(file).isDirectory()) file = join(file, 'index.html');
      const { path, encoding } = encoded(file, req.headers['accept-encoding']);
      const headers = {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Content-Length': statSync(path).size,
        'Vary': 'Accept-Encoding',
        // Asked afresh every time, so that a new build (and its service worker) is seen at once.
        'Cache-Control': 'no-cache',
      };
      if (encoding) headers['Content-Encoding'] = encoding;
      res.writeHead(200, headers);
      createReadStream(path).pipe(res);
    } catch {
      res.writeHead(404).end('not found');
    }
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ok(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2] || 'build/web/site';
  const server = await serve(dir, Number(process.argv[3] ?? 8000));
  console.log(`Serving ${dir} on http://127.0.0.1:${server.address().port}/ (Ctrl+C ends)`);
}
