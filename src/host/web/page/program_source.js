'use strict';
// Where the page's program comes from. Served, it is tolmerak.wasm beside the page, and a
// service worker keeps the site so that it also runs offline after one visit. tolmerak.html
// carries its own copy (the block #program-inside) and opens from disk. The three-file site opened
// from disk cannot load the file beside it (browsers keep pages on file:// from reading files),
// so it says where to get a page that can, instead of trying.
(() => {
  const inside = document.getElementById('program-inside');
  if (inside) {
    Module.wasmBinary = Uint8Array.from(atob(inside.textContent.trim()), (c) => c.charCodeAt(0));
    return;
  }
  if (location.protocol === 'file:') {
    tolmerak.fromDisk = true;
    // The program's loader asks for the wasm here, and is told to wait: it never asks the disk.
    Module.instantiateWasm = () => {
      const notice = document.getElementById('notice');
      notice.innerHTML =
        'This page was opened from disk, and a browser does not let a page opened from disk ' +
        'load its program, <code>tolmerak.wasm</code>, from beside it. Open <b>tolmerak.html</b> ' +
        'instead: the whole demo in one file, which works from disk and offline (<code>make ' +
        'web</code> writes it to <code>build/web/tolmerak.html</code>, beside this folder). Or ' +
        'serve this folder and open the address the server gives: <code>make web-serve</code> ' +
        'in the source tree, or <code>python3 -m http.server</code> in this folder.';
      notice.hidden = false;
      document.body.dataset.run = 'from-disk';
      return {};
    };
    return;
  }
  if ('serviceWorker' in navigator)
    addEventListener('load', () => navigator.serviceWorker.register('sw.js').catch(() => {}));
})();
