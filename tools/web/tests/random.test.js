// The random-pick table (tests/random/table.h) as the browser build's compiler and library draw
// it: the same first picks as natively (tests/test_random.cpp), so a seed means one run anywhere.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const path = require('node:path');
const h = require('./harness');

test('the browser build draws the pinned random picks', () => {
  const check = process.env.SORVANE_RANDOM_CHECK || path.join(h.root, 'build/web/checks/sorvane_random_check.js');
  const run = spawnSync(process.execPath, [check], { encoding: 'utf8' });
  assert.strictEqual(run.status, 0, run.stdout + run.stderr);
  assert.match(run.stdout, /^random table: 0 mismatches$/m);
});
