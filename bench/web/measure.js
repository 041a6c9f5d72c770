// bench/run's browser rows: the page and two Phaser pages (bench/web/phaser.html) in headless
// Chromium as a phone (393x852 at 3x, touch), each figure the median of RUNS runs. Prints one
// JSON object per row, in the form bench/run's table takes.
//   node bench/web/measure.js RUNS PHASER_SITE
// The first loads run on a 4x CPU throttle and three networks: a 4G-like one (9 Mbit/s down,
// 40 ms), Lighthouse's mobile one (its slow 4G as DevTools applies it) and DevTools' slow 3G;
// frame work is measured at 4x; the still title's CPU unthrottled, as the renderers' main
// threads' CPU time. Lighthouse 12 scores the page on its own phone.
'use strict';
// The service worker's downloads are counted with the page's.
process.env.PW_EXPERIMENTAL_SERVICE_WORKER_NETWORK_EVENTS = '1';
const fs = require('node:fs');
const path = require('node:path');
const h = require('../../tools/web/tests/harness');
const { audit } = require('../../tools/web/tests/audit');

const runs = Math.max(1, Number(process.argv[2] || 3));
const phaserSite = process.argv[3];
const FOUR_G = { offline: false, latency: 40, downloadThroughput: 9e6 / 8, uploadThroughput: 3e6 / 8 };
// Lighthouse's mobile network as DevTools throttling applies it (150 ms RTT, 1.6 Mbit/s, with
// its own factors), and DevTools' slow 3G.
const LH_MOBILE = { offline: false, latency: 150 * 3.75, downloadThroughput: 1.6384e6 * 0.9 / 8,
  uploadThroughput: 750e3 * 0.9 / 8 };
const SLOW_3G = { offline: false, latency: 400 * 5, downloadThroughput: 500e3 * 0.8 / 8,
  uploadThroughput: 500e3 * 0.8 / 8 };
const NETWORKS = [['4G', FOUR_G], ['Lighthouse mobile', LH_MOBILE], ['slow 3G', SLOW_3G]];

function median(xs) {
  const v = xs.filter((x) => x != null).sort((a, b) => a - b);
  return v.length ? v[Math.floor((v.length - 1) / 2)] : null;
}

