'use strict';
// Sharing a run: the page's address with this run's start and the keys it took, at their times,
// so that whoever opens it sees the same frames; and the picture as a PNG file.
(() => {
  const t = Module.tolmerak;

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
    if (!t.runStart) return;
    const link = runLink();
    t.copiedLink = link;
    const copied = await copy(link);
    statusLine.textContent = (copied ? 'Link copied: ' : 'Copy this link: ') + link;
  };

  document.getElementById('screenshot').onclick = () => {
    if (!t.picture) return;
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
