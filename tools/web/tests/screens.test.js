// The browser's back (a phone's back gesture) on the page: it closes a popup, steps back from
// character select to the title, and only from the title leaves the page. And a still screen is
// not drawn again: the canvas keeps showing it.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

test('back and the still screen in the browser', async () => {
  const data = h.tempDir('sorvane-web-data-');
  const spki = await h.certificates(data);
  const server = await h.startDataServer(data);
  // The tutorial played first (its pointer moves on every frame), by the scenario beside the page.
  const dir = h.copySite();
  fs.copyFileSync(path.join(h.root, 'tests/scenarios_game/play_chara0.script'), path.join(dir, 'tutorial.script'));
  const site = await h.startSite(dir);
  const browser = await h.launch(spki);
  try {
    const page = await (await browser.newContext(h.PHONE)).newPage();
    await page.goto(`${site.url}?host=${server.host}&script=./tutorial.script`);
    await page.waitForFunction(() => window.Module && Module.sorvaneScript &&
      Module.sorvaneScript.status == 'passed' && Module.sorvaneStore.pushed > 0 && !Module.sorvaneStore.busy,
    null, { timeout: 120000 });
    await page.goto('about:blank');

    const game = new h.Game(page);
    await game.open(`${site.url}?host=${server.host}`);
    await game.until('MainProcessCode.main_state', '==', 1500, 30);
    await game.wait(0.5);
    await game.tap('INPUT_BUTTON_SKIP');
    await game.until('MainProcessCode.main_state', '==', 2000, 5);
    await game.wait(1.6);
    await game.tap('AdClose', { optional: true });
    await game.wait(1);
    await game.tap('INPUT_BUTTON_REVIEW_NO', { optional: true });
    // The page holds a history entry of its own since the first touch.
    assert.strictEqual(await page.evaluate(() => Module.sorvaneHistory.held), true);
    await game.tap('INPUT_BUTTON_START');
    await game.until('MainProcessCode.main_state', '==', 3000, 5);
    await game.wait(1.5);

    // Character select at rest: frames go on, none is drawn. The main thread's busy time is
    // saved with the figures (test-output/still.json).
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Performance.enable');
    const busy = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'TaskDuration').value;
    const before = await game.figures();
    const busyBefore = await busy(), wallBefore = Date.now();
    await game.wait(4);
    const after = await game.figures();
    const cpu = (await busy() - busyBefore) / ((Date.now() - wallBefore) / 1000);
    h.saveFigures('still', { screen: 'character select', frames: after.frames - before.frames,
      drawn: after.drawn - before.drawn, main_thread_busy_share: cpu });
    assert.ok(after.frames - before.frames > 30, JSON.stringify([before, after]));
    assert.strictEqual(after.drawn - before.drawn, 0, JSON.stringify([before, after]));

    // Back closes the patient's popup, and the page keeps its entry.
    await game.tap('INPUT_BUTTON_CELL_0');
    await game.until('MainProcessCode.popup_chara_select', '==', true, 3);
    await game.wait(0.7);
    await page.goBack();
    await game.until('MainProcessCode.popup_chara_select', '==', false, 3);
    await game.wait(1);
    await game.expect('MainProcessCode.main_state', '==', 3000);
    assert.strictEqual(await page.evaluate(() => Module.sorvaneHistory.held), true);

    // Back from character select is its back button: the title.
    await page.goBack();
    await game.until('MainProcessCode.main_state', '==', 2000, 5);
    await game.wait(2);
    assert.ok(page.url().startsWith(site.url));

    // On the title back leaves the page, as it would without the game.
    await page.goBack();
    await page.waitForURL('about:blank', { timeout: 5000 });
  } finally {
    await browser.close();
    await site.stop();
    await server.stop();
  }
});
