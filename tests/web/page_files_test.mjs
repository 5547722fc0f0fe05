// The page with the visitor's files, and the page away from a server: a dropped or picked folder,
// Unix text turned into DOS text (pixel for pixel as the native run of the DOS text), a file left
// out, the sample files again; tolmerak.html opened from disk; the three-file site opened from
// disk; offline after one visit; the precompressed files; the sizes.
//   node page_files_test.mjs SITE_DIR PLAYWRIGHT_DIR NATIVE_BINARY

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { get } from 'node:http';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';

import { launchChromium } from './chromium.mjs';
import { frameAt, hashRgba, nativeRun, waitForPicture } from './page_support.mjs';
import { serve } from '../../scripts/serve-web.mjs';

const [siteDir, playwrightDir, nativeBinary] = process.argv.slice(2);
const singleFile = resolve(siteDir, '..', 'tolmerak.html');
const work = mkdtempSync(join(tmpdir(), 'tolmerak-files-'));
// Keys that shorten the holds on the way to the listings.
const keys = '0.5,1,1.5,2,2.5,3';
const query = `?start=12:00:00&keys=${keys}`;
// When the listings stand on the screen, with those keys.
const autoexecAt = 3, configAt = 12;
let server, browser, origin, dosRun, unixRun, sampleRun;

// A folder of `files` (name: bytes) in the work folder.
function folder(name, files) {
  const path = join(work, name);
  mkdirSync(path, { recursive: true });
  for (const [file, bytes] of Object.entries(files)) writeFileSync(join(path, file), Buffer.from(bytes, 'latin1'));
  return path;
}

// Written on Unix: LF line ends and UTF-8 (æ, ø, å), and UTF-8 alone (Æ, Ø, Å, with CR LF);
// beside them a file that is no listed one, and the names in another case.
const unixDrive = () => folder('c', {
  'autoexec.bat': Buffer.from('@ECHO OFF\nREM Søren har ændret på filen\n', 'utf8').toString('latin1'),
  'Config.Sys': Buffer.from('FILES=30\r\nREM ÆØÅ\r\n', 'utf8').toString('latin1'),
  'notes.txt': 'not listed\n',
});
// The same files as DOS text: CR LF, code page 865, written out by hand.
const dosFiles = {
  'AUTOEXEC.BAT': '@ECHO OFF\r\nREM S\x9Bren har \x91ndret p\x86 filen\r\n',
  'CONFIG.SYS': 'FILES=30\r\nREM \x92\x9D\x8F\r\n',
};

before(async () => {
  server = await serve(siteDir);
  origin = `http://127.0.0.1:${server.address().port}`;
  browser = await launchChromium(playwrightDir);
  const args = ['--keys', keys];
  dosRun = nativeRun(nativeBinary, join(work, 'dos-frames'), [...args, '--drive-c', folder('dos', dosFiles)]);
  unixRun = nativeRun(nativeBinary, join(work, 'unix-frames'), [...args, '--drive-c', unixDrive()]);
  sampleRun = nativeRun(nativeBinary, join(work, 'sample-frames'), args);
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(work, { recursive: true, force: true });
});

async function open(url, contextOptions = {}) {
  const context = await browser.newContext({ viewport: { width: 960, height: 760 }, ...contextOptions });
  const page = await context.newPage();
  await page.addInitScript({ content: `window.hashRgba = ${hashRgba.toString()};` });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(url);
  return { page, context, errors };
}

// Drops `paths` (files or folders) on the picture as a desktop's file manager does: the page gets
// a DataTransfer whose items are the files, and the folders as directory entries.
async function dropOnPage(page, paths) {
  const cdp = await page.context().newCDPSession(page);
  const box = await page.locator('#screen').boundingBox();
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const data = { items: [], files: paths, dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) await cdp.send('Input.dispatchDragEvent', { type, ...at, data });
}

const text = (page, id) => page.locator(`#${id}`).textContent();
const waitForText = (page, id, wanted) =>
  page.waitForFunction(({ id, wanted }) => document.getElementById(id).textContent.includes(wanted), { id, wanted });

