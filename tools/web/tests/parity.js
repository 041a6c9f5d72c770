// One script, one seed, one data server and one ads mode give one run, headless and in the
// browser: what the parity test (parity.test.js) runs and compares. The runs' `dump` lines are
// compared field by field and their log lines in order, once ALLOWED has masked what must differ
// (each with its reason; docs/automation.md lists the same).
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const h = require('./harness');

// The native game: the sanitizer build that ./test has just built, else the release build beside
// the data server (tools/web/build.sh makes whichever is missing).
function nativeGame() {
  if (process.env.SORVANE_NATIVE) return process.env.SORVANE_NATIVE;
  const asan = path.join(h.root, 'build/asan/sorvane');
  return fs.existsSync(asan) ? asan : path.join(h.root, 'build/web-native/sorvane');
}

// What may differ between the two runs' log lines, and why. A rule either drops a line that only
// one build has, or rewrites a line into the form both builds share.
const ALLOWED = [
  {
    why: 'the browser reports its first frame with the renderer and the canvas size in device pixels',
    drop: /^web: first frame \(/,
  },
  {
    why: 'the browser opens an audio device (headless has none, and says nothing of it)',
    drop: /^audio: /,
  },
  {
    why: 'Chromium\'s own notices about its WebGL driver reach the page\'s console; they are not the game\'s',
    drop: /^\[\.WebGL-[0-9a-fx]+\]/,
  },
  {
    why: 'the page\'s offline copy (its service worker) reports to the same console; it is the page\'s, not the game\'s',
    drop: /^offline copy: /,
  },
  {
    why: 'a touch\'s world point goes through the screen\'s pixels, which are not the same size: the floats agree to 1e-5',
    field: /^InputCode\.tapPoint2D$/,
    tolerance: 1e-5,
  },
  {
    why: 'a transfer that fails below HTTP: libcurl names the cause; the browser tells a page only that the network failed',
    rewrite: [/^(warning: http: GET \S+ failed: )(?!HTTP \d+$|body too large$|only https is allowed$).*$/, '$1<network error>'],
  },
  {
    why: 'a save that cannot be read is moved aside under a name with the time',
    rewrite: [/save\.store\.unreadable-[0-9T:-]+(-\d+)?/g, 'save.store.unreadable-<time>'],
  },
];

function mask(lines) {
  const out = [];
  for (const line of lines) {
    if (ALLOWED.some((a) => a.drop && a.drop.test(line))) continue;
    out.push(ALLOWED.reduce((l, a) => (a.rewrite ? l.replace(a.rewrite[0], a.rewrite[1]) : l), line));
  }
  return out;
}

// The script as the parity test runs it: as written, with a dump after each `until` (the moments
// a script waits for) and one at its end.
function withDumps(text) {
  const out = [];
  for (const line of text.split('\n')) {
    out.push(line);
    if (/^\s*until\s/.test(line)) out.push('dump');
  }
  out.push('dump');
  return out.join('\n') + '\n';
}

function splitOutput(stdout) {
  return stdout.split('\n').filter((l) => l.length > 0);
}

// A headless run: { code, dumps: [line], log: [line] }.
function runNative({ script, dataDir, seed, host, ca, ads, fixtures }) {
  const args = ['--headless', '--verbose', '--seed', String(seed), '--data-dir', dataDir,
    '--master-data-host', host, '--script', script];
  if (ca) args.push('--ca-file', ca);
  if (ads) args.push('--ads', ads);
  args.push('--assets', fixtures ? path.join(h.root, 'tests/fixtures/assets') : path.join(h.root, 'assets'));
  if (fixtures) args.push('--scene', 'Scenes/Test');
  return new Promise((resolve, reject) => {
    const child = spawn(nativeGame(), args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    child.stdout.on('data', (d) => { out += d; });
    child.stderr.on('data', (d) => { err += d; });
    child.on('error', reject);
    child.on('close', (code) => resolve({ code, dumps: splitOutput(out), log: splitOutput(err) }));
  });
}

// A browser run of a script served beside the page, on the given context (its IndexedDB is the
// save): { status, line, reason, dumps, log, console }.
async function runBrowser(context, site, { script, seed, host, ads, fixtures }) {
  const page = await context.newPage();
  const dumps = [], log = [], other = [];
  page.on('console', (m) => {
    if (m.type() === 'log') dumps.push(m.text());
    else if (m.type() === 'warning') log.push(m.text());
    else other.push(m.type() + ': ' + m.text());
  });
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  try {
    const q = new URLSearchParams({ script, seed: String(seed), host, verbose: '' });
    if (ads) q.set('ads', ads);
    if (fixtures) {
      q.set('assets', '/fixtures');
      q.set('scene', 'Scenes/Test');
    }
    await page.goto(`${site}?${q}`);
    await page.waitForFunction(() => window.Module && Module.sorvaneScript &&
      Module.sorvaneScript.status != 'running' && !(Module.sorvaneStore && Module.sorvaneStore.busy),
    null, { timeout: 300000, polling: 100 });
    const result = await page.evaluate(() => Module.sorvaneScript);
    return { ...result, dumps: splitOutput(dumps.join('\n')), log: splitOutput(log.join('\n')), console: other };
  } finally {
    await page.close();
  }
}

function sameValue(field, a, b) {
  const rule = ALLOWED.find((r) => r.field && r.field.test(field));
  if (!rule) return JSON.stringify(a) === JSON.stringify(b);
  const near = (x, y) => typeof x === 'number' && typeof y === 'number' ? Math.abs(x - y) <= rule.tolerance
    : Array.isArray(x) && Array.isArray(y) ? x.length === y.length && x.every((v, i) => near(v, y[i]))
      : JSON.stringify(x) === JSON.stringify(y);
  return near(a, b);
}

// The first difference between two runs, as text naming the first differing line of each side;
// null when they agree.
function compare(native, browser) {
  for (let i = 0; i < Math.max(native.dumps.length, browser.dumps.length); ++i) {
    const a = native.dumps[i], b = browser.dumps[i];
    if (a === undefined || b === undefined)
      return `dump ${i + 1}: only ${a === undefined ? 'the browser' : 'headless'} printed it`;
    const ja = JSON.parse(a), jb = JSON.parse(b);
    const keys = [...new Set([...Object.keys(ja), ...Object.keys(jb)])];
    for (const k of keys) {
      if (sameValue(k, ja[k], jb[k])) continue;
      return `dump ${i + 1}, field ${k}:\n  headless ${JSON.stringify(ja[k])}\n  browser  ${JSON.stringify(jb[k])}`;
    }
  }
  const la = mask(native.log), lb = mask(browser.log);
  for (let i = 0; i < Math.max(la.length, lb.length); ++i) {
    if (la[i] !== lb[i])
      return `log line ${i + 1}:\n  headless ${la[i] === undefined ? '(none)' : la[i]}\n  browser  ${lb[i] === undefined ? '(none)' : lb[i]}`;
  }
  return null;
}

// A port in front of the data server that resets the next `arm(n)` connections before they
// reach it and passes every later one on, so a download fails and its retry succeeds. One port
// for both runs: the game puts the address it downloads from into some of its fields.
function startDropper(target) {
  const colon = target.lastIndexOf(':');
  const thost = target.slice(0, colon), tport = Number(target.slice(colon + 1));
  let left = 0;
  const sockets = new Set();
  const keep = (s) => {
    sockets.add(s);
    s.on('close', () => sockets.delete(s));
    s.on('error', () => s.destroy());
  };
  const server = net.createServer((socket) => {
    keep(socket);
    if (left > 0) {
      left -= 1;
      socket.once('data', () => socket.resetAndDestroy());
      return;
    }
    const up = net.connect(tport, thost);
    keep(up);
    up.on('close', () => socket.destroy());
    socket.on('close', () => up.destroy());
    socket.pipe(up).pipe(socket);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      host: '127.0.0.1:' + server.address().port,
      arm: (n) => { left = n; },
      left: () => left,
      stop: () => new Promise((r) => {
        for (const s of sockets) s.destroy();
        server.close(() => r());
      }),
    }));
  });
}

