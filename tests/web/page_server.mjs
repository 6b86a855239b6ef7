// What the browser test and the page's benchmark share: their command line, the page's folder served on
// loopback, and Debian's Chromium started through playwright-core.
import {createServer} from 'node:http';
import {readFileSync} from 'node:fs';
import {join, extname, resolve} from 'node:path';
import {createRequire} from 'node:module';

// The value after --name on the command line.
export function option(name) {
  const at = process.argv.indexOf('--' + name);
  return at > 0 ? process.argv[at + 1] : undefined;
}

const kTypes = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm'};

// The folder dir on 127.0.0.1 at a free port; resolves to the server (its address() names the port).
export function serve(dir) {
  const server = createServer((request, response) => {
    const name = new URL(request.url, 'http://x').pathname.replace(/^\/$/, '/index.html');
    if (name.split('/').includes('..')) return response.writeHead(403).end();
    try {
      const body = readFileSync(join(dir, name));
      response.writeHead(200, {'Content-Type': kTypes[extname(name)] || 'application/octet-stream'}).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

// Headless Chromium (HALVERN_CHROMIUM, else Debian's) driven by the playwright-core that
// scripts/web-driver put into modulesDir: {browser}, or {why} when it cannot start.
export async function launchChromium(modulesDir) {
  try {
    const require = createRequire(join(resolve(modulesDir), 'node_modules', 'noop.js'));
    const {chromium} = require('playwright-core');
    const browser = await chromium.launch({
      executablePath: process.env.HALVERN_CHROMIUM || '/usr/bin/chromium',
      args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
    });
    return {browser};
  } catch (e) {
    return {why: 'Chromium cannot start: ' + String(e.message || e).split('\n')[0]};
  }
}
