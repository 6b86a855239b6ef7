// What the browser tests share: the page's folder served on loopback, and Debian's Chromium started
// for playwright-core.
import {readFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {extname, join} from 'node:path';

// A command id by its name in src/shell/ids.h, so that the scripts here name commands as the program does.
export function commandId(name) {
  const ids = readFileSync(new URL('../../src/shell/ids.h', import.meta.url), 'utf8');
  const found = ids.match(new RegExp(`\\b${name} = (\\d+);`));
  if (!found) throw new Error(`${name} is not in src/shell/ids.h`);
  return Number(found[1]);
}

const kTypes = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm'};

// The page's folder on 127.0.0.1 at a free port.
export function serve(dir) {
  const server = createServer((request, response) => {
    const name = new URL(request.url, 'http://x').pathname.replace(/^\/$/, '/index.html');
    if (name.includes('..')) return response.writeHead(403).end();
    try {
      const body = readFileSync(join(dir, name));
      response.writeHead(200, {'Content-Type': kTypes[extname(name)] || 'application/octet-stream'}).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Chromium ($HALVERN_CHROMIUM, else Debian's), or null when it cannot start here, said on the console.
export async function launchChromium(chromium) {
  try {
    return await chromium.launch({
      executablePath: process.env.HALVERN_CHROMIUM || '/usr/bin/chromium',
      args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
    });
  } catch (e) {
    console.log(`web-test: skipped, Chromium cannot start: ${String(e.message || e).split('\n')[0]}`);
    return null;
  }
}
