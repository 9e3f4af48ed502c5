'use strict';
// The canvas's size in the page, and the full-screen button.
window[window.wobbleboomContract.globals.pagePart]((contract, parts) => {
  const { canvas } = parts;
  const { width: WIDTH, height: HEIGHT } = contract.screen;

  // Whole multiples of 640 by 480, so every game pixel is a square of screen pixels; a window
  // smaller than the game gets the largest size that fits.
  function fit() {
    const stage = document.getElementById('stage');
    const fitScale = Math.min(stage.clientWidth / WIDTH, stage.clientHeight / HEIGHT);
    const scale = fitScale >= 1 ? Math.floor(fitScale) : fitScale;
    canvas.style.width = Math.floor(WIDTH * scale) + 'px';
    canvas.style.height = Math.floor(HEIGHT * scale) + 'px';
  }
  // The stage changes size with the window, full screen, and a replay's controls shown or gone.
  new ResizeObserver(fit).observe(document.getElementById('stage'));

  // index.html shows it only where the browser can go full screen.
  const fullscreenButton = document.getElementById('fullscreen');
  fullscreenButton.addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.documentElement.requestFullscreen().catch(() => {});
    canvas.focus();
  });
});
