// The page's two packages: the game starts on the first alone and stays on the loading screen
// until the later pictures are in, reads no file that is not there yet, offers a failed fetch
// again; and the static server sends the pre-compressed copies.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const h = require('./harness');

const SUB_SUCCESS = 2;

// A fetch of sorvane-rest.data held until release() (or failed by fail()).
async function holdRest(page) {
  let release, fail;
  const decided = new Promise((resolve) => {
    release = () => resolve('go');
    fail = () => resolve('fail');
  });
  await page.route(/sorvane-rest\.[0-9a-f]{16}\.data$/, async (route) => {
    if ((await decided) == 'go') await route.continue();
    else await route.abort('failed');
  });
  return { release, fail, again: () => page.unroute(/sorvane-rest\.[0-9a-f]{16}\.data$/) };
}

async function noMissingFiles(game) {
  for (const text of ['cannot be read', 'cannot read clip', 'not found under']) {
    assert.strictEqual(await game.logContains(text), false, `the log says "${text}"`);
  }
}

function get(url, encoding) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: { 'Accept-Encoding': encoding } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('the two packages', (t) => h.withRig(async ({ server, site, browser }) => {

  await t.test('the loading screen waits for the later pictures and reads none before', async () => {
    const page = await (await browser.newContext(h.PHONE)).newPage();
    const rest = await holdRest(page);
    const game = new h.Game(page);
    await game.open(`${site.url}?host=${server.host}`);
    await game.until('MainProcessCode.sub_state', '==', SUB_SUCCESS, 30);
    await game.wait(1.5);
    await game.expect('MainProcessCode.main_state', '==', 1000);
    await game.expect('MainProcessCode.change_state', '==', 0);
    assert.strictEqual(await page.evaluate(() => Module.sorvaneAssets.state), 'loading');
    await noMissingFiles(game);
    rest.release();
    await game.until('MainProcessCode.main_state', '==', 1500, 30);
    assert.strictEqual(await page.evaluate(() => FS.analyzePath('/assets/Art/Atlas/title.png').exists), true);
    await game.wait(0.5);
    await game.tap('INPUT_BUTTON_SKIP');
    await game.until('MainProcessCode.main_state', '==', 2000, 5);
    await game.wait(1);
    await noMissingFiles(game);
    await page.close();
  });

  await t.test('a failed fetch shows the network error popup and the retry fetches again', async () => {
    const page = await (await browser.newContext(h.PHONE)).newPage();
    const rest = await holdRest(page);
    const game = new h.Game(page);
    await game.open(`${site.url}?host=${server.host}`);
    rest.fail();
    await game.until('MainProcessCode.popup_network_error', '==', true, 30);
    await game.expect('MainProcessCode.main_state', '==', 1000);
    assert.strictEqual(await page.evaluate(() => Module.sorvaneAssets.state), 'failed');
    await rest.again();
    await game.wait(0.5);
    await game.tap('INPUT_BUTTON_CLOSE');  // the popup
    await game.until('MainProcessCode.popup_network_error', '==', false, 3);
    await game.wait(0.5);
    await game.tap('INPUT_BUTTON_CLOSE');  // the loading screen's retry
    await game.until('MainProcessCode.main_state', '==', 1500, 30);
    await noMissingFiles(game);
    await page.close();
  });

  await t.test('the server sends brotli or gzip copies to a browser that takes them', async () => {
    const wasm = h.built('sorvane.wasm');
    const cases = [
      { encoding: 'br, gzip', sent: 'br', file: wasm + '.br' },
      { encoding: 'gzip', sent: 'gzip', file: wasm + '.gz' },
      { encoding: 'identity', sent: undefined, file: wasm },
    ];
    for (const c of cases) {
      const r = await get(site.url + wasm, c.encoding);
      assert.strictEqual(r.headers['content-encoding'], c.sent, c.encoding);
      assert.strictEqual(r.headers['content-type'], 'application/wasm', c.encoding);
      assert.ok(r.body.equals(fs.readFileSync(path.join(h.site, c.file))), c.encoding);
    }
    const page = await get(site.url, 'br');
    assert.strictEqual(page.headers['content-encoding'], 'br');
    assert.strictEqual(page.headers['content-type'], 'text/html; charset=utf-8');
  });
}));
