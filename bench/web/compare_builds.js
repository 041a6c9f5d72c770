// Two browser builds side by side (a build option measured, such as LTO): each build's frame work
// at 4x on the title, the character select and the play scene, the runs interleaved (A, B, A, B…)
// so that the machine's load falls on both alike, and each wasm's size as sent (brotli).
//   node bench/web/compare_builds.js RUNS SITE_A SITE_B
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const h = require('../../tools/web/tests/harness');
const { gameScreens, median } = require('./measure');

const runs = Math.max(1, Number(process.argv[2] || 3));
const sites = process.argv.slice(3, 5);
if (sites.length != 2) throw new Error('usage: compare_builds.js RUNS SITE_A SITE_B');

function wasmKb(dir) {
  const f = fs.readdirSync(dir).find((n) => /^sorvane\.([0-9a-f]+\.)?wasm$/.test(n));
  const raw = fs.readFileSync(path.join(dir, f));
  const br = zlib.brotliCompressSync(raw, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } });
  return { raw_kb: raw.length / 1000, br_kb: br.length / 1000 };
}

async function main() {
  const data = h.tempDir('sorvane-bench-ab-');
  const spki = await h.certificates(data);
  const server = await h.startDataServer(data);
  const served = [await h.startSite(sites[0]), await h.startSite(sites[1])];
  let browser;
  try {
    browser = await h.launch(spki);
    const got = [[], []];
    for (let i = 0; i < runs; ++i) {
      for (const b of [0, 1]) got[b].push(await gameScreens(browser, `${served[b].url}?host=${server.host}`));
    }
    ['A', 'B'].forEach((name, b) => {
      const row = { build: name, site: sites[b], ...wasmKb(sites[b]) };
      for (const key of ['title', 'select', 'play']) {
        row[key + '_ms'] = got[b].map((s) => s[key].median);
        row[key + '_median_ms'] = median(row[key + '_ms']);
      }
      console.log(JSON.stringify(row));
    });
  } finally {
    if (browser) await browser.close();
    for (const s of served) await s.stop();
    await server.stop();
  }
}

main().catch((e) => {
  console.error('bench/web: ' + (e.stack || e));
  process.exit(1);
});
