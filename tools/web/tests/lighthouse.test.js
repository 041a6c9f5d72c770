// Lighthouse on the page, as a phone: accessibility at least 95 and best practices 100; the
// performance score is kept with the figures (bench/run measures it against its goal).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');
const { audit, failing } = require('./audit');

test('Lighthouse', () => h.withRig(async ({ spki, server, site }) => {
  const lhr = await audit(`${site.url}?host=${server.host}`, spki,
    ['accessibility', 'best-practices', 'performance']);
  const score = (c) => Math.round(lhr.categories[c].score * 100);
  h.saveFigures('lighthouse', {
    accessibility: score('accessibility'), best_practices: score('best-practices'), performance: score('performance'),
    total_blocking_time_ms: lhr.audits['total-blocking-time'].numericValue,
    first_contentful_paint_ms: lhr.audits['first-contentful-paint'].numericValue,
    speed_index_ms: lhr.audits['speed-index'].numericValue,
  });
  assert.ok(score('accessibility') >= 95,
    `accessibility ${score('accessibility')}:\n${failing(lhr, 'accessibility').join('\n')}`);
  assert.strictEqual(score('best-practices'), 100, failing(lhr, 'best-practices').join('\n'));
}));