// The test scene's assets as a package of their own beside the page (emscripten's file packager),
// loaded before the game into /fixtures: tests/scenarios runs there as it does headless.
function addFixturesPackage(siteDir) {
  const packager = '/usr/share/emscripten/tools/file_packager.py';
  const { execFileSync } = require('node:child_process');
  execFileSync('python3', [packager, 'fixtures.data', '--preload',
    path.join(h.root, 'tests/fixtures/assets') + '@/fixtures', '--js-output=fixtures.js'],
  { cwd: siteDir, env: { ...process.env, NODE_PATH: '/usr/share/nodejs' }, stdio: ['ignore', 'ignore', 'pipe'] });
  const index = path.join(siteDir, 'index.html');
  const html = fs.readFileSync(index, 'utf8');
  const game = /<script[^>]*\bsrc="[^"]*sorvane[^"]*\.js"/;
  if (!game.test(html)) throw new Error('index.html: no script tag of the game found');
  fs.writeFileSync(index, html.replace(game, (tag) => '<script src="fixtures.js"></script>\n' + tag));
  // The page server would send the build's compressed copies of the page as it was.
  for (const ext of ['.br', '.gz']) fs.rmSync(index + ext, { force: true });
}

module.exports = { ALLOWED, mask, withDumps, runNative, runBrowser, compare, startDropper, addFixturesPackage };
