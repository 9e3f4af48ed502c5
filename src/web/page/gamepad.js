'use strict';
// A game controller as the keys the game knows. padKeys(pad, held) takes a pad as
// navigator.getGamepads() gives it (null once unplugged) and the keys it held before, and tells
// which to press and which to let go. The "standard" mapping has its buttons where the browser
// knows them; any other pad steers by its first axis and fires with its first button.
(function (scope) {
  const STANDARD_BUTTONS = [[0, 'Space'], [9, 'Enter'], [8, 'Escape'], [14, 'ArrowLeft'], [15, 'ArrowRight'],
                            [12, 'ArrowUp'], [13, 'ArrowDown']];
  const OTHER_BUTTONS = [[0, 'Space']];
  // A stick steers once pushed past PRESS_AT and lets go only back within RELEASE_AT: one resting
  // near either edge does not press and release by turns.
  const PRESS_AT = 0.5;
  const RELEASE_AT = 0.3;
  const STEERING = [['ArrowLeft', -1], ['ArrowRight', 1]];

  function padKeys(pad, held) {
    const wanted = new Set();
    if (pad && pad.connected !== false) {
      for (const [index, code] of pad.mapping === 'standard' ? STANDARD_BUTTONS : OTHER_BUTTONS)
        if (pad.buttons[index] && pad.buttons[index].pressed) wanted.add(code);
      const x = pad.axes.length > 0 ? pad.axes[0] : 0;
      for (const [code, side] of STEERING)
        if (side * x > (held.has(code) ? RELEASE_AT : PRESS_AT)) wanted.add(code);
    }
    return {
      press: [...wanted].filter((code) => !held.has(code)),
      release: [...held].filter((code) => !wanted.has(code)),
      held: wanted,
    };
  }

  const gamepad = { padKeys, PRESS_AT, RELEASE_AT };
  if (typeof module === 'object' && module.exports) module.exports = gamepad;
  else scope[scope.wobbleboomContract.globals.gamepad] = gamepad;
})(typeof self === 'object' ? self : globalThis);
