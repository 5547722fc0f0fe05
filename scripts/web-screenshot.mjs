#!/usr/bin/env node
// The README's picture of the page: the site served on 127.0.0.1, opened in headless Chromium
// from noon, photographed while the listing of AUTOEXEC.BAT stands (11 s into the run).
//   scripts/web-screenshot.mjs [SITE_DIR] [OUT.png]

import { launchChromium, unpackedPlaywright } from '../tests/web/chromium.mjs';
import { serve } from './serve-web.mjs';

const [site = 'build/web/site', out = 'docs/web.png'] = process.argv.slice(2);
const server = await serve(site);
const browser = await launchChromium(unpackedPlaywright('build/web/playwright'));
const page = await browser.newPage({ viewport: { width: 800, height: 640 } });
await page.goto(`http://127.0.0.1:${server.address().port}/?start=12:00:00`);
await page.waitForFunction(() => performance.now() - tolmerak.presents[0] >= 11000, null,
                           { timeout: 30000, polling: 50 });
await page.screenshot({ path: out });
console.log(`${out}: the page 11 s into the run`);
await browser.close();
server.close();
