'use strict';
// A stand-in for navigator.getGamepads, put first in the page by the test server (startServer's
// `top`): one pad of the "standard" mapping, plugged, pressed and moved by the test.
// One pad in the first slot, plugged and moved by the test (window.testPad).
const STAND_IN_PAD = `<script>(() => {
  const pad = { index: 0, id: 'stand-in pad', mapping: 'standard', connected: true, timestamp: 0,
                axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
  let plugged = false;
  Object.defineProperty(Navigator.prototype, 'getGamepads',
    { configurable: true, value: () => [plugged ? pad : null, null, null, null] });
  window.testPad = {
    plug: () => { plugged = true; dispatchEvent(new Event('gamepadconnected')); },
    unplug: () => { plugged = false; },
    button: (index, pressed) => { pad.buttons[index] = { pressed, value: pressed ? 1 : 0 }; },
    axis: (index, value) => { pad.axes[index] = value; },
  };
})();</script>`;

module.exports = { STAND_IN_PAD };
