// A new player on a phone: a fresh page, taps only, from the loading screen to the play scene.
// Also what a phone needs of the page: a canvas as sharp as the screen, sound that starts with
// the first touch. The figures (first frame, frame times) go to test-output/figures.json.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');

test('the page on a phone and on a desktop', async (t) => {
  const data = h.tempDir('sorvane-web-data-');
  const spki = await h.certificates(data);
  const server = await h.startDataServer(data);
  const site = await h.startSite();
  let browser;
  try {
    browser = await h.launch(spki);

    await t.test('a desktop window shows the 9:16 game in the middle', async () => {
      const page = await (await browser.newContext({ viewport: { width: 1280, height: 800 } })).newPage();
      const game = new h.Game(page);
      await game.open(`${site.url}?host=${server.host}`);
      const r = await page.evaluate(() => {
        const b = Module.canvas.getBoundingClientRect();
        return [b.left, b.top, b.width, b.height];
      });
      assert.deepStrictEqual(r, [415, 0, 450, 800]);
      await page.close();
    });

    await t.test('a fresh page on a phone plays to the play scene by taps', async () => {
      await playToPlayScene(browser, `${site.url}?host=${server.host}`);
    });
  } finally {
    if (browser) await browser.close();
    await site.stop();
    await server.stop();
  }
});

async function playToPlayScene(browser, url) {
  const page = await (await browser.newContext(h.PHONE)).newPage();
  const game = new h.Game(page);
  await game.open(url);
  const firstFrame = await page.evaluate(() => Module.sorvaneFirstFrame);

  // The canvas fills the upright phone and has the screen's own pixels.
  const canvas = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return { w: r.width, h: r.height, pw: Module.canvas.width, ph: Module.canvas.height, dpr: devicePixelRatio };
  });
  assert.deepStrictEqual([canvas.w, canvas.h], [393, 852]);
  assert.deepStrictEqual([canvas.pw, canvas.ph], [Math.floor(393 * 3), Math.floor(852 * 3)]);

  await game.expect('MainProcessCode.main_state', '==', 1000);
  await game.expect('MainProcessCode.data_launch_count', '==', 1);
  // No AudioContext before the player's first gesture: a phone starts sound only from one.
  const audioBefore = await page.evaluate(() => typeof AL != 'undefined' && !!AL.currentCtx);

  await game.until('MainProcessCode.main_state', '==', 1500, 30);
  await game.expect('MainProcessCode.popup_network_error', '==', false);
  await game.wait(0.5);
  await game.tap('INPUT_BUTTON_SKIP');
  await game.until('MainProcessCode.main_state', '==', 2000, 5);
  // The first tap made it, and the menu music, started unheard before it, now plays.
  assert.strictEqual(audioBefore, false);
  assert.strictEqual(await page.evaluate(() => AL.currentCtx.audioCtx.state), 'running');
  assert.ok(await game.logContains('audio: OpenAL on Web Audio, opened at the first touch'));
  await game.expect('SoundCode.bgm_index', '==', 0);
  await game.wait(0.2);
  const playing = await page.evaluate(() =>
    Object.values(AL.currentCtx.sources).filter((s) => s && s.state == 0x1012 /* AL_PLAYING */).length);
  assert.ok(playing >= 1, 'the menu music plays');

  await game.wait(1.6);
  await game.tap('AdClose', { optional: true });
  await game.wait(1);
  await game.tap('INPUT_BUTTON_REVIEW_NO', { optional: true });
  await game.shot('title');
  await game.tap('INPUT_BUTTON_START');
  await game.until('MainProcessCode.main_state', '==', 3000, 5);

  await game.wait(1);
  await game.tap('INPUT_BUTTON_CELL_0');
  await game.until('MainProcessCode.popup_chara_select', '==', true, 3);
  await game.expect('MainProcessCode.current_stage', '==', 0);
  await game.wait(0.5);
  await game.tap('INPUT_BUTTON_OK');
  await game.until('MainProcessCode.main_state', '==', 4000, 5);
  await game.until('MainProcessCode.popup_chara_info', '==', true, 3);
  await game.wait(0.5);
  await game.tap('INPUT_BUTTON_OK');
  await game.until('MainProcessCode.main_state', '==', 5000, 5);
  await game.expect('MainProcessCode.current_stage', '==', 0);
  await game.expect('MainProcessCode.current_step', '==', 0);
  assert.strictEqual(await game.active('prefabPlayBase'), 1);
  // The same fields as the headless runner's dump.
  const dump = await page.evaluate(() => Module.sorvane.dump());
  assert.strictEqual(dump['MainProcessCode.main_state'], 5000);
  assert.ok('Engine.frame' in dump && 'PlayCode.page' in dump);

  // Frame times of the play scene alone.
  await page.evaluate(() => Module.sorvane.resetFigures());
  await game.wait(4);
  const play = await game.figures();
  await game.shot('play');
  h.saveFigures('figures', {
    first_frame_ms: firstFrame,
    play_frame_work_median_ms: play.work_median_ms,
    play_frame_work_p99_ms: play.work_p99_ms,
    play_frame_interval_median_ms: play.interval_median_ms,
    canvas_pixels: [canvas.pw, canvas.ph],
  });
  assert.ok(play.frames > 0);
}
