// Debian's Chromium, headless, driven by playwright-core from the given folder: the browser from
// TOLMERAK_CHROMIUM, or `chromium` on PATH. This machine's network may be closed, so Chromium is
// told not to reach for it.

import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export function chromiumPath() {
  if (process.env.TOLMERAK_CHROMIUM) return process.env.TOLMERAK_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

export function launchChromium(playwrightDir, options = {}) {
  const { chromium } = createRequire(join(resolve(playwrightDir), 'x.js'))('playwright-core');
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--disable-gpu'],
    ...options,
  });
}

// playwright-core unpacked from the tarball kept beside this file into FOLDER (once); returns
// the folder, for launchChromium.
export function unpackedPlaywright(folder) {
  const tarball = new URL('./playwright-core-1.61.1.tgz', import.meta.url);
  const target = join(folder, 'node_modules', 'playwright-core');
  if (!existsSync(join(target, 'package.json'))) {
    mkdirSync(target, { recursive: true });
    execFileSync('tar', ['-xzf', fileURLToPath(tarball), '-C', target, '--strip-components=1']);
  }
  return folder;
}
