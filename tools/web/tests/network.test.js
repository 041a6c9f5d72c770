// The browser's transfers: the network error popup when the data server is down (and the retry
// once it is up), and the download cap, which the browser must keep as libcurl does.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

const MASTER = '/hx-json-bucket/app_master/sorvane.json';

test('the network in the browser', async (t) => {
  const data = h.tempDir('sorvane-web-data-');
  const spki = await h.certificates(data);
  const site = await h.startSite();
  let browser;
  try {
    browser = await h.launch(spki);

    await t.test('the network error popup when the data server is down, and the retry', async () => {
      const port = await h.closedPort();
      const page = await (await browser.newContext(h.PHONE)).newPage();
      const game = new h.Game(page);
      await game.open(`${site.url}?host=127.0.0.1:${port}`);
      await game.until('MainProcessCode.popup_network_error', '==', true, 30);
      await game.expect('MainProcessCode.main_state', '==', 1000);
      assert.strictEqual(await game.active('prefabPopupNetworkErrorBase'), 1);
      assert.ok(await game.logContains(`http: GET ${MASTER} failed: network error`));

      // Close the popup; the loading screen's Retry then downloads from the server, now up.
      await game.wait(0.5);
      await game.tap('INPUT_BUTTON_CLOSE');
      await game.until('MainProcessCode.popup_network_error', '==', false, 3);
      const server = await h.startDataServer(data, ['--port', String(port)]);
      try {
        await game.wait(0.5);
        await game.tap('INPUT_BUTTON_CLOSE');
        await game.until('MainProcessCode.main_state', '==', 1500, 30);
        assert.ok(await game.logContains(`http: GET ${MASTER} 200`));
      } finally {
        await server.stop();
      }
    });

    await t.test('a master-data document over the 4 MiB cap is refused', async () => {
      const big = path.join(data, 'big.json');
      fs.writeFileSync(big, '{"pad":"' + 'x'.repeat(5 << 20) + '"}');
      const server = await h.startDataServer(data, ['--master-data', big]);
      try {
        const page = await (await browser.newContext(h.PHONE)).newPage();
        const game = new h.Game(page);
        await game.open(`${site.url}?host=${server.host}`);
        await game.until('MainProcessCode.popup_network_error', '==', true, 30);
        assert.ok(await game.logContains(`${MASTER} failed: body too large`));
      } finally {
        await server.stop();
      }
    });
  } finally {
    if (browser) await browser.close();
    await site.stop();
  }
});
