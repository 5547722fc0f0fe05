'use strict';
// The visitor's own drive C: AUTOEXEC.BAT and CONFIG.SYS, picked or dropped as files or as the
// folder that holds them (its top level, names in any case). A file plainly written on Unix is
// turned into DOS text as it is taken, by the program's own converter (?files=as-is takes every
// file byte for byte, as DOS would), and the page says so; a file left out is named. Sample files
// goes back to the drive that ships with the demo.
(() => {
  const kListed = ['AUTOEXEC.BAT', 'CONFIG.SYS'];
  const kDrive = '/visitor';
  const asIs = new URLSearchParams(location.search).get('files') === 'as-is';
  const filesList = document.getElementById('files-list');
  const filesNote = document.getElementById('files-note');
  const sampleButton = document.getElementById('sample-files');

  function say(note) {
    filesNote.textContent = note;
    filesNote.title = note;
  }

  // Resolves once the program can take files; never, where it cannot load (tolmerak.fromDisk).
  const programReady = new Promise((resolve) => {
    if (Module.calledRun) return resolve();
    const before = Module.onRuntimeInitialized;
    Module.onRuntimeInitialized = () => {
      if (before) before();
      resolve();
    };
  });

  const tooLarge = (name) => new Error(`${name} is too large for the page`);

  // A call into the program with `bytes` in its memory; `use` gets their address.
  function withBytes(name, bytes, use) {
    const at = Module._malloc(Math.max(bytes.length, 1));
    if (!at) throw tooLarge(name);
    Module.HEAPU8.set(bytes, at);
    try {
      return use(at);
    } finally {
      Module._free(at);
    }
  }

  function describe(bits) {
    const words = Module._tolmerak_describe_unix_text(bits);
    const text = Module.UTF8ToString(words);
    Module._free(words);
    return text;
  }

  // The file's bytes as drive C gets them, and what was done to them (empty for DOS text).
  function asTaken(name, bytes) {
    return withBytes(name, bytes, (at) => {
      const bits = Module._tolmerak_unix_text(at, bytes.length);
      if (bits < 0) throw tooLarge(name);
      if (bits === 0) return { bytes, done: '' };
      if (asIs) return { bytes, done: `${describe(bits)}, taken as it is (files=as-is)` };
      const size = Module._malloc(4);
      const dos = size ? Module._tolmerak_to_dos_text(at, bytes.length, bits, size) : 0;
      const length = size ? Module.HEAPU32[size >> 2] : 0;
      Module._free(size);
      if (!dos) throw tooLarge(name);
      const converted = Module.HEAPU8.slice(dos, dos + length);
      Module._free(dos);
      return { bytes: converted, done: `${describe(bits)} turned into DOS text` };
    });
  }

  // "AUTOEXEC.BAT: ...", or "AUTOEXEC.BAT and CONFIG.SYS: ..." when both had the same done.
  function notes(taken) {
    const byDone = new Map();
    for (const file of taken.filter((f) => f.done)) byDone.set(file.done, [...(byDone.get(file.done) || []), file.listed]);
    return [...byDone].map(([done, names]) => `${names.join(' and ')}: ${done}`);
  }

  const listedName = (name) => kListed.find((n) => n === name.toUpperCase());

  // Of `files` (File objects, each with the name it has), the first of each listed name, in the
  // order the demo lists them.
  function chosen(files) {
    const found = new Map();
    for (const listed of kListed) {
      const file = files.find((f) => listedName(f.name) === listed);
      if (file) found.set(listed, file);
    }
    return found;
  }

  // `found` becomes drive C for the next run, which starts at once. `from` says where they came
  // from ("", or 'folder "NAME"').
  async function use(found, from) {
    if (found.size === 0) {
      const where = from ? `in the ${from}` : 'among those files';
      say(`No AUTOEXEC.BAT or CONFIG.SYS ${where}: the demo goes on with the files it had`);
      return;
    }
    if (tolmerak.fromDisk) {
      say('Your files need the program, which this page opened from disk cannot load (see above)');
      return;
    }
    await programReady;
    const taken = [];
    for (const [listed, file] of found)
      taken.push({ name: file.name, listed, ...asTaken(listed, new Uint8Array(await file.arrayBuffer())) });
    const FS = Module.FS;
    if (FS.analyzePath(kDrive).exists) {
      for (const name of FS.readdir(kDrive)) if (name !== '.' && name !== '..') FS.unlink(`${kDrive}/${name}`);
    } else {
      FS.mkdir(kDrive);
    }
    for (const file of taken) FS.writeFile(`${kDrive}/${file.name}`, file.bytes);
    const missing = kListed.filter((n) => !found.has(n));
    const said = notes(taken);
    if (missing.length > 0)
      said.push(`${missing[0]} is missing${from ? ` from the ${from}` : ''}: the demo stops with File not found where it lists it`);
    tolmerak.visitorFiles = true;
    filesList.textContent = 'Your files: ' + taken.map((f) => f.name).join(', ');
    say(said.join('. '));
    sampleButton.hidden = false;
    request('restart');
    focusPicture();
  }

  // A folder picked with its files: those at its top level.
  function pickedFolder(files) {
    const top = files.filter((f) => f.webkitRelativePath.split('/').length === 2);
    const name = files.length > 0 ? files[0].webkitRelativePath.split('/')[0] : '';
    return use(chosen(top), `folder "${name}"`);
  }

  function entries(directory) {
    const reader = directory.createReader();
    const all = [];
    return new Promise((resolve, reject) => {
      const more = () => reader.readEntries((batch) => {
        if (batch.length === 0) return resolve(all);
        all.push(...batch);
        more();
      }, reject);
      more();
    });
  }
  const fileOf = (entry) => new Promise((resolve, reject) => entry.file(resolve, reject));

  // What was dropped: files, and folders searched at their top level.
  async function dropped(items, files) {
    const loose = [];
    const folders = [];
    for (const item of items) {
      if (item.kind !== 'file') continue;
      const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
      if (entry && entry.isDirectory) folders.push(entry);
      else if (entry) loose.push(fileOf(entry));
      else if (item.getAsFile()) loose.push(Promise.resolve(item.getAsFile()));
    }
    if (items.length === 0) loose.push(...[...files].map((f) => Promise.resolve(f)));
    const candidates = await Promise.all(loose);
    for (const folder of folders) {
      const top = (await entries(folder)).filter((e) => e.isFile && listedName(e.name));
      candidates.push(...(await Promise.all(top.map(fileOf))));
    }
    const from = folders.length === 1 && loose.length === 0 ? `folder "${folders[0].name}"` : '';
    return use(chosen(candidates), from);
  }

  const failed = (e) => say(`Your files could not be read: ${e.message || e}`);
  const filesInput = document.getElementById('files');
  const folderInput = document.getElementById('folder');
  // Your files offers the two pickers: the files, or the folder that is drive C.
  const menuButton = document.getElementById('your-files');
  const menu = document.getElementById('files-menu');
  const menuItems = [...menu.querySelectorAll('button')];
  function showMenu(shown) {
    menu.hidden = !shown;
    for (const item of menuItems) item.hidden = !shown;
    menuButton.setAttribute('aria-expanded', String(shown));
  }
  menuButton.onclick = (e) => {
    // The menu keeps the focus; the picture gets it back once a picker is chosen.
    e.stopPropagation();
    showMenu(menu.hidden);
    if (!menu.hidden) menuItems[0].focus();
  };
  document.getElementById('pick-files').onclick = () => { showMenu(false); filesInput.click(); };
  document.getElementById('pick-folder').onclick = () => { showMenu(false); folderInput.click(); };
  menu.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') {
      e.stopPropagation();
      showMenu(false);
      menuButton.focus();
    } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      const at = menuItems.indexOf(document.activeElement);
      menuItems[(at + (e.key === 'ArrowDown' ? 1 : menuItems.length - 1)) % menuItems.length].focus();
    }
  });
  addEventListener('pointerdown', (e) => {
    if (!menu.hidden && !e.target.closest('#files-control')) showMenu(false);
  });
  filesInput.onchange = () => {
    use(chosen([...filesInput.files]), '').catch(failed);
    filesInput.value = '';
  };
  folderInput.onchange = () => {
    pickedFolder([...folderInput.files]).catch(failed);
    folderInput.value = '';
  };
  sampleButton.onclick = () => {
    tolmerak.visitorFiles = false;
    filesList.textContent = '';
    say('');
    sampleButton.hidden = true;
    request('restart');
    focusPicture();
  };
  addEventListener('dragover', (e) => { e.preventDefault(); document.body.classList.add('dragging'); });
  addEventListener('dragleave', () => document.body.classList.remove('dragging'));
  addEventListener('drop', (e) => {
    e.preventDefault();
    document.body.classList.remove('dragging');
    // The items are the drop's only while it is handled: their entries are taken now.
    dropped([...e.dataTransfer.items], [...e.dataTransfer.files]).catch(failed);
  });
})();
