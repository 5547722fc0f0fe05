'use strict';
// Sharing a run: the page's address with this run's start and the keys it took, at their times,
// so that whoever opens it sees the same frames; and the picture as a PNG file.
(() => {
  const t = Module.tolmerak;
  const two = (n) => String(n).padStart(2, '0');

  // The run's start, hundredths of a second since midnight, as ?start= takes it.
  t.setRunStart = (hundredths) => {
    const s = Math.floor(hundredths / 100);
    t.runStart = `${two(Math.floor(s / 3600) % 24)}:${two(Math.floor(s / 60) % 60)}:${two(s % 60)}.${two(hundredths % 100)}`;
  };

  // Each key the run took as a ?keys= entry: its time in seconds, exact to the nanosecond and
  // no longer, and its name; a bare time for space. A key that scripts have no name for is
  // written as space: to the demo every key is the same key.
  const controlNames = {13: 'enter', 27: 'esc', 9: 'tab', 8: 'backspace'};
  const functionKeys = [0x3b, 0x3c, 0x3d, 0x3e, 0x3f, 0x40, 0x41, 0x42, 0x43, 0x44, 0x85, 0x86];
  function keyName(isBreak, character, scanCode) {
    if (isBreak) return 'ctrl-break';
    if (controlNames[character]) return controlNames[character];
    if (character === 0) {
      const f = functionKeys.indexOf(scanCode);
      return f >= 0 ? `f${f + 1}` : '';
    }
    // Any character but the script's separator; ':' works, as the first colon ends the time.
    return character > 32 && character < 127 && character !== 44 ? String.fromCharCode(character) : '';
  }
  t.tookKey = (nanos, isBreak, character, scanCode) => {
    const fraction = String(nanos % 1e9).padStart(9, '0').replace(/0+$/, '');
    const name = keyName(isBreak, character, scanCode);
    t.taken.push(Math.floor(nanos / 1e9) + (fraction ? '.' + fraction : '') + (name ? ':' + name : ''));
  };

  function runLink() {
    const url = new URL(location.href);
    url.searchParams.set('start', t.runStart);
    if (t.taken.length > 0) url.searchParams.set('keys', t.taken.join(','));
    else url.searchParams.delete('keys');
    // The parameters' own characters (':' and ',') read better as they are.
    return url.href.replace(/%3A/gi, ':').replace(/%2C/gi, ',');
  }

  async function copy(text) {
    try {
      await navigator.clipboard.writeText(text);
      return true;
    } catch {
      // No clipboard for this page (an insecure origin, a frame without the permission): the old way.
      const area = document.createElement('textarea');
      area.value = text;
      area.style.position = 'fixed';
      area.style.opacity = '0';
      document.body.append(area);
      area.select();
      const done = document.execCommand('copy');
      area.remove();
      return done;
    }
  }

  document.getElementById('copy-link').onclick = async () => {
    if (!t.runStart) {
      statusLine.textContent = 'No run yet to link to';
      return;
    }
    const link = runLink();
    const copied = await copy(link);
    // What the page holds of the link changes with what it says of it.
    statusLine.textContent = (copied ? 'Link copied: ' : 'Copy this link: ') + link;
    t.copiedLink = link;
  };

  document.getElementById('screenshot').onclick = () => {
    if (!t.picture) {
      statusLine.textContent = 'No picture yet';
      return;
    }
    t.picture.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = 'tolmerak.png';
      document.body.append(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }, 'image/png');
  };
})();
