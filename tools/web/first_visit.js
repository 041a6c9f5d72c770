#!/usr/bin/env node
// A player's first visit to a deployed browser build in headless Chromium (tools/test_nginx.sh):
// opens URL, waits until the later package is in and the service worker has installed the build,
// and prints the build's id. The server's own log then says what went over the wire.
//   NODE_PATH=build/web-node/node_modules node tools/web/first_visit.js URL SPKI MANIFEST
'use strict';
const fs = require('node:fs');
const h = require('./tests/harness');

async function main() {
  const [url, spki, manifestFile] = process.argv.slice(2);
  if (!manifestFile) throw new Error('usage: first_visit.js URL SPKI MANIFEST');
  const manifest = JSON.parse(fs.readFileSync(manifestFile, 'utf8'));
  const browser = await h.launch([spki]);
  try {
    await h.firstVisit(await browser.newContext(h.PHONE), url, manifest);
    console.log(manifest.build);
  } finally {
    await browser.close();
  }
}

main().catch((e) => {
  console.error('first_visit: ' + e.message);
  process.exit(1);
});
