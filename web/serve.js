// Serves a folder on 127.0.0.1, as a static web host does: node serve.js
// FOLDER [PORT]. Port 0 (the default) takes a free one; the first line of
// output is the address to open. As common hosts do, a client that accepts
// gzip gets the files compressed (once, then kept).
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.gz': 'application/gzip',
  '.s3m': 'application/octet-stream',
  '.xm': 'application/octet-stream',
};

function serve(folder, port, host = '127.0.0.1') {
  const root = path.resolve(folder);
  const compressed = new Map();  // file -> { mtime, data }
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    if (url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not found\n');
        return;
      }
      const headers = {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
        'Vary': 'Accept-Encoding',
      };
      // A file compressed already goes as it is.
      if (path.extname(file) !== '.gz' && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        const mtime = fs.statSync(file).mtimeMs;
        let entry = compressed.get(file);
        if (!entry || entry.mtime !== mtime) {
          entry = { mtime, data: zlib.gzipSync(data, { level: 9 }) };
          compressed.set(file, entry);
        }
        data = entry.data;
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = data.length;
      response.writeHead(200, headers);
      response.end(request.method === 'HEAD' ? undefined : data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port = '0'] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve.js FOLDER [PORT]');
    process.exit(2);
  }
  serve(folder, Number(port)).then((server) => {
    console.log(`http://127.0.0.1:${server.address().port}/`);
  }, (error) => {
    console.error(`serve.js: ${error.message}`);
    process.exit(1);
  });
}
