'use strict';
// A page in Chromium or Firefox, through puppeteer: the tab of engines.js's puppeteer engines.
const { waitUntil } = require('./tab_wait');
const { canvasRecorder, screencast } = require('./frame_recorders');

class PuppeteerTab {
  constructor(engine, page) {
    this.engine = engine;
    this.page = page;
    this.lines = [];
    this.failures = [];
    page.on('console', (m) => this.lines.push({ type: m.type(), text: m.text() }));
    page.on('pageerror', (e) => this.lines.push({ type: 'pageerror', text: e.message }));
    page.on('response', (r) => { if (r.status() >= 400) this.failures.push(`${r.status()} ${r.url()}`); });
    page.on('requestfailed', (r) => this.failures.push(`${r.failure().errorText} ${r.url()}`));
  }

  press(key) { return this.page.keyboard.press(key); }
  keyDown(key) { return this.page.keyboard.down(key); }
  keyUp(key) { return this.page.keyboard.up(key); }
  type(text) { return this.page.keyboard.type(text); }
  mouseMove(x, y) { return this.page.mouse.move(x, y); }
  mouseClick(x, y) { return this.page.mouse.click(x, y); }
  // Presses the mouse at the first point, moves through the others held, and lets go at the last.
  async mouseDrag(...points) {
    await this.page.mouse.move(points[0].x, points[0].y);
    await this.page.mouse.down();
    for (const { x, y } of points.slice(1)) await this.page.mouse.move(x, y);
    await this.page.mouse.up();
  }
  click(selector) { return this.page.click(selector); }
  tap(selector) { return this.page.tap(selector); }
  touchTap(x, y) { return this.page.touchscreen.tap(x, y); }
  touchStart(x, y) { return this.page.touchscreen.touchStart(x, y); }
  touchMove(x, y) { return this.page.touchscreen.touchMove(x, y); }
  touchEnd() { return this.page.touchscreen.touchEnd(); }
  evaluate(fn, ...args) { return this.page.evaluate(fn, ...args); }
  waitUntil(condition, seconds, what, ...args) { return waitUntil(this, condition, seconds, what, args); }
  async box(selector) { return (await this.page.$(selector)).boundingBox(); }
  // Chooses `file` in the file input at `selector`, as the browser's file dialog would.
  async chooseFile(selector, file) { await (await this.page.$(selector)).uploadFile(file); }
  async screenshotOf(selector, file) {
    await this.page.screenshot({ path: file, clip: await this.box(selector) });
    return null;
  }
  frames() { return this.engine.screencast ? screencast(this) : canvasRecorder(this); }
  // Puts the page out of sight as the browser does for a tab behind another: a new tab is brought
  // to the front. Returns what brings this one back.
  async hide() {
    const other = await this.page.browser().newPage();
    await other.bringToFront();
    return async () => {
      await this.page.bringToFront();
      await other.close();
    };
  }
  async output() { return { lines: this.lines, failures: this.failures }; }
  close() { return this.page.close(); }
}

module.exports = { PuppeteerTab };
