#!/usr/bin/env node
// Makes the browser site and the one-file page from the page's sources and the linked program:
//   scripts/make-site.mjs PAGE_DIR ICONS_DIR SITE_DIR SINGLE_HTML
// SITE_DIR holds tolmerak.js and tolmerak.wasm (the link's output) and gets index.html (the page's
// own scripts inlined), the manifest, the icons and the service worker, and beside each text file
// its gzip and Brotli forms for servers that send them as they are. SINGLE_HTML is the whole demo
// in one file that opens from disk: the program's script inline, the wasm inside as base64, no
// manifest and no service worker. Every file is written under a temporary name and renamed whole.

import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

function writeWhole(path, data) {
  const temporary = `${path}.${process.pid}.tmp`;
  writeFileSync(temporary, data);
  renameSync(temporary, path);
}

// A script's text as it may stand inside <script>...</script>.
const inlineScript = (text) => `<script>\n${text.replaceAll('</script', '<\\/script')}\n</script>`;

// `html` with each <script src="NAME"></script> whose file `read(NAME)` gives inlined.
function inlineScripts(html, read) {
  return html.replace(/<script src="([^"]+)"><\/script>/g, (tag, name) => {
    const text = read(name);
    return text === null ? tag : inlineScript(text);
  });
}

function makeSite(pageDir, iconsDir, siteDir, singleHtml) {
  const template = readFileSync(join(pageDir, 'index.html'), 'utf8');
  const pageScript = (name) =>
    name !== 'tolmerak.js' && existsSync(join(pageDir, name)) ? readFileSync(join(pageDir, name), 'utf8') : null;
  const page = inlineScripts(template, pageScript);
  const program = readFileSync(join(siteDir, 'tolmerak.js'), 'utf8');
  const wasm = readFileSync(join(siteDir, 'tolmerak.wasm'));
  const manifest = readFileSync(join(pageDir, 'manifest.webmanifest'));

  mkdirSync(join(siteDir, 'icons'), { recursive: true });
  const icons = readdirSync(iconsDir).filter((name) => name.endsWith('.png')).sort();
  for (const name of icons) copyFileSync(join(iconsDir, name), join(siteDir, 'icons', name));
  const build = createHash('sha256').update(page).update(program).update(wasm).update(manifest)
                                     .digest('hex').slice(0, 16);
  const worker = readFileSync(join(pageDir, 'sw.js'), 'utf8')
    .replace('@BUILD@', build)
    .replace('@ICONS@', icons.map((name) => `'icons/${name}'`).join(', '));
  writeWhole(join(siteDir, 'index.html'), page);
  writeWhole(join(siteDir, 'manifest.webmanifest'), manifest);
  writeWhole(join(siteDir, 'sw.js'), worker);
  for (const name of ['index.html', 'tolmerak.js', 'tolmerak.wasm', 'manifest.webmanifest', 'sw.js']) {
    const bytes = readFileSync(join(siteDir, name));
    // gzip itself packs tighter than zlib; -n leaves out the name and time, so builds match.
    writeWhole(join(siteDir, `${name}.gz`), execFileSync('gzip', ['-9', '-n', '-c', join(siteDir, name)]));
    writeWhole(join(siteDir, `${name}.br`), brotliCompressSync(bytes, {
      params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
    }));
  }

  // The one file: what only the served site has goes, the icon is inside, the program inline.
  const icon = readFileSync(join(iconsDir, '32.png')).toString('base64');
  const single = page
    .split('\n').filter((line) => !line.includes('data-site-only')).join('\n')
    .replace('href="icons/32.png"', `href="data:image/png;base64,${icon}"`)
    .replace(/<body[^>]*>\n/, (body) => `${body}<script type="application/octet-stream" id="program-inside">${wasm.toString('base64')}</script>\n`)
    .replace('<script src="tolmerak.js"></script>', () => inlineScript(program));
  if (!single.includes('id="program-inside"') || single.includes('<script src='))
    throw new Error(`${singleHtml}: the page's <body> or its scripts are not where they were expected`);
  writeWhole(singleHtml, single);
}

const [pageDir, iconsDir, siteDir, singleHtml] = process.argv.slice(2);
if (!singleHtml) {
  console.error('usage: make-site.mjs PAGE_DIR ICONS_DIR SITE_DIR SINGLE_HTML');
  process.exit(2);
}
makeSite(pageDir, iconsDir, siteDir, singleHtml);
