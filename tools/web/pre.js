// Runs before the game starts (emitted ahead of emscripten's runtime): the page's query becomes the
// command line, and the data folder is mounted on IndexedDB with the previous save read back
// before main() runs.
//   ?host=HOST:PORT  the master-data host     ?seed=N  ?ads=fill|nofill  ?verbose (every log line)
//   ?scene=NAME  ?assets=DIR (a folder of the page's file system; tests add their own packages)
//   ?script=NAME     a runner script from the assets ("Scripts/demo.script"), or a same-origin URL
(function() {
  var q = new URLSearchParams(typeof location != 'undefined' ? location.search : '');
  var args = ['--assets', '/assets', '--data-dir', '/data'];
  var flags = {host: '--master-data-host', seed: '--seed', ads: '--ads', scene: '--scene', assets: '--assets'};
  Object.keys(flags).forEach(function(k) {
    if (q.get(k)) args.push(flags[k], q.get(k));
  });
  if (q.has('verbose')) args.push('--verbose');
  // A script is an asset's name, or a same-origin URL ("/x.script", "./x.script", "http://...")
  // fetched before main() runs; another origin's is refused, and so is a response that ends on
  // another origin after redirects. The runner reads no larger a script natively either.
  var SCRIPT_MAX_BYTES = 1 << 20;
  var script = q.get('script'), url = null, asset = null;
  if (script && /^(\.{0,2}\/|[a-z]+:)/i.test(script)) {
    url = new URL(script, location.href);
    args.push('--script', url.origin == location.origin ? '/run.script' : '/refused.script');
  } else if (script) {
    asset = '/assets/' + script.replace(/^\/+/, '');
    args.push('--script', asset);
  }
  Module['arguments'] = (Module['arguments'] || []).concat(args);
  if (url && url.origin == location.origin) {
    Module['preRun'] = [].concat(Module['preRun'] || [], function() {
      addRunDependency('sorvane-script');
      fetchScript(url).then(function(bytes) {
        FS.writeFile('/run.script', bytes);
      }, function(err) {
        refuse(err.message);
      }).then(function() { removeRunDependency('sorvane-script'); });
    });
  } else if (url) {
    refuse('the script is not on this page\'s origin');
  }
  // Reported as the runner reports a failure (the game then does not start).
  function refuse(reason) {
    console.warn('script: ' + (url || asset) + ': ' + reason);
    Module.sorvaneScript = {status: 'failed', line: 0, reason: reason};
  }
  function tooLarge() {
    return new Error('the script is larger than ' + (SCRIPT_MAX_BYTES >> 20) + ' MiB');
  }
  // The script's bytes, read no further than the cap.
  function fetchScript(url) {
    return fetch(url, {cache: 'no-store'}).catch(function(e) {
      throw new Error('the script cannot be fetched (' + e.message + ')');
    }).then(function(r) {
      if (new URL(r.url).origin != location.origin)
        throw new Error('the script is not on this page\'s origin (redirected to ' + new URL(r.url).origin + ')');
      if (!r.ok) throw new Error('the script cannot be fetched (HTTP ' + r.status + ')');
      if (Number(r.headers.get('Content-Length')) > SCRIPT_MAX_BYTES) throw tooLarge();
      var reader = r.body.getReader(), parts = [], total = 0;
      function next() {
        return reader.read().then(function(chunk) {
          if (chunk.done) {
            var all = new Uint8Array(total), at = 0;
            parts.forEach(function(p) { all.set(p, at); at += p.length; });
            return all;
          }
          total += chunk.value.length;
          if (total > SCRIPT_MAX_BYTES) {
            reader.cancel();
            throw tooLarge();
          }
          parts.push(chunk.value);
          return next();
        });
      }
      return next();
    });
  }
  // An asset's script is in the first package, there once it is unpacked (the game's own files:
  // their size is the runner's to check).
  if (asset) {
    var unpacked = Module['onRuntimeInitialized'];
    Module['onRuntimeInitialized'] = function() {
      var found = FS.analyzePath(asset);
      if (!found.exists || FS.isDir(found.object.mode)) refuse('the script is not among the assets');
      if (unpacked) unpacked();
    };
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
      return fetch(Module.sorvaneFile ? Module.sorvaneFile(name) : name).then(function(r) {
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
