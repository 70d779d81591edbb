// A static file server for the site, on 127.0.0.1 only: scripts/web uses it to serve build/web/site,
// and the browser tests to serve the site and their own fixtures. Any static web host serves the
// site as well; it needs the .wasm type, for streaming compilation, and it should send the
// compressed copies the build writes beside the files (FILE.gz) with Content-Encoding: gzip to
// browsers that accept it, as this one does.
//
//   node serve.mjs DIR [PORT]        serves DIR until stopped (PORT 0 or none: any free port)
//   import { serve } from './serve.mjs'; const server = await serve({'/': dir, '/fixtures/': dir2});
import http from 'node:http';
import fs from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.gz': 'application/gzip',
};

// Whether the request takes gzip (Accept-Encoding, without "gzip;q=0").
function acceptsGzip(request) {
  const header = String(request.headers['accept-encoding'] || '');
  return header.split(',').some((part) => {
    const [name, ...params] = part.trim().split(';').map((x) => x.trim());
    if (name !== 'gzip' && name !== '*') return false;
    const q = params.find((p) => p.startsWith('q='));
    return !q || Number(q.slice(2)) > 0;
  });
}

// mounts: URL prefix (ending in '/') -> folder. Resolves to the listening server; server.url is
// its address.
export function serve(mounts, port = 0) {
  const entries = Object.entries(mounts).sort((a, b) => b[0].length - a[0].length);
  const server = http.createServer(async (request, response) => {
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (pathname.endsWith('/')) pathname += 'index.html';
    const mount = entries.find(([prefix]) => pathname.startsWith(prefix));
    if (!mount || request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(404).end();
      return;
    }
    const root = path.resolve(mount[1]);
    const file = path.resolve(root, '.' + path.sep + pathname.slice(mount[0].length));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(404).end();
      return;
    }
    try {
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      };
      let body = null;
      if (path.extname(file) !== '.gz') {
        headers.Vary = 'Accept-Encoding';
        // The compressed copy only while it is as new as the file: a stale one is not sent.
        const [plain, packed] = await Promise.all([fs.stat(file), fs.stat(file + '.gz').catch(() => null)]);
        if (acceptsGzip(request) && packed && packed.mtimeMs >= plain.mtimeMs) {
          body = await fs.readFile(file + '.gz');
          headers['Content-Encoding'] = 'gzip';
        }
      }
      body ??= await fs.readFile(file);
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.url = `http://127.0.0.1:${server.address().port}/`;
      resolve(server);
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const dir = process.argv[2];
  if (!dir) {
    console.error('usage: node serve.mjs DIR [PORT]');
    process.exit(2);
  }
  const server = await serve({ '/': dir }, Number(process.argv[3] || 0));
  console.log(`web: serving ${dir} at ${server.url} (Ctrl+C stops)`);
}
