'use strict';
// A stand-in for navigator.getGamepads, put first in the page by the test server (startServer's
// `top`): one pad of the "standard" mapping in the first slot, plugged, pressed and moved by the
// test (window.testPad).
const STAND_IN_PAD = `<script>(() => {
  const pad = { index: 0, id: 'stand-in pad', mapping: 'standard', connected: true, timestamp: 0,
                axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
  let plugged = false;
  let readsLeft = Infinity;
  let unplugged = null;
  Object.defineProperty(Navigator.prototype, 'getGamepads', { configurable: true, value: () => {
    if (plugged && readsLeft-- <= 0) {
      plugged = false;
      readsLeft = Infinity;
      unplugged();
    }
    return [plugged ? pad : null, null, null, null];
  } });
  window.testPad = {
    plug: () => { plugged = true; dispatchEvent(new Event('gamepadconnected')); },
    unplug: () => { plugged = false; },
    button: (index, pressed) => { pad.buttons[index] = { pressed, value: pressed ? 1 : 0 }; },
    axis: (index, value) => { pad.axes[index] = value; },
    // The axis pushed for a number of the page's reads of the pads, then the pad unplugged, all in
    // the page: no round trip of the driver between them, however loaded the machine.
    axisThenUnplug: (index, value, reads) => new Promise((resolve) => {
      pad.axes[index] = value;
      readsLeft = reads;
      unplugged = resolve;
    }),
  };
})();</script>`;

module.exports = { STAND_IN_PAD };
