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
    // The browser's own count of device pixels is exact; where it has none, or one that does not
    // go with devicePixelRatio (an emulated device), the box times the ratio.
    const box = entry.contentBoxSize[0];
    const width = box.inlineSize * devicePixelRatio, height = box.blockSize * devicePixelRatio;
    const device = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    if (device && Math.abs(device.inlineSize - width) <= 1 && Math.abs(device.blockSize - height) <= 1) {
      measured(device.inlineSize, device.blockSize);
    } else {
      measured(width, height);
    }
  });
  try {
    observer.observe(Module.canvas, {box: 'device-pixel-content-box'});
  } catch {
    observer.observe(Module.canvas);
  }
  document.addEventListener('visibilitychange', () => { if (!document.hidden) ask(); });
})();
