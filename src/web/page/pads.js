'use strict';
// Game controllers: only the page has the Gamepad API (a worker has none), so the page reads
// the pads every animation frame while one is connected and sends what they press as keys
// (gamepad.js maps a pad's state).
window[window.wobbleboomContract.globals.pagePart]((contract, parts) => {
  const { padKeys } = window[contract.globals.gamepad];

  // What each pad holds, by the pad's index; its keys are held in keys.js as well.
  const padHeld = new Map();
  parts.alsoLetGo(() => padHeld.clear());
  let padsPolled = false;
  // Who else reads the pads each time (send.js, for a button the game does not take).
  const watchers = [];
  parts.watchPads = (watch) => watchers.push(watch);
  function pollPads() {
    const pads = [...navigator.getGamepads()].filter(Boolean);
    for (const watch of watchers) watch(pads);
    for (const index of new Set([...padHeld.keys(), ...pads.map((pad) => pad.index)])) {
      const { press, release, held: nowHeld } =
        padKeys(pads.find((pad) => pad.index === index) || null, padHeld.get(index) || new Set());
      for (const code of release) parts.sendKey(code, false, false);
      for (const code of press) parts.sendKey(code, true, false);
      if (nowHeld.size) padHeld.set(index, nowHeld); else padHeld.delete(index);
    }
    padsPolled = pads.length > 0 || padHeld.size > 0;
    if (padsPolled) requestAnimationFrame(pollPads);
  }
  function pollPadsFromNow() {
    if (padsPolled) return;
    padsPolled = true;
    requestAnimationFrame(pollPads);
  }
  if (typeof navigator.getGamepads === 'function') {
    window.addEventListener('gamepadconnected', pollPadsFromNow);
    if ([...navigator.getGamepads()].some(Boolean)) pollPadsFromNow();
  }
});
