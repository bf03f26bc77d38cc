// The headless build under node sees the real environment, as the native program does: its
// data folder ($XDG_DATA_HOME, $HOME), its locale (LANG) and the rest.
Module['preRun'] = Module['preRun'] || [];
if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
Module['preRun'].push(function () {
  for (var name in process.env) ENV[name] = process.env[name];
});
