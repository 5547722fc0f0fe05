'use strict';
// Fingers and the mouse on the picture: a tap or a click is a key (Space, which shortens a hold
// and answers "Hit any key"); a long press, or a tap with two fingers, is the break.
(() => {
  const longPressMs = 600;
  const slop = 12;  // CSS pixels a finger may move and still tap; further, it scrolls
  const down = new Map();
  let timer = 0;
  let spent = false;  // the touch so far has done its work (or become a scroll)

  const breakNow = () => {
    clearTimeout(timer);
    spent = true;
    pressKey('Pause', 'Pause');
  };
  canvas.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'mouse' && e.button !== 0) return;
    focusPicture();
    down.set(e.pointerId, {x: e.clientX, y: e.clientY});
    if (down.size === 1) {
      spent = false;
      if (e.pointerType !== 'mouse') timer = setTimeout(breakNow, longPressMs);
    } else if (down.size === 2 && !spent) {
      breakNow();
    }
  });
  canvas.addEventListener('pointermove', (e) => {
    const from = down.get(e.pointerId);
    if (!from || spent) return;
    if (Math.hypot(e.clientX - from.x, e.clientY - from.y) > slop) {
      clearTimeout(timer);
      spent = true;
    }
  });
  const lift = (e, tapped) => {
    if (!down.delete(e.pointerId)) return;
    clearTimeout(timer);
    if (tapped && !spent && down.size === 0) pressKey('Space', ' ');
    spent = spent || down.size > 0;
  };
  canvas.addEventListener('pointerup', (e) => lift(e, true));
  canvas.addEventListener('pointercancel', (e) => lift(e, false));
  // A long press is the break, not the browser's menu.
  canvas.addEventListener('contextmenu', (e) => { if (e.pointerType !== 'mouse') e.preventDefault(); });

  if (matchMedia('(pointer: coarse)').matches) document.getElementById('hint').hidden = false;
})();
