// Loading: the program (its script and wasm) and the packed assets, with the download's
// progress. Served, the page fetches them from beside it; the self-contained page (one
// file, which also opens from disk, where nothing can be fetched) carries them inline.
'use strict';

const pageLoading = (() => {
  const $ = (id) => document.getElementById(id);

  // The page's parts inline in the self-contained page, gzip-compressed: base64 text in a
  // script element that is not run, read as a stream. Null when the page is served with its
  // parts beside it.
  function inlineStream(id) {
    const element = $(id);
    if (!element) return null;
    const text = atob(element.textContent.trim());
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i += 1) bytes[i] = text.charCodeAt(i);
    element.remove();
    return new Blob([bytes]).stream();
  }

  // The bytes a gzip-compressed stream holds.
  const gunzip = async (stream) => new Uint8Array(await new Response(
    stream.pipeThrough(new DecompressionStream('gzip'))).arrayBuffer());

  // The packed assets, gzip-compressed, with the download's progress.
  async function fetchPacked() {
    const response = await fetch('veskarra.pack.gz');
    if (!response.ok) throw new Error('veskarra.pack.gz: ' + response.status);
    const total = Number(response.headers.get('Content-Length')) || 0;
    let loaded = 0;
    const counting = new TransformStream({
      transform(chunk, controller) {
        loaded += chunk.byteLength;
        if (total) $('progress').value = Math.min(99, Math.floor((100 * loaded) / total));
        controller.enqueue(chunk);
      },
    });
    return gunzip(response.body.pipeThrough(counting));
  }

  // Starts the program with `hooks` (the page's side of it: Module's canvas, callbacks and
  // preMainLoop) and hands it the packed assets. Resolves once it holds them; rejects when
  // they are refused. `fail` says what went wrong when the program itself cannot start.
  async function load(hooks, fail) {
    const runtimeReady = new Promise((resolve) => {
      window.Module = { ...hooks, noExitRuntime: true, onRuntimeInitialized: resolve };
    });
    const wasm = inlineStream('veskarra-wasm');
    if (wasm) {
      // The program's own start would fetch the wasm; this hands it the inline one.
      Module.instantiateWasm = (imports, receive) => {
        gunzip(wasm).then((bytes) => WebAssembly.instantiate(bytes, imports))
          .then((result) => receive(result.instance),
            (error) => fail('The demo program could not be started: ' + error.message));
        return {};
      };
    }
    const assets = inlineStream('veskarra-assets');
    const script = document.createElement('script');
    const program = $('veskarra-program');
    if (program) script.text = program.textContent;
    else script.src = 'veskarra.js';
    script.onerror = () => fail('The demo program could not be loaded.');
    document.body.appendChild(script);
    const [packed] = await Promise.all([
      assets ? gunzip(assets) : fetchPacked(),
      runtimeReady]);
    if (!pageProgram.load(packed)) throw new Error('the assets were refused');
    $('progress').value = 100;
    $('progress').hidden = true;
  }

  return { load };
})();
