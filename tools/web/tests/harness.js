// What the browser tests share: the local data server and the page's static server on 127.0.0.1,
// headless Chromium (Debian's) as a phone with a touch screen, and a Game object that reads the
// runner's fields through the page's hook and taps buttons where a finger would.
'use strict';
const { execFileSync, spawn } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const root = path.resolve(__dirname, '../../..');
const site = process.env.SORVANE_WEB_SITE || path.join(root, 'build/web/site');
// What the build made before it named the files (tools/web/seal_site.py makes the site of it).
const stage = process.env.SORVANE_WEB_STAGE || path.join(path.dirname(site), 'stage');
const devserver =
  process.env.SORVANE_DEVSERVER || path.join(root, 'build/web-native/tools/devserver/sorvane-devserver');
const output = process.env.SORVANE_WEB_OUT || path.join(root, 'build/web/test-output');

// A phone held upright (the size of a common 6.1" one), with touch and a 3x screen.
const PHONE = { viewport: { width: 393, height: 852 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Starts a program that prints one line when ready; resolves with that line and the process.
function startLine(cmd, args, what) {
  return new Promise((resolve, reject) => {
    const child = spawn(cmd, args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '', err = '';
    const timer = setTimeout(() => fail(new Error(`${what} did not start in 10 s: ${err}`)), 10000);
    function fail(e) {
      clearTimeout(timer);
      child.kill('SIGTERM');
      reject(e);
    }
    child.stdout.on('data', (d) => {
      out += d;
      const nl = out.indexOf('\n');
      if (nl >= 0) {
        clearTimeout(timer);
        resolve({ line: out.slice(0, nl), child });
      }
    });
    child.stderr.on('data', (d) => { err += d; });
    child.on('exit', (code) => fail(new Error(`${what} exited (${code}): ${err}`)));
  });
}

function stopChild(child) {
  return new Promise((resolve) => {
    if (child.exitCode !== null || child.signalCode !== null) return resolve();
    child.removeAllListeners('exit');
    child.on('exit', () => resolve());
    child.kill('SIGTERM');
  });
}

// The SHA-256 of a certificate's public key, as Chromium's --ignore-certificate-errors-spki-list
// wants it: the browser accepts that one self-signed key and verifies everything else as usual.
function spkiHash(pemFile) {
  const key = new crypto.X509Certificate(fs.readFileSync(pemFile)).publicKey;
  return crypto.createHash('sha256').update(key.export({ type: 'spki', format: 'der' })).digest('base64');
}

// The data server makes its certificates once in its data folder: a first start (and stop) makes
// them, so a browser can be launched that trusts a server that is not running yet.
async function certificates(dataDir) {
  if (!fs.existsSync(path.join(dataDir, 'server.pem'))) await (await startDataServer(dataDir)).stop();
  return ['server.pem', 'ca.pem'].map((f) => spkiHash(path.join(dataDir, f)));
}

async function startDataServer(dataDir, extra = []) {
  const { line, child } = await startLine(devserver, ['--data-dir', dataDir, ...extra], 'the data server');
  const m = /^listening https:\/\/(\S+) ca=(\S+)$/.exec(line);
  if (!m) throw new Error('unexpected data server line: ' + line);
  return { host: m[1], ca: m[2], stop: () => stopChild(child) };
}

// dir: the site folder (the build's by default); port: 0 takes a free one. requests holds the
// path of every GET answered with a body, in order ("/", "/sorvane.HASH.wasm").
async function startSite(dir = site, port = 0) {
  const { line, child } = await startLine('python3',
    [path.join(__dirname, '../serve.py'), dir, '--port', String(port)], 'the page server');
  const requests = [];
  let partial = '';
  child.stderr.on('data', (d) => {
    const lines = (partial + d).split('\n');
    partial = lines.pop();
    for (const l of lines) {
      const m = /"GET (\S+) HTTP\/[\d.]+" 200 /.exec(l);
      if (m) requests.push(m[1]);
    }
  });
  return { url: line.replace(/^serving /, ''), requests, stop: () => stopChild(child) };
}

// A port that nothing listens on (taken and given back at once).
function closedPort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// Debian's chromium, found on PATH as a person would start it.
function chromiumPath() {
  if (process.env.SORVANE_CHROMIUM) return process.env.SORVANE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const p = path.join(dir, 'chromium');
    if (dir && fs.existsSync(p)) return p;
  }
  throw new Error('no chromium on PATH (apt-get install chromium)');
}

async function launch(spki) {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--ignore-certificate-errors-spki-list=' + spki.join(','), '--no-sandbox'],
  });
}