async function phonePage(browser) {
  const context = await browser.newContext(h.PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await cdp.send('Performance.enable');
  const bytes = new Map(), origins = new Map();
  cdp.on('Network.responseReceived', (e) => origins.set(e.requestId, new URL(e.response.url).origin));
  cdp.on('Network.loadingFinished', (e) => bytes.set(e.requestId, e.encodedDataLength));
  return {
    page, cdp, context,
    // Bytes over the wire, all of them or those from one origin.
    transferred: (origin) => [...bytes.entries()]
      .filter(([id]) => !origin || origins.get(id) == origin).reduce((a, [, b]) => a + b, 0),
    throttle: (rate) => cdp.send('Emulation.setCPUThrottlingRate', { rate }),
    close: () => context.close(),
  };
}

// CPU time of the renderers' main threads over `seconds`, as a share of one core. Only the
// measured page is open then; a spare renderer adds nothing.
async function stillCpu(browser, p, seconds) {
  const cdp = await browser.newBrowserCDPSession();
  const ticks = async () => {
    const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
    let sum = 0;
    for (const r of processInfo.filter((x) => x.type == 'renderer')) {
      try {
        const f = fs.readFileSync(`/proc/${r.id}/task/${r.id}/stat`, 'utf8').split(') ')[1].split(' ');
        sum += Number(f[11]) + Number(f[12]);  // utime, stime
      } catch (e) { /* gone meanwhile */ }
    }
    return sum;
  };
  const t0 = await ticks(), w0 = Date.now();
  await p.page.waitForTimeout(seconds * 1000);
  const used = (await ticks()) - t0;
  await cdp.detach();
  return used / ((Date.now() - w0) / 1000);  // ticks of 10 ms a second: per cent of a core
}

// The bytes of the page's own files that had arrived by page time t (resource timing: headers
// and the body as sent).
function bytesBy(page, t) {
  return page.evaluate((t) => performance.getEntriesByType('navigation')
    .concat(performance.getEntriesByType('resource'))
    .filter((e) => e.responseEnd <= t && new URL(e.name).origin == location.origin)
    .reduce((a, e) => a + e.transferSize, 0), t);
}

// The game's first load: first frame, the moment it leaves the loading screen, the bytes.
async function gameLoad(browser, url, network = FOUR_G) {
  const p = await phonePage(browser);
  try {
    await p.cdp.send('Network.emulateNetworkConditions', network);
    await p.throttle(4);
    await p.page.goto(url);
    await p.page.waitForFunction(() => window.Module && Module.sorvane && Module.sorvaneFirstFrame > 0,
      null, { timeout: 60000, polling: 100 });
    await p.page.evaluate(() => {
      (function watch() {
        const s = Module.sorvane;
        if (s.field('MainProcessCode.change_state') >= 1500 || s.field('MainProcessCode.main_state') >= 1500) {
          window.sorvaneLoadingDone = performance.now();
        } else requestAnimationFrame(watch);
      })();
    });
    await p.page.waitForFunction(() => window.sorvaneLoadingDone > 0, null, { timeout: 120000, polling: 200 });
    const got = await p.page.evaluate(() => [Module.sorvaneFirstFrame, window.sorvaneLoadingDone]);
    const before_kb = (await bytesBy(p.page, got[0])) / 1000;
    await p.page.waitForTimeout(500);  // anything still in flight that the first screens asked for
    return { first: got[0], done: got[1], before_kb, kb: p.transferred(new URL(url).origin) / 1000,
      all_kb: p.transferred() / 1000 };
  } finally {
    await p.close();
  }
}

async function phaserLoad(browser, url, network = FOUR_G) {
  const p = await phonePage(browser);
  try {
    await p.cdp.send('Network.emulateNetworkConditions', network);
    await p.throttle(4);
    await p.page.goto(url);
    await p.page.waitForFunction(() => window.bench && bench.firstFrame > 0, null, { timeout: 120000, polling: 100 });
    const kb = p.transferred() / 1000;
    return { first: await p.page.evaluate(() => bench.firstFrame), kb, all_kb: kb };
  } finally {
    await p.close();
  }
}

async function phaserFrames(browser, url) {
  const p = await phonePage(browser);
  try {
    await p.page.goto(url);
    await p.page.waitForFunction(() => window.bench && bench.firstFrame > 0, null, { timeout: 60000 });
    await p.page.waitForTimeout(1000);
    const cpu = await stillCpu(browser, p, 4);
    await p.throttle(4);
    await p.page.evaluate(() => bench.reset());
    await p.page.waitForTimeout(4000);
    const works = (await p.page.evaluate(() => bench.works)).sort((a, b) => a - b);
    return { median: median(works), p99: works[Math.floor(0.99 * (works.length - 1))], cpu };
  } finally {
    await p.close();
  }
}

// Frame work at 4x over four seconds where the game is now.
async function gameWork(p) {
  await p.throttle(4);
  await p.page.evaluate(() => Module.sorvane.resetFigures());
  await p.page.waitForTimeout(4000);
  const f = await p.page.evaluate(() => Module.sorvane.figures());
  await p.throttle(1);
  return { median: f.work_median_ms, p99: f.work_p99_ms };
}

// Taps through as a player does (unthrottled): the still title, the character select, the play
// scene.
async function gameScreens(browser, url) {
  const p = await phonePage(browser);
  const game = new h.Game(p.page);
  try {
    await game.open(url);
    await game.until('MainProcessCode.main_state', '==', 1500, 30);
    await game.wait(0.5);
    await game.tap('INPUT_BUTTON_SKIP');
    await game.until('MainProcessCode.main_state', '==', 2000, 5);
    await game.wait(1.6);
    await game.tap('AdClose', { optional: true });
    await game.wait(1);
    await game.tap('INPUT_BUTTON_REVIEW_NO', { optional: true });
    await game.wait(2);
    const cpu = await stillCpu(browser, p, 5);
    const title = await gameWork(p);
    await game.tap('INPUT_BUTTON_START');
    await game.until('MainProcessCode.main_state', '==', 3000, 5);
    await game.wait(1.5);
    const select = await gameWork(p);
    await game.tap('INPUT_BUTTON_CELL_0');
    await game.until('MainProcessCode.popup_chara_select', '==', true, 3);
    await game.wait(0.5);
    await game.tap('INPUT_BUTTON_OK');
    await game.until('MainProcessCode.main_state', '==', 4000, 5);
    await game.until('MainProcessCode.popup_chara_info', '==', true, 3);
    await game.wait(0.5);
    await game.tap('INPUT_BUTTON_OK');
    await game.until('MainProcessCode.main_state', '==', 5000, 5);
    await game.wait(1);
    const play = await gameWork(p);
    return { cpu, title, select, play };
  } finally {
    await p.close();
  }
}

// A first visit as a player makes it, with the HTTP cache and the service worker: every byte the
// site's origin sends, the worker's downloads included, until the offline copy is installed.
async function firstVisit(browser, url, origin) {
  const context = await browser.newContext(h.PHONE);
  let bytes = 0, requests = 0;
  context.on('requestfinished', async (r) => {
    if (new URL(r.url()).origin != origin) return;
    requests += 1;
    const s = await r.sizes().catch(() => null);
    if (s) bytes += s.responseBodySize + s.responseHeadersSize;
  });
  try {
    const page = await context.newPage();
    const game = new h.Game(page);
    await game.open(url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForTimeout(3000);  // the worker's install, to its last file
    return { kb: bytes / 1000, requests };
  } finally {
    await context.close();
  }
}

// The build as sent: every file of the site, as its brotli copy where it has one.
function buildKb(dir) {
  let sum = 0;
  const walk = (d) => fs.readdirSync(d, { withFileTypes: true }).forEach((e) => {
    const f = path.join(d, e.name);
    if (e.isDirectory()) return walk(f);
    if (/\.(br|gz)$/.test(e.name) && fs.existsSync(f.replace(/\.(br|gz)$/, ''))) return;
    sum += fs.statSync(fs.existsSync(f + '.br') ? f + '.br' : f).size;
  });
  walk(dir);
  return sum / 1000;
}

function row(figure, value, baseline, goal, unit, extra = {}) {
  console.log(JSON.stringify({ figure, value, baseline, goal, unit, ...extra }));
}

async function main() {
  const data = h.tempDir('sorvane-bench-web-');
  const spki = await h.certificates(data);
  const server = await h.startDataServer(data);
  const site = await h.startSite();
  const phaser = await h.startSite(phaserSite);
  let browser;
  try {
    browser = await h.launch(spki);
    const url = `${site.url}?host=${server.host}`;
    const loads = [], one = [], busy = [], screens = [], busyFrames = [], busy2Frames = [], oneFrames = [];
    const slow = { 'Lighthouse mobile': [[], []], 'slow 3G': [[], []] }, visits = [], audits = [];
    for (let i = 0; i < runs; ++i) {
      loads.push(await gameLoad(browser, url));
      one.push(await phaserLoad(browser, `${phaser.url}phaser.html?scene=one`));
      busy.push(await phaserLoad(browser, `${phaser.url}phaser.html?scene=busy`));
      for (const [name, network] of NETWORKS.slice(1)) {
        slow[name][0].push(await gameLoad(browser, url, network));
        slow[name][1].push(await phaserLoad(browser, `${phaser.url}phaser.html?scene=one`, network));
      }
      screens.push(await gameScreens(browser, url));
      busyFrames.push(await phaserFrames(browser, `${phaser.url}phaser.html?scene=busy`));
      busy2Frames.push(await phaserFrames(browser, `${phaser.url}phaser.html?scene=busy2`));
      oneFrames.push(await phaserFrames(browser, `${phaser.url}phaser.html?scene=one`));
      visits.push(await firstVisit(browser, url, new URL(site.url).origin));
      audits.push(await audit(url, spki, ['performance']));
    }
    const m = (xs, f) => median(xs.map(f));
    const note = 'headless Chromium, phone 393x852 @3x';
    row('browser: first load, the page\'s files', m(loads, (l) => l.kb), m(one, (l) => l.kb), '<= 2500 kB', 'kB',
      { absolute_goal: 2500, note: 'as sent (brotli); baseline: one-picture Phaser page' });
    row('browser: first load, with the master data', m(loads, (l) => l.all_kb), m(one, (l) => l.all_kb), '', 'kB',
      { note: 'everything over the wire until the loading screen is left' });
    row('browser: bytes before the first frame', m(loads, (l) => l.before_kb), m(one, (l) => l.kb), '<= 650 kB', 'kB',
      { absolute_goal: 650, note: 'the page\'s files arrived by the first frame, 4G; baseline: one-picture Phaser page' });
    row('browser: first frame, 4x CPU, 4G', m(loads, (l) => l.first), m(one, (l) => l.first), '<= 0.8x', 'ms',
      { ratio_goal: 0.8, note: 'baseline: one-picture Phaser page' });
    for (const [name] of NETWORKS.slice(1)) {
      row(`browser: first frame, 4x CPU, ${name}`, m(slow[name][0], (l) => l.first), m(slow[name][1], (l) => l.first),
        '<= 0.8x', 'ms', { ratio_goal: 0.8, note: 'baseline: one-picture Phaser page' });
    }
    row('browser: loading done, 4x CPU, 4G', m(loads, (l) => l.done), m(busy, (l) => l.first), '', 'ms',
      { note: 'from navigation; baseline: busy Phaser page\'s first frame' });
    row('browser: loading done after the first frame, 4x CPU, 4G', m(loads, (l) => l.done - l.first), null,
      '<= 2350 ms', 'ms', { absolute_goal: 2350, note: 'the 2.0 s hold, the master data, the fade' });
    row('browser: a first visit, bytes from the site', m(visits, (v) => v.kb), buildKb(h.site), '<= 1.05x', 'kB',
      { ratio_goal: 1.05, note: 'page and service worker, until the offline copy is in; baseline: the build as sent' });
    row('browser: Lighthouse mobile, performance', m(audits, (a) => Math.round(a.categories.performance.score * 100)),
      null, '>= 90', 'score', { note: 'Lighthouse 12.2.3, its mobile defaults (simulated)' });
    row('browser: Lighthouse mobile, Total Blocking Time', m(audits, (a) => a.audits['total-blocking-time'].numericValue),
      null, '<= 200 ms', 'ms', { absolute_goal: 200, note: 'Lighthouse 12.2.3, its mobile defaults (simulated)' });
    for (const [what, key] of [['title', 'title'], ['character select', 'select'], ['play', 'play']]) {
      const goal = key == 'select' ? { ratio_goal: 0.8 } : {};
      row(`browser: frame work median, ${what}, 4x`, m(screens, (s) => s[key].median), m(busyFrames, (f) => f.median),
        key == 'select' ? '<= 0.8x' : '', 'ms', { ...goal, note: 'baseline: busy Phaser page' });
      row(`browser: frame work p99, ${what}, 4x`, m(screens, (s) => s[key].p99), m(busyFrames, (f) => f.p99), '', 'ms',
        { note: 'baseline: busy Phaser page' });
      row(`browser: frame work median, ${what}, 4x, second baseline`, m(screens, (s) => s[key].median),
        m(busy2Frames, (f) => f.median), '', 'ms',
        { note: 'baseline: busy Phaser page, shapes as separate objects, the game\'s texts' });
    }
    row('browser: CPU, still title', m(screens, (s) => s.cpu), m(oneFrames, (f) => f.cpu), '<= 2 %', '%',
      { absolute_goal: 2, note: 'main thread; baseline: one-picture Phaser page' });
    console.error(`bench/web: ${note}, medians of ${runs}`);
  } finally {
    if (browser) await browser.close();
    await phaser.stop();
    await site.stop();
    await server.stop();
  }
}

module.exports = { gameScreens, phaserFrames, gameLoad, median, FOUR_G };

if (require.main === module) {
  main().catch((e) => {
    console.error('bench/web: ' + (e.stack || e));
    process.exit(1);
  });
}
