// One seed and one script give one run: every scenario script runs headless and in the browser
// with the same seed, data server and ads mode, and the two runs' dump lines and log lines agree
// (after parity.js's ALLOWED masks, each with its reason). A failure names the first line that
// differs, from each side.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');
const p = require('./parity');

// As tests/CMakeLists.txt runs them headless. scripts: run one after another on the same save.
// server: false points the game at a closed port. drops: connections the data server's port
// resets before it answers, per build (Chromium retries a reset TLS handshake once on a fresh
// connection, so one failed download takes two in the browser). page: the browser's screen.
const CASES = [
  { scripts: ['scenarios_game/boot.script'], server: false },
  { scripts: ['scenarios_game/ads.script'], server: false, ads: 'nofill' },
  { scripts: ['scenarios_game/new_player.script'] },
  { scripts: ['scenarios_game/play_chara0.script'] },
  { scripts: ['scenarios_game/play_chara4.script'] },
  { scripts: ['scenarios_game/all_five.script'], ads: 'fill' },
  { scripts: ['scenarios/engine_basics.script'], server: false, fixtures: true },
  { scripts: ['scenarios_parity/random_picks.script'], seed: 7 },
  { scripts: ['scenarios_parity/touch_points.script'] },
  // The screen's own pixels mean the game's units only on a 540x960 screen, as headless.
  { scripts: ['scenarios_parity/raw_touches.script'],
    page: { viewport: { width: 540, height: 960 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true } },
  { scripts: ['scenarios_parity/restart_first.script', 'scenarios_parity/restart_second.script'] },
  { scripts: ['scenarios_parity/network_retry.script'], drops: { headless: 1, browser: 2 } },
];

const FOLDERS = ['scenarios_game', 'scenarios', 'scenarios_parity'];

// The comparison itself: the listed differences pass, anything else is named by its first line.
test('the comparison allows only the listed differences', () => {
  const run = (dumps, log) => ({ dumps: dumps.map((d) => JSON.stringify(d)), log });
  const headless = run([{ 'Engine.frame': 9, 'InputCode.tapPoint2D': [1.5500001907, -4] }], [
    '### a', 'warning: http: GET /m.json failed: Recv failure: Connection reset by peer',
    'http: GET /m.json 200 (3 bytes)']);
  const cases = [
    [[{ 'Engine.frame': 9, 'InputCode.tapPoint2D': [1.5499997139, -3.9999997615] }], [
      'audio: OpenAL on Web Audio (starts with the first touch)', '### a',
      'web: first frame (opengles2, 1179x2556 px)', '[.WebGL-0x3c7c]GL Driver Message (OpenGL): stall',
      'warning: http: GET /m.json failed: network error (connection, certificate or CORS)',
      'http: GET /m.json 200 (3 bytes)'], null],
    [[{ 'Engine.frame': 10, 'InputCode.tapPoint2D': [1.55, -4] }], headless.log, 'dump 1, field Engine.frame'],
    [[{ 'Engine.frame': 9, 'InputCode.tapPoint2D': [1.56, -4] }], headless.log, 'field InputCode.tapPoint2D'],
    [[], headless.log, 'dump 1: only headless printed it'],
    [[{ 'Engine.frame': 9, 'InputCode.tapPoint2D': [1.55, -4] }],
      ['### a', headless.log[1], 'http: GET https://127.0.0.1:1/m.json 200 (3 bytes)'],
      'log line 3:\n  headless http: GET /m.json 200 (3 bytes)\n  browser  http: GET https://127.0.0.1:1/m.json'],
    [[{ 'Engine.frame': 9, 'InputCode.tapPoint2D': [1.55, -4] }],
      ['### a', 'warning: http: GET /m.json failed: HTTP 500', headless.log[2]], 'log line 2'],
    [[{ 'Engine.frame': 9, 'InputCode.tapPoint2D': [1.55, -4] }], headless.log.slice(0, 2), 'log line 3'],
  ];
  for (const [dumps, log, named] of cases) {
    const diff = p.compare(headless, run(dumps, log));
    if (named === null) assert.strictEqual(diff, null);
    else assert.ok(diff && diff.includes(named), `${named}: got ${diff}`);
  }
});

test('the same runs headless and in the browser', async (t) => {
  // Every script of the folders is in the table, so a new one is not left out unnoticed.
  const found = FOLDERS.flatMap((d) => fs.readdirSync(path.join(h.root, 'tests', d))
    .filter((f) => f.endsWith('.script')).map((f) => `${d}/${f}`)).sort();
  assert.deepStrictEqual(found, CASES.flatMap((c) => c.scripts).sort());

  const dir = h.copySite();
  fs.mkdirSync(path.join(dir, 'parity'));
  const scripts = h.tempDir('sorvane-parity-scripts-');
  for (const s of found) {
    const text = p.withDumps(fs.readFileSync(path.join(h.root, 'tests', s), 'utf8'));
    fs.writeFileSync(path.join(scripts, path.basename(s)), text);
    fs.writeFileSync(path.join(dir, 'parity', path.basename(s)), text);
  }
  p.addFixturesPackage(dir);
  const data = h.tempDir('sorvane-web-data-');
  const spki = await h.certificates(data);
  const server = await h.startDataServer(data);
  const site = await h.startSite(dir);
  const browser = await h.launch(spki);
  const times = {};
  try {
    for (const c of CASES) {
      const name = c.scripts.map((s) => path.basename(s, '.script')).join(' then ');
      await t.test(name, async () => {
        const started = Date.now();
        const closed = c.server === false ? '127.0.0.1:' + (await h.closedPort()) : null;
        const saves = h.tempDir('sorvane-parity-save-');
        const context = await browser.newContext(c.page || h.PHONE);
        const dropper = c.drops ? await p.startDropper(server.host) : null;
        try {
          for (const s of c.scripts) {
            const base = path.basename(s);
            const how = { seed: c.seed || 1, ads: c.ads, fixtures: c.fixtures,
              host: closed || (dropper ? dropper.host : server.host) };
            if (dropper) dropper.arm(c.drops.headless);
            const native = await p.runNative({ ...how, ca: server.ca, dataDir: saves,
              script: path.join(scripts, base) });
            assert.strictEqual(native.code, 0, `${s} headless:\n${native.log.slice(-5).join('\n')}`);
            if (dropper) assert.strictEqual(dropper.left(), 0, 'headless took fewer resets than it was given');
            if (dropper) dropper.arm(c.drops.browser);
            const web = await p.runBrowser(context, site.url, { ...how, script: '/parity/' + base });
            if (dropper) assert.strictEqual(dropper.left(), 0, 'the browser took fewer resets than it was given');
            assert.strictEqual(web.status, 'passed', `${s} in the browser: line ${web.line}: ${web.reason}\n` +
              web.log.slice(-5).join('\n'));
            const diff = p.compare(native, web);
            assert.strictEqual(diff, null, `${s}: ${diff}`);
          }
        } finally {
          if (dropper) await dropper.stop();
          await context.close();
          times[name] = (Date.now() - started) / 1000;
        }
      });
    }
  } finally {
    h.saveFigures('parity', times);
    await browser.close();
    await site.stop();
    await server.stop();
  }
});