// A browser profile of its own on disk, as a person's (a fresh context is incognito, where
// Chromium installs no app): a context with the phone's options.
async function launchProfile(spki, options = PHONE) {
  return chromium.launchPersistentContext(tempDir('sorvane-web-profile-'), {
    ...options,
    executablePath: chromiumPath(),
    headless: true,
    args: ['--ignore-certificate-errors-spki-list=' + spki.join(','), '--no-sandbox'],
  });
}

const OPS = {
  '==': (a, b) => a === b, '!=': (a, b) => a !== b, '<': (a, b) => a < b,
  '<=': (a, b) => a <= b, '>': (a, b) => a > b, '>=': (a, b) => a >= b,
};

class Game {
  constructor(page) {
    this.page = page;
    this.console = [];
    page.on('console', (m) => this.console.push(m.text()));
    page.on('pageerror', (e) => this.console.push('page error: ' + e.message));
  }

  async open(url, commitSeconds = 30) {
    // Not until 'load': a page that finds a new build waiting reloads itself into it first.
    await this.page.goto(url, { waitUntil: 'commit', timeout: commitSeconds * 1000 });
    await this.page.waitForFunction(() => window.Module && Module.sorvane && Module.sorvaneFirstFrame > 0,
      null, { timeout: 60000 });
  }

  field(name) { return this.page.evaluate((n) => Module.sorvane.field(n), name); }
  active(p) { return this.page.evaluate((q) => Module.sorvane.active(q), p); }
  logContains(text) { return this.page.evaluate((t) => Module.sorvane.logContains(t), text); }
  figures() { return this.page.evaluate(() => Module.sorvane.figures()); }
  wait(seconds) { return this.page.waitForTimeout(seconds * 1000); }

  // The runner's `until FIELD OP VALUE within S`, on the page's real clock.
  async until(name, op, value, seconds = 30) {
    const end = Date.now() + seconds * 1000;
    let now;
    for (;;) {
      now = await this.field(name);
      if (OPS[op](now, value)) return now;
      if (Date.now() > end) {
        throw new Error(`until ${name} ${op} ${JSON.stringify(value)}: still ${JSON.stringify(now)} ` +
          `after ${seconds} s\n` + this.console.slice(-15).join('\n'));
      }
      await this.page.waitForTimeout(50);
    }
  }

  async expect(name, op, value) {
    const now = await this.field(name);
    if (!OPS[op](now, value)) throw new Error(`expect ${name} ${op} ${JSON.stringify(value)}: it is ${JSON.stringify(now)}`);
  }

  // A finger's tap on the topmost active collider of that name, where the page shows it.
  async tap(name, { optional = false } = {}) {
    const at = await this.page.evaluate((n) => Module.sorvane.locate(n), name);
    if (!at) {
      if (optional) return false;
      throw new Error(`no active collider "${name}" on screen`);
    }
    await this.page.touchscreen.tap(at.x, at.y);
    await this.page.waitForTimeout(150);  // a few frames for the press and the lift
    return true;
  }

  async shot(name) {
    fs.mkdirSync(output, { recursive: true });
    await this.page.screenshot({ path: path.join(output, name + '.png') });
  }
}

// The usual rig: a data server with its own certificates, the page server and a browser that
// trusts them; fn gets them and everything stops afterwards, whatever fn does.
async function withRig(fn) {
  const data = tempDir('sorvane-web-data-');
  const spki = await certificates(data);
  const server = await startDataServer(data);
  const site = await startSite();
  let browser;
  try {
    browser = await launch(spki);
    return await fn({ data, spki, server, site, browser });
  } finally {
    if (browser) await browser.close();
    await site.stop();
    await server.stop();
  }
}

