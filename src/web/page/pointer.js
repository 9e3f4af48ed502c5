'use strict';
// The mouse and touches on the canvas, sent in game pixels, and the touch screen's buttons.
window[window.wobbleboomContract.globals.pagePart]((contract, parts) => {
  const { canvas } = parts;
  const { toGame } = contract;
  const { width: WIDTH, height: HEIGHT } = contract.screen;

  function gamePoint(clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    return [Math.floor((clientX - box.left) * WIDTH / box.width),
            Math.floor((clientY - box.top) * HEIGHT / box.height)];
  }

  const motion = (x, y) => parts.sendWhileLive({ type: toGame.motion, x, y });
  const button = (x, y, down) => parts.sendWhileLive({ type: toGame.button, x, y, down });
  canvas.addEventListener('mousemove', (e) => motion(...gamePoint(e.clientX, e.clientY)));
  canvas.addEventListener('mousedown', (e) => {
    canvas.focus();
    button(...gamePoint(e.clientX, e.clientY), true);
  });
  canvas.addEventListener('mouseup', (e) => button(...gamePoint(e.clientX, e.clientY), false));
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // A touch steers and fires as the mouse does.
  function touch(e, down) {
    e.preventDefault();
    const t = e.changedTouches[0];
    const point = gamePoint(t.clientX, t.clientY);
    motion(...point);
    if (down !== null) button(...point, down);
  }
  canvas.addEventListener('touchstart', (e) => { canvas.focus(); touch(e, true); }, { passive: false });
  canvas.addEventListener('touchmove', (e) => touch(e, null), { passive: false });
  canvas.addEventListener('touchend', (e) => touch(e, false), { passive: false });
  canvas.addEventListener('touchcancel', (e) => touch(e, false), { passive: false });

  for (const touchKey of document.querySelectorAll('#touch-keys button')) {
    touchKey.addEventListener('click', () => {
      parts.sendKey(touchKey.dataset.key, true, false);
      parts.sendKey(touchKey.dataset.key, false, false);
      canvas.focus();
    });
  }
});
