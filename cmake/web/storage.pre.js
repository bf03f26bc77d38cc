// The player's data folder in the browser: /data on emscripten's IndexedDB file system, read
// back from IndexedDB before main() runs, so the progress store opens what was saved.
Module['preRun'] = Module['preRun'] || [];
if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
Module['preRun'].push(function () {
  // The program finds its data folder the desktop way: $XDG_DATA_HOME/island.
  ENV['XDG_DATA_HOME'] = '/data';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('island-storage');
  FS.syncfs(true, function (err) {
    // Without IndexedDB (a private window of some browsers) the game still starts, in memory;
    // the page tells the player that nothing will be kept.
    if (err) Module['islandStorageError'] = String(err && err.message || err);
    removeRunDependency('island-storage');
  });
});

// Pushes the data folder to IndexedDB. All files changed since the last push go in one
// IndexedDB transaction, so a killed browser keeps the old copy or the new one, never a mix.
// A call while a push runs is served by one more push right after it. Resolves when stored.
Module['islandStorage'] = (function () {
  var busy = false;
  var waiting = [];
  function push() {
    busy = true;
    var served = waiting;
    waiting = [];
    FS.syncfs(false, function (err) {
      busy = false;
      for (var i = 0; i < served.length; i++) {
        if (err) served[i].reject(err); else served[i].resolve();
      }
      if (waiting.length) push();
    });
  }
  return {
    'sync': function () {
      return new Promise(function (resolve, reject) {
        waiting.push({ resolve: resolve, reject: reject });
        if (!busy) push();
      });
    },
  };
})();