function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// A copy of the built site, for a test that adds files beside the page or makes a new build.
function copySite() {
  const dir = tempDir('sorvane-web-site-');
  fs.cpSync(site, dir, { recursive: true });
  return dir;
}

// The build manifest of a site folder (tools/web/seal_site.py), and the name a file of the
// build goes by there ("sorvane.wasm" is "sorvane.HASH.wasm").
function buildManifest(dir = site) {
  return JSON.parse(fs.readFileSync(path.join(dir, 'sorvane-build.json'), 'utf8'));
}
function built(name, dir = site) {
  const got = buildManifest(dir).names[name];
  if (!got) throw new Error(`${name} is not a file of the build in ${dir}`);
  return got;
}

// Makes another build of the game into dir, as the build does (tools/web/seal_site.py, then the
// compressed copies), from the stage with edit(stageDir) applied; the page gets a mark
// (<meta name="build" content="next">) so a test sees which build runs.
function newBuild(dir, edit = () => {}) {
  const work = tempDir('sorvane-web-stage-');
  fs.cpSync(stage, work, { recursive: true });
  const page = path.join(work, 'index.html');
  fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace('<head>', '<head>\n<meta name="build" content="next">'));
  edit(work);
  execFileSync('python3', [path.join(root, 'tools/web/seal_site.py'), work, dir, path.join(root, 'tools/web/sw.js')]);
  // The server sends the compressed copies, which must be of the new files.
  execFileSync('python3', [path.join(root, 'tools/web/compress_site.py'), dir]);
  fs.rmSync(work, { recursive: true });
}

// A player's first visit to url (the build's folder, as they would open it, with no query): until
// the later package is in and the service worker has installed the build whose manifest is
// given. Returns the page.
async function firstVisit(context, url, manifest) {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction((build) => window.Module && Module.sorvaneAssets &&
    Module.sorvaneAssets.state == 'ready' && navigator.serviceWorker.getRegistration().then((r) =>
      r && r.active && r.active.state == 'activated' && caches.has('sorvane-' + build)),
  manifest.build, { timeout: 120000, polling: 200 });
  await page.waitForTimeout(1000);  // anything fetched late (an icon) is fetched by now
  return page;
}

// The number of times each file of a build was sent, from request paths relative to the build's
// folder; what a first visit should give: each file of the manifest and sw.js once.
function countFiles(paths) {
  const counts = {};
  for (const p of paths) {
    const file = p.split('?')[0].replace(/^\//, '') || 'index.html';
    counts[file] = (counts[file] || 0) + 1;
  }
  return counts;
}
function eachFileOnce(manifest) {
  return Object.fromEntries([...Object.keys(manifest.files), 'sw.js'].sort().map((f) => [f, 1]));
}

// The offline copy's state as the page sees it: the worker's and the caches' names.
function offline(page) {
  return page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return {
      controlled: !!navigator.serviceWorker.controller,
      active: reg && reg.active ? reg.active.state : null,
      waiting: !!(reg && reg.waiting),
      caches: await caches.keys(),
      next: !!document.querySelector('meta[name="build"][content="next"]'),
    };
  }).catch((e) => ({ error: e.message }));  // the page may be reloading
}

async function untilOffline(page, want, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  let now;
  for (;;) {
    now = await offline(page);
    if (want(now)) return now;
    if (Date.now() > end) throw new Error('offline copy still ' + JSON.stringify(now));
    await page.waitForTimeout(100);
  }
}

function saveFigures(name, values) {
  fs.mkdirSync(output, { recursive: true });
  fs.writeFileSync(path.join(output, name + '.json'), JSON.stringify(values, null, 2) + '\n');
}

module.exports = {
  withRig,
  PHONE, Game, certificates, startDataServer, startSite, closedPort, chromiumPath, launch, launchProfile, tempDir,
  copySite, offline, untilOffline, saveFigures, buildManifest, built, newBuild, firstVisit, countFiles, eachFileOnce, site, root,
};
