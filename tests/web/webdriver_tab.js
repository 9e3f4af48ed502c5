'use strict';
// A MiniBrowser window in WebKit, through WebDriver (webdriver.js's openWindow): the tab of
// engines.js's WebKit engine, and the console keeper its page needs.
const fs = require('fs');
const { promisify } = require('util');
const execFile = promisify(require('child_process').execFile);
const { waitUntil } = require('./tab_wait');
const { canvasRecorder } = require('./frame_recorders');

const WEBDRIVER_KEYS = { ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
                         Escape: '\uE00C', Enter: '\uE007', Home: '\uE011', ' ': ' ' };

// What the page prints and the errors it meets, kept where a WebDriver script can read them: the
// classic protocol has no console. Put at the top of the page by the test server.
const KEEP_OUTPUT = `<script>(() => {
  const lines = window.wobbleboomOutput = [];
  for (const type of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[type];
    console[type] = (...args) => { lines.push({ type, text: args.join(' ') }); original.apply(console, args); };
  }
  addEventListener('error', (e) => lines.push({ type: 'pageerror',
    text: e.message || 'failed to load ' + (e.target.src || e.target.href) }), true);
  addEventListener('unhandledrejection', (e) => lines.push({ type: 'pageerror', text: String(e.reason) }));
})();</script>`;

class WebDriverTab {
  constructor(engine, window, server) {
    this.engine = engine;
    this.window = window;
    this.server = server;
    this.refusedBefore = server ? server.refused.length : 0;
  }

  keys(...actions) {
    return this.window.send('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }
  pointer(...actions) {
    return this.window.send('POST', '/actions', { actions: [{
      type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: actions.map((a) => (a.type === 'pointerMove' ?
        { ...a, x: Math.round(a.x), y: Math.round(a.y), origin: 'viewport', duration: 0 } : a)),
    }] });
  }
  press(key) { return this.keys({ type: 'keyDown', value: WEBDRIVER_KEYS[key] }, { type: 'keyUp', value: WEBDRIVER_KEYS[key] }); }
  keyDown(key) { return this.keys({ type: 'keyDown', value: WEBDRIVER_KEYS[key] }); }
  keyUp(key) { return this.keys({ type: 'keyUp', value: WEBDRIVER_KEYS[key] }); }
  // Printable characters, each pressed and let go.
  type(text) { return this.keys(...[...text].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }])); }
  mouseMove(x, y) { return this.pointer({ type: 'pointerMove', x, y }); }
  mouseClick(x, y) {
    return this.pointer({ type: 'pointerMove', x, y }, { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 });
  }
  mouseDrag(...points) {
    const [first, ...rest] = points.map(({ x, y }) => ({ type: 'pointerMove', x, y }));
    return this.pointer(first, { type: 'pointerDown', button: 0 }, ...rest, { type: 'pointerUp', button: 0 });
  }
  async element(selector) {
    return Object.values(await this.window.send('POST', '/element', { using: 'css selector', value: selector }))[0];
  }
  async click(selector) { await this.window.send('POST', `/element/${await this.element(selector)}/click`, {}); }
  async chooseFile(selector, file) {
    await this.window.send('POST', `/element/${await this.element(selector)}/value`, { text: file });
  }
  evaluate(fn, ...args) {
    return this.window.send('POST', '/execute/sync', { script: `return (${fn}).apply(null, arguments)`, args });
  }
  waitUntil(condition, seconds, what, ...args) { return waitUntil(this, condition, seconds, what, args); }
  box(selector) {
    return this.evaluate((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    }, selector);
  }
  // WebKitGTK's element screenshot shows the wrong part of the page; the viewport's is right,
  // and the element is cut from it by who reads the file.
  async screenshotOf(selector, file) {
    const [box, width] = await this.evaluate((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return [{ x: r.x, y: r.y, width: r.width, height: r.height }, innerWidth];
    }, selector);
    const png = Buffer.from(await this.window.send('GET', '/screenshot'), 'base64');
    fs.writeFileSync(file, png);
    const scale = png.readUInt32BE(16) / width;
    return { x: box.x * scale, y: box.y * scale, width: box.width * scale, height: box.height * scale };
  }
  // A screenshot of the whole screen of the window's X server, read from the server by `program`
  // (web_x_shot), not by the driver; and the element's rectangle in it: the window's place, the
  // chrome around the viewport (MiniBrowser's toolbar, above it) and the element's box.
  async xScreenshotOf(selector, file, program) {
    const [box, chromeWidth, chromeHeight] = await this.evaluate((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return [{ x: r.x, y: r.y, width: r.width, height: r.height }, outerWidth - innerWidth, outerHeight - innerHeight];
    }, selector);
    const { x, y } = await this.window.send('GET', '/window/rect');
    await execFile(program, [this.window.display, file]);
    return { x: x + chromeWidth + box.x, y: y + chromeHeight + box.y, width: box.width, height: box.height };
  }
  frames() { return canvasRecorder(this); }
  // Puts the page out of sight with its window minimised; what this returns gives the window its
  // old size back, which shows it again.
  async hide() {
    const { width, height } = await this.window.send('GET', '/window/rect');
    await this.window.send('POST', '/window/minimize', {});
    return () => this.window.send('POST', '/window/rect', { width, height });
  }
  async output() {
    const lines = await this.evaluate(() => window.wobbleboomOutput || [{ type: 'pageerror', text: 'no output kept' }]);
    const failures = this.server ? this.server.refused.slice(this.refusedBefore) : [];
    return { lines, failures };
  }
  close() { return this.window.close(); }
}

module.exports = { WebDriverTab, KEEP_OUTPUT };
