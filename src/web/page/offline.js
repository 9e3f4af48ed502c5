'use strict';
// Play without the network: once the game has shown its first frame, a service worker (sw.js,
// written by the build) keeps every file of this build. Where browsers offer no service worker,
// or the page is not served from a secure origin, the page works as before, online only.
(function () {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const hadServiceWorker = Boolean(navigator.serviceWorker.controller);
  let touched = false;
  for (const type of ['keydown', 'pointerdown'])
    window.addEventListener(type, () => { touched = true; }, { capture: true, once: true });
  // A new build took over from the one this page came from: its files are the cached ones now.
  // Restart with them unless the player has begun; then the next visit brings them.
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (hadServiceWorker && !touched) location.reload();
  });

  // A few seconds after the first frame: the game's start is then past, and the service
  // worker's setting up (fetching every file) does not hold up the page's first moments.
  function register() {
    setTimeout(() => navigator.serviceWorker.register('sw.js')
      .catch((error) => console.warn('No play offline:', error.message)), 5000);
  }
  const { firstFrameKey, firstFrameAttribute } = window.wobbleboomContract;
  if (document.body.dataset[firstFrameKey]) {
    register();
    return;
  }
  const watch = new MutationObserver(() => {
    if (!document.body.dataset[firstFrameKey]) return;
    watch.disconnect();
    register();
  });
  watch.observe(document.body, { attributes: true, attributeFilter: [firstFrameAttribute] });
})();
