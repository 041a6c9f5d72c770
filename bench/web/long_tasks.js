// The main thread's long tasks while the page starts: a Chromium trace of the game's first load
// (headless, as a phone, 4G, no cache) from navigation until it has left the loading screen, at
// each CPU throttle asked for. Prints one JSON row per throttle: every task over 50 ms, with the
// page time it began at and what took its time (the trace's own event names, longest first).
//   node bench/web/long_tasks.js RUNS [RATE...]     (rates default to 1 4)
// SORVANE_TRACE_DIR=DIR keeps each trace there, to open in DevTools' performance panel;
// SORVANE_TRACE_MORE=CAT,CAT adds trace categories (disabled-by-default-gpu.service, gpu.angle).
'use strict';
const h = require('../../tools/web/tests/harness');
const { FOUR_G } = require('./measure');

const runs = Math.max(1, Number(process.argv[2] || 1));
const rates = process.argv.slice(3).map(Number).filter((r) => r > 0);
const LONG_MS = 50;
const CATEGORIES = ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8', 'v8.execute',
  'blink', 'blink.user_timing', 'toplevel', 'gpu', 'loading', ...(process.env.SORVANE_TRACE_MORE || '').split(',').filter(Boolean)];
// Events inside a task worth naming (the rest are their parts or too small to matter).
const PARTS = new Set(['EvaluateScript', 'v8.compile', 'v8.compileModule', 'FunctionCall', 'v8.callFunction',
  'FireAnimationFrame', 'TimerFire', 'EventDispatch', 'ParseHTML', 'Layout', 'UpdateLayoutTree', 'Paint',
  'Commit', 'CompositeLayers', 'v8.wasm.streamFromResponseCallback', 'v8.wasm.compiledModule',
  'v8.wasm.lazyCompile', 'wasm.CompileLazy', 'V8.GCScavenger', 'MajorGC', 'MinorGC', 'GPUTask',
  'WebGLRenderingContext', 'HTMLCanvasElement::getContext', 'XHRLoad', 'ResourceReceivedData',
  'ResourceFinish', 'RunMicrotasks', 'v8.run', 'PrePaint', 'Decode Image', 'ImageDecodeTask',
  'FireIdleCallback', 'Layerize', 'UpdateLayer', 'v8.newInstance']);

async function tracedLoad(browser, url, rate) {
  const context = await browser.newContext(h.PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  try {
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    await cdp.send('Network.emulateNetworkConditions', FOUR_G);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    await browser.startTracing(page, { categories: CATEGORIES });
    await page.goto(url, { waitUntil: 'commit' });
    await page.waitForFunction(() => window.Module && Module.sorvane && Module.sorvaneFirstFrame > 0,
      null, { timeout: 60000, polling: 100 });
    await page.waitForFunction(() => Module.sorvane.field('MainProcessCode.main_state') >= 1500 ||
      Module.sorvane.field('MainProcessCode.change_state') >= 1500, null, { timeout: 60000, polling: 100 });
    const first = await page.evaluate(() => Module.sorvaneFirstFrame);
    const raw = (await browser.stopTracing()).toString();
    if (process.env.SORVANE_TRACE_DIR) {
      require('node:fs').writeFileSync(`${process.env.SORVANE_TRACE_DIR}/trace-${rate}x-${Date.now()}.json`, raw);
    }
    const events = JSON.parse(raw).traceEvents;
    return { first, events };
  } finally {
    await context.close();
  }
}

// The page's renderer main thread: the thread of the navigation's own marks.
function longTasks(events, first) {
  const nav = events.find((e) => e.name == 'navigationStart' && e.args && e.args.data &&
    e.args.data.documentLoaderURL && e.args.data.documentLoaderURL.startsWith('http'));
  const main = events.find((e) => e.name == 'thread_name' && e.args.name == 'CrRendererMain' &&
    (!nav || e.pid == nav.pid));
  if (!nav || !main) throw new Error('the trace has no page navigation');
  const t0 = nav.ts;
  const mine = events.filter((e) => e.pid == main.pid && e.tid == main.tid && e.ph == 'X' && e.dur != null);
  const tasks = mine.filter((e) => e.name == 'RunTask' || e.name == 'ThreadControllerImpl::RunTask')
    .sort((a, b) => a.ts - b.ts);
  // Nested tasks (a task run inside another) count as one: the outermost.
  const outer = [];
  for (const t of tasks) {
    const last = outer[outer.length - 1];
    if (last && t.ts < last.ts + last.dur) continue;
    outer.push(t);
  }
  return outer.filter((t) => t.dur / 1000 > LONG_MS).map((t) => {
    const inside = mine.filter((e) => e !== t && PARTS.has(e.name) && e.ts >= t.ts && e.ts + e.dur <= t.ts + t.dur);
    const by = new Map();
    for (const e of inside) {
      const name = e.name + (e.args && e.args.data && e.args.data.url ? ' ' + e.args.data.url.replace(/.*\//, '') : '');
      by.set(name, (by.get(name) || 0) + e.dur / 1000);
    }
    const parts = [...by.entries()].sort((a, b) => b[1] - a[1]).slice(0, 6)
      .map(([n, ms]) => `${n} ${ms.toFixed(0)}`);
    const at = (t.ts - t0) / 1000;
    return { at_ms: Math.round(at), ms: Math.round(t.dur / 1000), after_first_frame: at > first - 1, parts };
  });
}

async function main() {
  await h.withRig(async ({ server, site, browser }) => {
    const url = `${site.url}?host=${server.host}`;
    for (const rate of rates.length ? rates : [1, 4]) {
      for (let i = 0; i < runs; ++i) {
        const { first, events } = await tracedLoad(browser, url, rate);
        const tasks = longTasks(events, first);
        console.log(JSON.stringify({ rate, run: i + 1, first_frame_ms: Math.round(first),
          longest_ms: Math.max(0, ...tasks.map((t) => t.ms)), tasks }));
      }
    }
  });
}

main().catch((e) => {
  console.error('bench/web: ' + (e.stack || e));
  process.exit(1);
});
