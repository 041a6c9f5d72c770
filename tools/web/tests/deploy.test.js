// The offline copy against what goes wrong on the way: a first visit downloads each file once, an
// update caught halfway through its deploy leaves the running build playing until the deploy is
// whole, and a cached file cut short or damaged is fetched again instead of served.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

// The worker's state and its caches as the page sees them.
function offline(page) {
  return page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return {
      active: reg && reg.active ? reg.active.state : null,
      waiting: !!(reg && reg.waiting),
      caches: await caches.keys(),
      next: !!document.querySelector('meta[name="build"][content="next"]'),
    };
  }).catch((e) => ({ error: e.message }));  // the page may be reloading
}

async function untilOffline(page, want, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const now = await offline(page);
    if (want(now)) return now;
    if (Date.now() > end) throw new Error('offline copy still ' + JSON.stringify(now));
    await page.waitForTimeout(100);
  }
}

function lookForUpdate(page) {
  return page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()))
    .catch(() => {});  // an install that fails rejects it
}

// A start of the game up to the end of its loading screen (the later package is in).
async function start(page, url) {
  const game = new h.Game(page);
  await game.open(url);
  await game.until('MainProcessCode.main_state', '>=', 1500, 60);
  return game;
}

// A site of its own (a copy of the build), a data server and a browser; fn gets them.
async function withSite(fn) {
  const dir = h.copySite();
  const data = h.tempDir('sorvane-web-data-');
  const spki = await h.certificates(data);
  const server = await h.startDataServer(data);
  const site = await h.startSite(dir);
  const browser = await h.launch(spki);
  try {
    return await fn({ dir, site, url: `${site.url}?host=${server.host}`, browser });
  } finally {
    await browser.close();
    await site.stop();
    await server.stop();
  }
}

// The build's cache, complete: the worker has installed the build.
const installed = (build) => (o) => o.active === 'activated' && o.caches.includes('sorvane-' + build);

test('the offline copy', async (t) => {
  await t.test('a first visit downloads each file of the build once', () => withSite(async ({ dir, site, browser }) => {
    const build = h.buildManifest(dir);
    const page = await h.firstVisit(await browser.newContext(h.PHONE), site.url, build);
    const counts = h.countFiles(site.requests);
    assert.deepStrictEqual(Object.fromEntries(Object.entries(counts).sort()), h.eachFileOnce(build));
    await page.close();
  }));

  await t.test('an update caught halfway through its deploy', () => withSite(async ({ dir, url, browser }) => {
    const context = await browser.newContext(h.PHONE);
    const old = h.buildManifest(dir).build;
    let page = await context.newPage();
    await start(page, url);
    await untilOffline(page, installed(old));
    await page.close();

    // The next build (its code changed) copied over the live folder file by file, stopped before
    // its sorvane.js.
    const next = h.tempDir('sorvane-web-next-');
    h.newBuild(next, (stage) => fs.appendFileSync(path.join(stage, 'sorvane.js'), '\n// the next build\n'));
    const missing = h.built('sorvane.js', next);
    const copy = (filter) => fs.cpSync(next, dir, { recursive: true, filter: (src) => filter(path.relative(next, src)) });
    copy((f) => !f.startsWith(missing));

    // The game starts on the build it has, and keeps it: the new one cannot be installed.
    // (Chromium looks for a new worker of its own accord only a while into a start: the test
    // asks at once, as it would.)
    page = await context.newPage();
    let game = await start(page, url);
    await lookForUpdate(page);
    const end = Date.now() + 30000;
    while (!game.console.some((l) => l.includes('the new build could not be installed'))) {
      assert.ok(Date.now() < end, 'the half-deployed build was never tried:\n' + game.console.join('\n'));
      await game.wait(0.2);
    }
    // What the failed try fetched stays, under the new build's name, for the next try.
    let o = await offline(page);
    assert.deepStrictEqual([o.next, o.waiting, o.caches.includes('sorvane-' + old)], [false, false, true]);
    await game.shot('deploy-halfway');
    await page.close();

    // The deploy ends: a start finds the whole build, and the one after runs it.
    copy((f) => f === '' || f.startsWith(missing));
    const nextBuild = h.buildManifest(dir).build;
    for (let i = 0; i < 4 && !(o.next && o.caches.length === 1); ++i) {
      page = await context.newPage();
      game = await start(page, url);
      await lookForUpdate(page);
      o = await untilOffline(page, (s) => s.waiting || (s.next && s.active === 'activated'), 60);
      await page.close();
      await new Promise((r) => setTimeout(r, 500));  // the closed page lets the new build take over
    }
    assert.deepStrictEqual([o.next, o.caches], [true, ['sorvane-' + nextBuild]]);
  }));

  // A cached file damaged where it is stored (a disk, a browser crash mid-write).
  const DAMAGE = [
    { file: 'sorvane-rest.data', how: 'cut short' },
    { file: 'sorvane.data', how: 'corrupt' },
  ];
  for (const d of DAMAGE) {
    await t.test(`a cached ${d.file} ${d.how} is fetched again`, () => withSite(async ({ dir, url, browser }) => {
      const context = await browser.newContext(h.PHONE);
      const build = h.buildManifest(dir);
      const name = h.built(d.file, dir);
      let page = await context.newPage();
      await start(page, url);
      await untilOffline(page, installed(build.build));
      await page.evaluate(async ([cacheName, file, how]) => {
        const cache = await caches.open(cacheName);
        const hit = await cache.match(file);
        let bytes = new Uint8Array(await hit.arrayBuffer());
        if (how === 'cut short') bytes = bytes.subarray(0, bytes.length >> 1);
        else bytes = bytes.map((x, i) => (i % 97 === 0 ? x ^ 0x5a : x));
        await cache.put(file, new Response(bytes, { headers: hit.headers }));
      }, ['sorvane-' + build.build, name, d.how]);
      await page.close();

      page = await context.newPage();
      const game = await start(page, url);
      await game.shot('cache-' + d.file.replace(/\W/g, '-'));
      const repaired = await page.evaluate(async ([cacheName, file]) => {
        const hit = await (await caches.open(cacheName)).match(file);
        const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', await hit.arrayBuffer()));
        return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
      }, ['sorvane-' + build.build, name]);
      assert.strictEqual(repaired, build.files[name].sha256);
      await page.close();
    }));
  }
});
