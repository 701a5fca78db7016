// Gives a wasm test run by node the process's environment (getenv), when it reads any.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (typeof ENV == 'undefined') return;
  for (var name in process.env) ENV[name] = process.env[name];
});
