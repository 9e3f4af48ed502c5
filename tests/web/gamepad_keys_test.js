'use strict';
// The page's reading of a game controller as keys (src/web/page/gamepad.js), driven as a table:
// each row a pad's state and the keys held before, and the keys pressed and let go.
const { test } = require('node:test');
const assert = require('node:assert');
const { padKeys } = require('../../src/web/page/gamepad.js');
// The layout the desktop's pad_mapping_test holds too: the stick's points on SDL's scale.
const layout = require('../../src/base/pad_layout.json');
const onScale = (value) => value / layout.stickTravel;

function pad({ mapping = 'standard', pressed = [], x = 0, axes = null, connected = true } = {}) {
  return {
    mapping, connected,
    axes: axes || [x, 0, 0, 0],
    buttons: Array.from({ length: 17 }, (_, i) => ({ pressed: pressed.includes(i), value: pressed.includes(i) ? 1 : 0 })),
  };
}

const CASES = [
  ['button 0 fires', pad({ pressed: [0] }), [], ['Space'], []],
  ['button 9 starts', pad({ pressed: [9] }), [], ['Enter'], []],
  ['button 8 leaves', pad({ pressed: [8] }), [], ['Escape'], []],
  ['the d-pad steers left and right', pad({ pressed: [14, 15] }), [], ['ArrowLeft', 'ArrowRight'], []],
  ['the d-pad\'s up and down are the replay\'s seeks', pad({ pressed: [12, 13] }), [], ['ArrowUp', 'ArrowDown'], []],
  ['a button still down presses nothing again', pad({ pressed: [0] }), ['Space'], [], []],
  ['a button let go is released', pad(), ['Space', 'Enter'], [], ['Space', 'Enter']],
  ['the stick at rest steers nowhere', pad({ x: 0 }), [], [], []],
  ['the stick inside the dead zone steers nowhere', pad({ x: -0.25 }), [], [], []],
  ['the stick short of the press point steers nowhere', pad({ x: 0.45 }), [], [], []],
  ['the stick past the press point steers left', pad({ x: -0.6 }), [], ['ArrowLeft'], []],
  ['the stick past the press point steers right', pad({ x: 0.6 }), [], ['ArrowRight'], []],
  ['a stick coming back short of the release point keeps steering', pad({ x: -0.4 }), ['ArrowLeft'], [], []],
  ['a stick back in the dead zone lets go', pad({ x: -0.2 }), ['ArrowLeft'], [], ['ArrowLeft']],
  ['the stick at the press point steers', pad({ x: onScale(layout.stickPressAt) }), [], ['ArrowRight'], []],
  ['the stick one step short of the press point steers nowhere', pad({ x: -onScale(layout.stickPressAt - 1) }), [], [], []],
  ['a stick back at the release point keeps steering', pad({ x: onScale(layout.stickReleaseAt) }), ['ArrowRight'], [], []],
  ['a stick one step inside the release point lets go', pad({ x: -onScale(layout.stickReleaseAt - 1) }), ['ArrowLeft'], [], ['ArrowLeft']],
  ['a stick swung across lets go of one side and steers to the other', pad({ x: 0.7 }), ['ArrowLeft'], ['ArrowRight'], ['ArrowLeft']],
  ['another mapping fires with button 0', pad({ mapping: '', pressed: [0] }), [], ['Space'], []],
  ['another mapping steers with axis 0', pad({ mapping: '', x: -0.9 }), [], ['ArrowLeft'], []],
  ['another mapping has no start, leave or d-pad', pad({ mapping: '', pressed: [8, 9, 12, 13, 14, 15] }), [], [], []],
  ['a pad without axes steers nowhere', pad({ axes: [] }), [], [], []],
  ['a pad unplugged mid-press lets go of all it held', null, ['Space', 'ArrowLeft'], [], ['Space', 'ArrowLeft']],
  ['a pad no longer connected lets go', pad({ pressed: [0], connected: false }), ['Space'], [], ['Space']],
];

for (const [name, state, heldBefore, press, release] of CASES) {
  test(name, () => {
    const keys = padKeys(state, new Set(heldBefore));
    assert.deepStrictEqual({ press: keys.press, release: keys.release }, { press, release });
    const held = new Set(heldBefore);
    for (const code of release) held.delete(code);
    for (const code of press) held.add(code);
    assert.deepStrictEqual([...keys.held].sort(), [...held].sort());
  });
}

test('a stick resting near the edge presses once and does not chatter', () => {
  let held = new Set();
  const changes = [];
  for (const x of [0.1, 0.55, 0.45, 0.52, 0.35, 0.49, 0.31, 0.6, 0.29, 0.45, 0.2]) {
    const keys = padKeys(pad({ x }), held);
    changes.push(...keys.press.map((code) => `+${code}`), ...keys.release.map((code) => `-${code}`));
    held = keys.held;
  }
  assert.deepStrictEqual(changes, ['+ArrowRight', '-ArrowRight']);
});
