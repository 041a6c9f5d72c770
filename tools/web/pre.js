// Runs before the game starts (emitted ahead of emscripten's runtime): the page's query becomes the
// command line, and the data folder is mounted on IndexedDB with the previous save read back
// before main() runs.
//   ?host=HOST:PORT  the master-data host     ?seed=N  ?ads=fill|nofill
//   ?script=NAME     a runner script from the assets ("Scripts/demo.script"), or a same-origin URL
(function() {
  var q = new URLSearchParams(typeof location != 'undefined' ? location.search : '');
  var args = ['--assets', '/assets', '--data-dir', '/data'];
  var flags = {host: '--master-data-host', seed: '--seed', ads: '--ads'};
  Object.keys(flags).forEach(function(k) {
    if (q.get(k)) args.push(flags[k], q.get(k));
  });
  // A script is an asset's name, or a same-origin URL ("/x.script", "./x.script", "http://...")
  // fetched before main() runs; another origin's is refused.
  var script = q.get('script'), url = null;
  if (script && /^(\.{0,2}\/|[a-z]+:)/i.test(script)) {
    url = new URL(script, location.href);
    args.push('--script', url.origin == location.origin ? '/run.script' : '/refused.script');
  } else if (script) {
    args.push('--script', '/assets/' + script.replace(/^\/+/, ''));
  }
  Module['arguments'] = (Module['arguments'] || []).concat(args);
  if (url && url.origin == location.origin) {
    Module['preRun'] = [].concat(Module['preRun'] || [], function() {
      addRunDependency('sorvane-script');
      fetch(url, {cache: 'no-store'}).then(function(r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.text();
      }).then(function(text) {
        FS.writeFile('/run.script', text);
      }, function(err) {
        refuse('the script cannot be fetched (' + err.message + ')');
      }).then(function() { removeRunDependency('sorvane-script'); });
    });
  } else if (url) {
    refuse('the script is not on this page\'s origin');
  }
  // Reported as the runner reports a failure (the game then does not start).
  function refuse(reason) {
    console.warn('script: ' + url + ': ' + reason);
    Module.sorvaneScript = {status: 'failed', line: 0, reason: reason};
  }

  Module['preRun'] = [].concat(Module['preRun'] || [], function() {
    // Pushes are counted so that a page (or a test) can tell when a save has reached IndexedDB.
    var store = Module.sorvaneStore = {
      mounted: false, busy: false, again: false, asked: 0, pushed: 0, errors: 0
    };
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('sorvane-store');
    FS.syncfs(true, function(err) {
      if (err) console.warn('store: IndexedDB is not available (' + err + '); saves last this visit only');
      else store.mounted = true;
      removeRunDependency('sorvane-store');
    });
  });

  // The files past the loading screen's, one file and its index (tools/web/pack_assets.py),
  // fetched once the first package is in, while the loading screen shows. The game leaves that
  // screen only when state is 'ready'; after 'failed' it calls fetch() again.
  var assets = Module.sorvaneAssets = {state: 'loading', fetch: fetchAssets};
  function fetchAssets() {
    assets.state = 'loading';
    Promise.all(['sorvane-rest.json', 'sorvane-rest.data'].map(function(name) {
      return fetch(name).then(function(r) {
        if (!r.ok) throw new Error(name + ': HTTP ' + r.status);
        return name.endsWith('.json') ? r.json() : r.arrayBuffer();
      });
    })).then(function(got) {
      var index = got[0], data = new Uint8Array(got[1]);
      if (data.length != index.bytes) throw new Error('sorvane-rest.data is cut short');
      index.files.forEach(function(f) {
        FS.mkdirTree(f.path.slice(0, f.path.lastIndexOf('/')));
        FS.writeFile(f.path, data.subarray(f.start, f.end));
      });
      assets.state = 'ready';
    }).catch(function(e) {
      console.warn('assets: ' + e.message);
      assets.state = 'failed';
    });
  }
  var initialized = Module['onRuntimeInitialized'];
  Module['onRuntimeInitialized'] = function() {
    if (initialized) initialized();
    fetchAssets();
  };
})();
