#!/usr/bin/env node
// Serves a folder (the site: build/web/site) on 127.0.0.1, plain static files and no special
// headers, for trying the page and for the browser tests.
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
};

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
      const size = statSync(file).size;
      res.writeHead(200, {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Content-Length': size,
      });
      createReadStream(file).pipe(res);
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
