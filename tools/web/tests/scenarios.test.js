// The game's scenario scripts (tests/scenarios_game) run in the browser, served beside the page
// and given as ?script=URL, with the same results as headless: the page reports each one's
// outcome, or the line and the reason it failed, through Module.sorvane.result().
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const h = require('./harness');

// As tests/CMakeLists.txt (and bench/run, for all_five) runs them headless: with a data server
// of their own or none, the ad stand-ins' fill, each on a fresh save.
const SCENARIOS = {
  'boot.script': { server: false },
  'ads.script': { server: false, ads: 'nofill' },
  'new_player.script': { server: true },
  'play_chara0.script': { server: true },
  'play_chara4.script': { server: true },
  'all_five.script': { server: true },
};

const scripts = path.join(h.root, 'tests/scenarios_game');

async function runScenario(browser, site, host, script, how, setup = async () => {}) {
  const context = await browser.newContext(h.PHONE);
  try {
    const page = await context.newPage();
    await setup(page);
    const game = new h.Game(page);
    const q = new URLSearchParams({ script });
    q.set('host', how.server ? host : '127.0.0.1:' + (await h.closedPort()));
    if (how.ads) q.set('ads', how.ads);
    const started = Date.now();
    await page.goto(`${site.url}?${q}`);
    await page.waitForFunction(() => window.Module && Module.sorvaneScript &&
      Module.sorvaneScript.status != 'running', null, { timeout: 300000, polling: 200 });
    const result = await page.evaluate(() => Module.sorvaneScript);
    return { ...result, seconds: (Date.now() - started) / 1000, console: game.console.slice(-10) };
  } finally {
    await context.close();
  }
}

test('the game scenarios in the browser', async (t) => {
  // Every scenario of the folder is in the table, so a new one is not left out unnoticed.
  const found = fs.readdirSync(scripts).filter((f) => f.endsWith('.script')).sort();
  assert.deepStrictEqual(found, Object.keys(SCENARIOS).sort());

  const dir = h.copySite();
  fs.mkdirSync(path.join(dir, 'scenarios'));
  for (const f of found) fs.copyFileSync(path.join(scripts, f), path.join(dir, 'scenarios', f));
  const data = h.tempDir('sorvane-web-data-');
  const spki = await h.certificates(data);
  const server = await h.startDataServer(data);
  const site = await h.startSite(dir);
  const browser = await h.launch(spki);
  const times = {};
  try {
    for (const [name, how] of Object.entries(SCENARIOS)) {
      await t.test(name, async () => {
        const r = await runScenario(browser, site, server.host, '/scenarios/' + name, how);
        times[name] = r.seconds;
        assert.strictEqual(r.status, 'passed',
          `${name} line ${r.line}: ${r.reason}\n${r.console.join('\n')}`);
      });
    }

    await t.test('a failing line is reported with its number and reason', async () => {
      fs.writeFileSync(path.join(dir, 'scenarios', 'fails.script'),
        'frames 2\nexpect MainProcessCode.main_state == 4242\n');
      const r = await runScenario(browser, site, server.host, './scenarios/fails.script', { server: true });
      assert.strictEqual(r.status, 'failed');
      assert.strictEqual(r.line, 2);
      assert.match(r.reason, /MainProcessCode\.main_state is 1000, expected == 4242/);
    });

    await t.test('a script that is missing, too large or of another origin is not run', async () => {
      const other = site.url.replace('127.0.0.1', 'localhost') + 'scenarios/boot.script';
      fs.writeFileSync(path.join(dir, 'scenarios', 'large.script'), 'frames 1\n'.repeat((1 << 20) / 9 + 1));
      // A same-origin address that sends the browser to another origin over https (which the
      // page's Content-Security-Policy lets it fetch from), one that lets any page read its
      // answers: the data server.
      const away = `https://${server.host}/hx-json-bucket/app_master/sorvane.json`;
      const redirect = (page) =>
        page.route('**/scenarios/moved.script', (r) => r.fulfill({ status: 302, headers: { Location: away } }));
      const cases = [
        ['/scenarios/none.script', 'the script cannot be fetched (HTTP 404)'],
        ['Scripts/none.script', 'the script is not among the assets'],
        [other, 'the script is not on this page\'s origin'],
        ['/scenarios/moved.script', `the script is not on this page's origin (redirected to https://${server.host})`, redirect],
        ['/scenarios/large.script', 'the script is larger than 1 MiB'],
      ];
      for (const [script, reason, setup] of cases) {
        const r = await runScenario(browser, site, server.host, script, { server: true }, setup);
        assert.deepStrictEqual([r.status, r.line, r.reason], ['failed', 0, reason], script);
      }
    });
  } finally {
    h.saveFigures('scenarios', times);
    await browser.close();
    await site.stop();
    await server.stop();
  }
});
