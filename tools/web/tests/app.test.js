// The page as an installed app: Chromium finds nothing missing to install it, a second start with
// the network cut runs from the offline copy up to the loading screen's network error, Retry goes
// on once the network is back, and a new build replaces the cached one.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');

const { offline, untilOffline } = h;

// Until the workers see no page of the site: a closed page lingers a little. A worker that is
// stopped does not answer; every running one sees the same pages.
async function untilClosed(context) {
  const ask = (w) => Promise.race([
    w.evaluate(() => self.clients.matchAll({ type: 'window', includeUncontrolled: true })
      .then((c) => c.length)).catch(() => null),
    new Promise((r) => setTimeout(() => r(null), 500)),
  ]);
  for (let i = 0; i < 100; ++i) {
    const counts = (await Promise.all(context.serviceWorkers().map(ask))).filter((n) => n !== null);
    if (counts.length > 0 && counts.every((n) => n === 0)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('a closed page of the site is still open');
}

function buildOf(dir) {
  return h.buildManifest(dir).build;
}

test('installable and offline', async () => {
  const data = h.tempDir('sorvane-web-data-');
  const spki = await h.certificates(data);
  const dir = h.copySite();
  let server = await h.startDataServer(data);
  let site = await h.startSite(dir);
  const port = new URL(site.url).port;
  const url = `${site.url}?host=${server.host}`;
  const context = await h.launchProfile(spki);
  try {
    const first = buildOf(dir);

    // The first start: the game, and then its offline copy.
    let page = await context.newPage();
    let game = new h.Game(page);
    await game.open(url);
    await untilOffline(page, (o) => o.active === 'activated' && o.caches.includes('sorvane-' + first));
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, []);
    const manifest = await (await page.request.get(site.url + 'manifest.webmanifest')).json();
    assert.strictEqual(manifest.short_name, 'Sorvane');
    assert.ok(manifest.icons.some((i) => i.purpose === 'maskable' && i.sizes === '512x512'));
    await game.until('MainProcessCode.main_state', '>=', 1500, 30);
    await page.close();

    // The second start with the network cut: neither the page's server nor the data server.
    await site.stop();
    await server.stop();
    page = await context.newPage();
    game = new h.Game(page);
    await game.open(url);
    assert.ok((await offline(page)).controlled);
    await game.until('MainProcessCode.popup_network_error', '==', true, 30);
    await game.expect('MainProcessCode.main_state', '==', 1000);
    await game.shot('offline');

    // The network comes back: Retry goes on past the loading screen.
    server = await h.startDataServer(data, ['--port', new URL('https://' + server.host).port]);
    site = await h.startSite(dir, port);
    await game.wait(0.5);
    await game.tap('INPUT_BUTTON_CLOSE');
    await game.until('MainProcessCode.popup_network_error', '==', false, 3);
    await game.wait(0.5);
    await game.tap('INPUT_BUTTON_CLOSE');
    await game.until('MainProcessCode.main_state', '>=', 1500, 30);
    await page.close();

    // A new build: the start that finds it fetches it beside the running one, and the next start
    // runs it, with the old copy gone.
    h.newBuild(dir);
    const next = buildOf(dir);
    assert.notStrictEqual(next, first);
    page = await context.newPage();
    game = new h.Game(page);
    await game.open(url);
    // Chromium looks for a new worker about a minute into a start; a slow machine then takes a
    // while to fetch the whole build.
    await untilOffline(page, (o) => o.waiting && o.caches.includes('sorvane-' + next), 240);
    await page.close();
    await untilClosed(context);
    // Where the closed page still held the old build as the next one started, that start takes
    // the new build only when it ends (it may still fetch files of its own), so one more start.
    let o;
    for (let start = 0; start < 2 && !(o && o.next); ++start) {
      if (start > 0) {
        await page.close();
        await untilClosed(context);
      }
      page = await context.newPage();
      game = new h.Game(page);
      // The first navigation after the old build's last page closed can wait in headless Chromium
      // for the new worker to take over, past 30 s (about as long as Chromium keeps an idle worker).
      await game.open(url, 120);
      o = await untilOffline(page, (s) => s.next && s.active === 'activated' && s.caches.length === 1, 60)
        .catch(() => null);
    }
    assert.ok(o, 'the new build does not run after two starts');
    assert.deepStrictEqual(o.caches, ['sorvane-' + next]);
    await page.waitForFunction(() => window.Module && Module.sorvaneFirstFrame > 0, null, { timeout: 60000 });
    await page.close();
  } finally {
    await context.close();
    await site.stop();
    await server.stop();
  }
});
