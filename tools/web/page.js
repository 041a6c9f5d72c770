// The page's own script, run before the game's (sorvane.js): the hooks emscripten calls, the names
// of the build's files, and the offline copy (the service worker, sw.js).
'use strict';
var statusEl = document.getElementById('status');
// The build's files by their plain names ("sorvane.wasm") as this page's build named them
// (tools/web/seal_site.py writes the map into the page).
var sorvaneFiles = (function() {
  var el = document.getElementById('sorvane-files');
  try {
    return el ? JSON.parse(el.textContent) : {};
  } catch (e) {
    return {};
  }
})();
// An install of a new build that failed (a file missing or not matching its build) is tried
// again this much later; the build in use stays meanwhile.
var WORKER_RETRY_MS = 30000;

var Module = {
  canvas: document.getElementById('canvas'),
  print: function(text) { console.log(text); },
  printErr: function(text) { console.warn(text); },
  locateFile: function(path, prefix) { return prefix + (sorvaneFiles[path] || path); },
  sorvaneFile: function(name) { return sorvaneFiles[name] || name; },
  setStatus: function(text) {
    if (statusEl.className != 'failed') statusEl.textContent = text ? text.replace(/\.\.\./, '…') : '';
  },
  onFirstFrame: function() {
    statusEl.textContent = '';
    // The offline copy is fetched once the game shows, not in the way of its first frame.
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').then(watchWorker, function(e) {
        console.warn('offline copy: ' + e);
      });
    }
  },
  onAbort: function(what) {
    statusEl.className = 'failed';
    statusEl.textContent = 'Sorvane stopped: ' + what;
  },
};

// A new build that an earlier start fetched takes over now, before this one gets far.
if ('serviceWorker' in navigator) navigator.serviceWorker.getRegistration().then(function(reg) {
  if (!reg || !reg.waiting || !navigator.serviceWorker.controller) return;
  navigator.serviceWorker.addEventListener('controllerchange', function() { location.reload(); });
  reg.waiting.postMessage('take-over');
});

// Looks for a new build at every start (a first one is being installed by register itself), and
// tries an install that failed again later.
function watchWorker(reg) {
  var followed = null;
  function follow(worker) {
    if (!worker || worker === followed) return;
    followed = worker;
    worker.addEventListener('statechange', function() {
      if (worker.state != 'redundant') return;
      console.warn('offline copy: the new build could not be installed; trying again in ' +
                   WORKER_RETRY_MS / 1000 + ' s');
      setTimeout(function() { reg.update().catch(function() {}); }, WORKER_RETRY_MS);
    });
  }
  follow(reg.installing);
  reg.addEventListener('updatefound', function() { follow(reg.installing); });
  if (reg.active) reg.update().catch(function(e) { console.warn('offline copy: ' + e); });
}

// The canvas's WebGL context is made in a task of its own while the game's files download, not
// in the game's start (sorvane.js takes it: GL_PREINITIALIZED_CONTEXT). The game draws in 2D: no
// alpha, depth, stencil or antialiasing, as it asks for itself when there is none
// (engine/platform/web/web_window.cpp).
setTimeout(function() {
  var gl = Module.canvas.getContext('webgl', {alpha: false, depth: false, stencil: false, antialias: false});
  if (gl) Module.preinitializedWebGLContext = gl;
}, 0);

Module.canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
Module.canvas.addEventListener('webglcontextlost', function(e) { e.preventDefault(); }, false);
if (typeof WebAssembly != 'object') Module.onAbort('this browser has no WebAssembly');
