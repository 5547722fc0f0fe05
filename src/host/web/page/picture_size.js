'use strict';
// The canvas's size in device pixels, for the program to scale the picture to: measured
// whenever the layout or the devicePixelRatio changes. The program draws again then, and when a
// hidden page is seen again.
(() => {
  const t = Module.tolmerak;
  const ask = () => { t.redraw = true; wake(); };
  const measured = (width, height) => {
    width = Math.max(1, Math.round(width));
    height = Math.max(1, Math.round(height));
    if (t.deviceSize && t.deviceSize.width === width && t.deviceSize.height === height) return;
    t.deviceSize = {width, height};
    ask();
  };
  const observer = new ResizeObserver(([entry]) => {
    const device = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    if (device) {
      measured(device.inlineSize, device.blockSize);
    } else {
      const box = entry.contentBoxSize[0];
      measured(box.inlineSize * devicePixelRatio, box.blockSize * devicePixelRatio);
    }
  });
  try {
    observer.observe(Module.canvas, {box: 'device-pixel-content-box'});
  } catch {
    observer.observe(Module.canvas);
  }
  document.addEventListener('visibilitychange', () => { if (!document.hidden) ask(); });
})();
