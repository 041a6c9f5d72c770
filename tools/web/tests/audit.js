// Lighthouse 12 (npm) on Debian's chromium, as Lighthouse's own phone: its mobile defaults (a
// mid-range phone's screen, 4x CPU slowdown, its slow-4G network, simulated). Shared by the
// test and bench/web/measure.js.
'use strict';
const { pathToFileURL } = require('node:url');
const h = require('./harness');

// The report (lhr) of url, for the given categories; spki: the data server's key, trusted.
async function audit(url, spki, categories) {
  const lighthouse = (await import(pathToFileURL(require.resolve('lighthouse')).href)).default;
  const launcher = require('chrome-launcher');
  const chrome = await launcher.launch({
    chromePath: h.chromiumPath(),
    chromeFlags: ['--headless=new', '--no-sandbox', '--ignore-certificate-errors-spki-list=' + spki.join(',')],
  });
  try {
    const run = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error', onlyCategories: categories });
    return run.lhr;
  } finally {
    await chrome.kill();
  }
}

// The audits of a category that did not pass, as "id: title" lines.
function failing(lhr, category) {
  return lhr.categories[category].auditRefs
    .map((r) => lhr.audits[r.id])
    .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode != 'informative' &&
      a.scoreDisplayMode != 'manual' && a.scoreDisplayMode != 'notApplicable')
    .map((a) => `${a.id}: ${a.title}`);
}

module.exports = { audit, failing };