test('a dropped folder of Unix text is listed exactly as its DOS text is natively', async () => {
  const { page, context, errors } = await open(`${origin}/${query}`);
  await waitForPicture(page, dosRun.frame(2));
  await dropOnPage(page, [unixDrive()]);
  await waitForText(page, 'files-list', 'Your files');
  assert.equal(await text(page, 'files-list'), 'Your files: autoexec.bat, Config.Sys');
  assert.equal(await text(page, 'files-note'),
               'AUTOEXEC.BAT: Unix line ends and UTF-8 turned into DOS text. ' +
               'CONFIG.SYS: UTF-8 turned into DOS text');
  await waitForPicture(page, frameAt(dosRun, autoexecAt), 8000);
  await waitForPicture(page, frameAt(dosRun, configAt), 15000);
  assert.deepEqual(errors, []);
  await context.close();
});

test('with ?files=as-is the same folder is taken byte for byte, as DOS reads it', async () => {
  const { page, context, errors } = await open(`${origin}/${query}&files=as-is`);
  await waitForPicture(page, dosRun.frame(2));
  await dropOnPage(page, [unixDrive()]);
  await waitForText(page, 'files-note', 'CONFIG.SYS');
  assert.equal(await text(page, 'files-note'),
               'AUTOEXEC.BAT: Unix line ends and UTF-8, taken as it is (files=as-is). ' +
               'CONFIG.SYS: UTF-8, taken as it is (files=as-is)');
  await waitForPicture(page, frameAt(unixRun, autoexecAt), 8000);
  assert.deepEqual(errors, []);
  await context.close();
});

test('a picked folder without CONFIG.SYS names it; Sample files goes back to the shipped drive', async () => {
  const { page, context, errors } = await open(`${origin}/${query}`);
  await waitForPicture(page, dosRun.frame(2));
  assert.equal(await page.locator('#sample-files').isVisible(), false);
  // A folder with neither file changes nothing.
  await page.setInputFiles('#folder', folder('empty', { 'README.TXT': 'x' }));
  await waitForText(page, 'files-note', 'No AUTOEXEC.BAT or CONFIG.SYS');
  assert.equal(await text(page, 'files-note'),
               'No AUTOEXEC.BAT or CONFIG.SYS in the folder "empty": the demo goes on with the files it had');
  assert.equal(await text(page, 'files-list'), '');

  // Picked as a person picks it: Your files, then the folder.
  await page.click('#your-files');
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#pick-folder')]);
  assert.equal(await page.locator('#files-menu').isVisible(), false);
  await chooser.setFiles(folder('half', { 'AUTOEXEC.BAT': dosFiles['AUTOEXEC.BAT'] }));
  await waitForText(page, 'files-list', 'Your files');
  assert.equal(await text(page, 'files-list'), 'Your files: AUTOEXEC.BAT');
  assert.equal(await text(page, 'files-note'),
               'CONFIG.SYS is missing from the folder "half": the demo stops with File not found where it lists it');
  await waitForPicture(page, frameAt(dosRun, autoexecAt), 8000);

  await page.click('#sample-files');
  await waitForPicture(page, frameAt(sampleRun, autoexecAt), 8000);
  assert.equal(await text(page, 'files-list'), '');
  assert.equal(await text(page, 'files-note'), '');
  assert.equal(await page.locator('#sample-files').isVisible(), false);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  assert.deepEqual(errors, []);
  await context.close();
});

test('a file the page has no memory for is refused whole, and the run goes on', async () => {
  const { page, context, errors } = await open(`${origin}/${query}`);
  await waitForPicture(page, dosRun.frame(2));
  // The program's memory as it is when a file is too large for it.
  await page.evaluate(() => {
    const malloc = Module._malloc;
    Module._malloc = (size) => (size > 1000 ? 0 : malloc(size));
  });
  const drive = folder('large', { 'AUTOEXEC.BAT': 'REM\n'.repeat(400) });
  await page.setInputFiles('#files', [join(drive, 'AUTOEXEC.BAT')]);
  await waitForText(page, 'files-note', 'too large');
  assert.equal(await text(page, 'files-note'), 'Your files could not be read: AUTOEXEC.BAT is too large for the page');
  assert.equal(await text(page, 'files-list'), '');
  assert.equal(await page.evaluate(() => tolmerak.visitorFiles), false);
  await waitForPicture(page, frameAt(sampleRun, autoexecAt), 8000);
  assert.deepEqual(errors, []);
  await context.close();
});

