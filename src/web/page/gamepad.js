'use strict';
// A game controller as the keys the game knows. padKeys(pad, held) takes a pad as
// navigator.getGamepads() gives it (null once unplugged) and the keys it held before, and tells
// which to press and which to let go. The "standard" mapping has its buttons where the browser
// knows them; any other pad steers by its first axis and fires with its first button.
(function (scope) {
  const inNode = typeof module === 'object' && module.exports;
  const contract = inNode ? require('./contract.js') : scope.wobbleboomContract;
  // The layout the desktop shares (src/base/pad_layout.json): a role's key, and the stick's
  // points on SDL's scale. The site's gamepad.js has it written in (cmake/web/site.cmake).
  const layout = inNode ? require('../../base/pad_layout.json') : /* PAD_LAYOUT_JSON */ null;
  // Each role's key by its KeyboardEvent.code, through the contract's key table.
  const codeOf = (role) => Object.keys(contract.keys).find((code) => contract.keys[code].sdl === layout.keys[role]);
  const buttons = (roles) => roles.map(([index, role]) => [index, codeOf(role)]);
  const STANDARD_BUTTONS = buttons([[0, 'fire'], [9, 'start'], [8, 'back'], [14, 'left'], [15, 'right'],
                                      [12, 'up'], [13, 'down']]);
  const OTHER_BUTTONS = buttons([[0, 'fire']]);
  // A stick steers once pushed to PRESS_AT and lets go only back inside RELEASE_AT: one resting
  // near either mark does not press and release by turns.
  const PRESS_AT = layout.stickPressAt / layout.stickTravel;
  const RELEASE_AT = layout.stickReleaseAt / layout.stickTravel;
  const STEERING = [[codeOf('left'), -1], [codeOf('right'), 1]];

  function padKeys(pad, held) {
    const wanted = new Set();
    if (pad && pad.connected !== false) {
      for (const [index, code] of pad.mapping === 'standard' ? STANDARD_BUTTONS : OTHER_BUTTONS)
        if (pad.buttons[index] && pad.buttons[index].pressed) wanted.add(code);
      const x = pad.axes.length > 0 ? pad.axes[0] : 0;
      for (const [code, side] of STEERING)
        if (side * x >= (held.has(code) ? RELEASE_AT : PRESS_AT)) wanted.add(code);
    }
    return {
      press: [...wanted].filter((code) => !held.has(code)),
      release: [...held].filter((code) => !wanted.has(code)),
      held: wanted,
    };
  }

  const gamepad = { padKeys, PRESS_AT, RELEASE_AT };
  if (inNode) module.exports = gamepad;
  else scope[scope.wobbleboomContract.globals.gamepad] = gamepad;
})(typeof self === 'object' ? self : globalThis);
