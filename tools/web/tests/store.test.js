// The save in IndexedDB: the sound switch survives a reload, a reload at any moment after a
// change finds a whole save (the old one or the new one), never a broken one, and a save the
// browser cannot take is told to the player and goes through once the storage is back.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');

// The title screen of a page that has loaded its data; the opening is skipped on a first visit.
async function toTitle(game) {
  await game.until('MainProcessCode.main_state', '>=', 1500, 30);
  if ((await game.field('MainProcessCode.main_state')) === 1500) {
    await game.wait(0.5);
    await game.tap('INPUT_BUTTON_SKIP');
  }
  await game.until('MainProcessCode.main_state', '==', 2000, 5);
  await game.wait(1.6);
  await game.tap('AdClose', { optional: true });
  await game.tap('INPUT_BUTTON_REVIEW_NO', { optional: true });
  await game.wait(1);
}

const SWITCH = 'prefabIntroBase/anim/base/top/anim/base/INPUT_BUTTON_SOUND_';

test('the save in IndexedDB', async (t) => {
  const data = h.tempDir('sorvane-web-data-');
  const spki = await h.certificates(data);
  const server = await h.startDataServer(data);
  const site = await h.startSite();
  let browser;
  try {
    browser = await h.launch(spki);
    const url = `${site.url}?host=${server.host}`;

    await t.test('the sound switch survives a reload', async () => {
      const page = await (await browser.newContext(h.PHONE)).newPage();
      const game = new h.Game(page);
      await game.open(url);
      await toTitle(game);
      await game.expect('MainProcessCode.data_volume', '==', 1);
      assert.strictEqual(await game.active(SWITCH + 'ON'), 1);
      const pushed = await page.evaluate(() => Module.sorvaneStore.pushed);
      await game.tap('INPUT_BUTTON_SOUND_ON');
      await game.until('MainProcessCode.data_volume', '==', 0, 2);
      // The frame's commit reaches IndexedDB a moment later.
      await page.waitForFunction((n) => Module.sorvaneStore.pushed > n && !Module.sorvaneStore.busy,
        pushed, { timeout: 5000 });

      await page.reload();
      await page.waitForFunction(() => window.Module && Module.sorvane && Module.sorvaneFirstFrame > 0);
      await game.expect('MainProcessCode.data_launch_count', '==', 2);
      await game.expect('MainProcessCode.data_volume', '==', 0);
      await toTitle(game);
      assert.strictEqual(await game.active(SWITCH + 'OFF'), 1);
      assert.strictEqual(await game.active(SWITCH + 'ON'), 0);
    });

    await t.test('a reload right after a change finds a whole save', async () => {
      const page = await (await browser.newContext(h.PHONE)).newPage();
      const game = new h.Game(page);
      await game.open(url);
      await toTitle(game);
      // Switch and reload without waiting: the push may be under way when the page goes.
      for (let i = 0; i < 2; i++) {
        const before = await game.field('MainProcessCode.data_volume');
        await game.tap(before === 1 ? 'INPUT_BUTTON_SOUND_ON' : 'INPUT_BUTTON_SOUND_OFF');
        await page.reload();
        await page.waitForFunction(() => window.Module && Module.sorvane && Module.sorvaneFirstFrame > 0);
        const after = await game.field('MainProcessCode.data_volume');
        assert.ok(after === 0 || after === 1, `data_volume ${after}`);
        assert.strictEqual(await game.logContains('is unreadable'), false);
        assert.strictEqual(await game.field('MainProcessCode.data_launch_count'), i + 2);
        await toTitle(game);
      }
    });

    await t.test('the site\'s data cleared mid-play', async () => {
      const page = await (await browser.newContext(h.PHONE)).newPage();
      const game = new h.Game(page);
      await game.open(url);
      await toTitle(game);
      // The first tap asked the browser to keep the storage (headless Chromium says no).
      await page.waitForFunction(() => Module.sorvaneStore.persisted !== undefined, null, { timeout: 5000 });
      assert.ok(await game.logContains('store: persistent storage'));

      // Cleared, and then out of reach for a while (as a browser short of space, or one whose
      // storage was switched off, refuses to open it): every save fails until it is back.
      const cdp = await page.context().newCDPSession(page);
      const origin = new URL(site.url).origin;
      await page.evaluate(() => {
        const open = indexedDB.open.bind(indexedDB);
        window.storageAway = true;
        indexedDB.open = (...args) => {
          if (window.storageAway) throw new DOMException('the storage is away', 'UnknownError');
          return open(...args);
        };
      });
      await cdp.send('Storage.clearDataForOrigin', { origin, storageTypes: 'all' });
      await game.wait(0.5);
      await game.tap('INPUT_BUTTON_SOUND_ON');
      await game.until('MainProcessCode.data_volume', '==', 0, 5);
      await game.until('Engine.notice', '==', 'The game cannot save right now.', 15);
      await game.shot('store-cleared');
      const errors = await page.evaluate(() => Module.sorvaneStore.errors);
      assert.ok(errors >= 3, `${errors} failed pushes`);

      // The storage is back: the next try saves what was played meanwhile and the notice goes.
      await page.evaluate(() => { window.storageAway = false; });
      await game.until('Engine.notice', '==', '', 15);
      await page.waitForFunction(() => !Module.sorvaneStore.busy, null, { timeout: 5000 });
      await page.reload();
      await page.waitForFunction(() => window.Module && Module.sorvane && Module.sorvaneFirstFrame > 0);
      await game.expect('MainProcessCode.data_volume', '==', 0);
      await game.expect('MainProcessCode.data_launch_count', '==', 2);
    });
  } finally {
    if (browser) await browser.close();
    await site.stop();
    await server.stop();
  }
});
