'use strict';
// The keyboard as the game's keys, and what is held: pads.js and the touch buttons press keys
// through `sendKey`; `releaseAll` lets go of everything held, as a blur of the canvas does.
window[window.wobbleboomContract.globals.pagePart]((contract, parts) => {
  const { canvas } = parts;

  // Keys the game plays with; the browser's own use of them (scrolling, buttons) stops while the
  // game has focus.
  const GAME_KEYS = new Set(Object.keys(contract.keys).filter((code) => contract.keys[code].play));
  const held = new Set();
  // What else lets go with the keys (pads.js's own record of what each pad holds).
  const alsoLetGo = [];
  function sendKey(code, down, alt, shift = false) {
    if (down) held.add(code); else held.delete(code);
    parts.sendWhileLive({ type: contract.toGame.key, code, down, alt, shift });
  }
  function releaseAll() {
    for (const code of [...held]) sendKey(code, false, false);
    for (const letGo of alsoLetGo) letGo();
  }
  canvas.addEventListener('keydown', (e) => {
    if (GAME_KEYS.has(e.code)) e.preventDefault();
    if (!e.repeat) sendKey(e.code, true, e.altKey, e.shiftKey);
  });
  canvas.addEventListener('keyup', (e) => {
    if (GAME_KEYS.has(e.code)) e.preventDefault();
    sendKey(e.code, false, e.altKey, e.shiftKey);
  });
  // A key let go while the game had no focus would otherwise stay held.
  canvas.addEventListener('blur', releaseAll);
  // Once a button of the page has done its work the keys are the game's again, unless the button
  // gave the focus to something of its own (a question's answers).
  document.addEventListener('click', (e) => {
    const button = e.target instanceof Element && e.target.closest('button');
    if (button && (document.activeElement === button || document.activeElement === document.body)) canvas.focus();
  });

  Object.assign(parts, { sendKey, releaseAll, alsoLetGo: (letGo) => alsoLetGo.push(letGo) });
});