test('tolmerak.html opened from disk, offline: the title exactly as natively, and own files work', async () => {
  const { page, context, errors } = await open(`${pathToFileURL(singleFile)}${query}`, { offline: true });
  const asked = [];
  page.on('request', (r) => asked.push(r.url()));
  await waitForPicture(page, dosRun.frame(2));
  // The DOS files with Unix line ends: code page 865 is no UTF-8, so only the line ends change.
  const drive = folder('picked', Object.fromEntries(
    Object.entries(dosFiles).map(([name, bytes]) => [name, bytes.replaceAll('\r\n', '\n')])));
  await page.setInputFiles('#files', [join(drive, 'AUTOEXEC.BAT'), join(drive, 'CONFIG.SYS')]);
  await waitForText(page, 'files-list', 'Your files');
  assert.equal(await text(page, 'files-note'), 'AUTOEXEC.BAT and CONFIG.SYS: Unix line ends turned into DOS text');
  await waitForPicture(page, frameAt(dosRun, autoexecAt), 8000);
  // Everything it needs is inside it: no manifest, no service worker, nothing asked for.
  assert.deepEqual(asked, []);
  assert.equal(await page.evaluate(() => document.querySelector('link[rel=manifest]')), null);
  assert.deepEqual(errors, []);
  await context.close();
});

test('the three-file site opened from disk says where to get tolmerak.html and how to serve it', async () => {
  const { page, context, errors } = await open(pathToFileURL(join(siteDir, 'index.html')).href);
  await page.waitForFunction(() => document.body.dataset.run === 'from-disk');
  const notice = await text(page, 'notice');
  assert.match(notice, /Open tolmerak\.html instead/);
  assert.match(notice, /build\/web\/tolmerak\.html/);
  assert.match(notice, /make web-serve/);
  assert.ok(await page.locator('#notice').isVisible());
  // Picking files there says why they can't be used, and throws nothing.
  await page.setInputFiles('#files', [join(folder('disk', dosFiles), 'AUTOEXEC.BAT')]);
  await waitForText(page, 'files-note', 'cannot load');
  // Nothing tried to fetch the program: no CORS error.
  assert.deepEqual(errors, []);
  await context.close();
});

test('after one visit the site is installable and runs offline', async () => {
  const { page, context, errors } = await open(`${origin}/?start=12:00:00`);
  await waitForPicture(page, dosRun.frame(2));
  await page.evaluate(() => navigator.serviceWorker.ready);
  const cdp = await context.newCDPSession(page);
  // Chromium's own check, less what it says of the test's profile (a fresh one is incognito).
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
  await context.setOffline(true);
  await page.reload();
  await waitForPicture(page, dosRun.frame(2));
  const icons = await page.evaluate(async () => {
    const manifest = await (await fetch('manifest.webmanifest')).json();
    return Promise.all(manifest.icons.map(async (icon) => [icon.src, (await fetch(icon.src)).ok]));
  });
  assert.deepEqual(icons.filter(([, ok]) => !ok), []);
  assert.ok(icons.length >= 4);
  assert.deepEqual(errors, []);
  await context.close();
});

function fetchRaw(path, acceptEncoding) {
  return new Promise((done, fail) => {
    get(`${origin}${path}`, { headers: { 'Accept-Encoding': acceptEncoding } }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => done({ encoding: res.headers['content-encoding'], body: Buffer.concat(chunks) }));
    }).on('error', fail);
  });
}

test('the server sends the precompressed files to whoever takes them', async () => {
  for (const name of ['tolmerak.wasm', 'tolmerak.js', 'index.html', 'sw.js']) {
    const plain = readFileSync(join(siteDir, name));
    const decoders = { br: brotliDecompressSync, gzip: gunzipSync, undefined: (b) => b };
    for (const [accept, sent] of [['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['identity', undefined]]) {
      const { encoding, body } = await fetchRaw(`/${name}`, accept);
      assert.equal(encoding, sent, `${name} for ${accept}`);
      assert.ok(decoders[encoding](body).equals(plain), `${name} for ${accept}`);
    }
  }
});

test('sizes: the site\'s script and program within 150 KB gzip, tolmerak.html within 250 KB', () => {
  const gzipped = (path) => execFileSync('gzip', ['-9', '-c', path]).length;
  const site = gzipped(join(siteDir, 'tolmerak.js')) + gzipped(join(siteDir, 'tolmerak.wasm'));
  const single = gzipped(singleFile);
  console.log(`# site js + wasm ${site} bytes gzip; tolmerak.html ${single} bytes gzip`);
  assert.ok(site <= 150_000, `site js + wasm: ${site} bytes gzip`);
  assert.ok(single <= 250_000, `tolmerak.html: ${single} bytes gzip`);
});
