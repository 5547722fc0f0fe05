'use strict';
// The picture on the visitor's canvas. The canvas has one pixel for every device pixel of its
// box, measured whenever the layout or the devicePixelRatio changes, and shows the picture as the
// window's sharp scaling does: enlarged by the smallest whole number that reaches the canvas's
// size, each pixel a block of equal pixels (drawn without smoothing), and that fitted to the
// canvas by linear filtering, which only shrinks a little. So a device pixel shows the picture
// pixel it lies in, or where a block's edge falls inside it a blend of the two.
(() => {
  const t = Module.tolmerak;
  const enlarged = document.createElement('canvas');

  t.show = () => {
    const picture = t.picture;
    if (!picture) return;
    const { width, height } = t.deviceSize || picture;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const across = Math.max(1, Math.ceil(width / picture.width));
    const down = Math.max(1, Math.ceil(height / picture.height));
    if (enlarged.width !== across * picture.width || enlarged.height !== down * picture.height) {
      enlarged.width = across * picture.width;
      enlarged.height = down * picture.height;
    }
    const blocks = enlarged.getContext('2d', { alpha: false });
    blocks.imageSmoothingEnabled = false;
    blocks.drawImage(picture, 0, 0, enlarged.width, enlarged.height);
    const shown = canvas.getContext('2d', { alpha: false });
    shown.imageSmoothingEnabled = true;
    shown.imageSmoothingQuality = 'low';  // linear, from the two nearest pixels
    shown.drawImage(enlarged, 0, 0, width, height);
  };

  const measured = (width, height) => {
    width = Math.max(1, Math.round(width));
    height = Math.max(1, Math.round(height));
    if (t.deviceSize && t.deviceSize.width === width && t.deviceSize.height === height) return;
    t.deviceSize = { width, height };
    t.show();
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
    observer.observe(canvas, { box: 'device-pixel-content-box' });
  } catch {
    observer.observe(canvas);
  }
  // A hidden page draws nothing: seen again, the program draws the picture it kept.
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden) {
      t.redraw = true;
      wake();
    }
  });
})();
