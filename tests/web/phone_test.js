'use strict';
// The page on phones held either way: where the picture and the buttons stand, what a player
// and a screen reader can reach, and a game started on each.
const { test } = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { playingSuite } = require('./game_look');
const { devtools } = require('./engines');
const { FIRST_FRAME, firstFrameIn } = require('./page_calls');
const contract = require('../../src/web/page/contract.js');

// Device emulation and the accessibility tree are Chromium's.
const the = playingSuite(devtools);

const phone = (width, height) => ({
  viewport: { width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: width > height },
});
const KEYS = { ArrowLeft: 'Previous screen', Space: 'Start', ArrowRight: 'Next screen', Escape: 'Leave' };
// Beside them before any game is kept, the replays' one button.
const REPLAY_BUTTONS = ['Open replay'];

// The boxes of the canvas and of every shown button, in CSS pixels.
const layout = (page) => page.evaluate(() => {
  const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, bottom: r.bottom }; };
  const buttons = {};
  for (const b of document.querySelectorAll('#controls button'))
    if (b.getBoundingClientRect().height > 0) buttons[b.dataset.key || b.id] = box(b);
  return { canvas: box(document.getElementById('screen')), buttons, width: innerWidth, height: innerHeight };
});

// The box of the replays' Open button.
const openBox = (page) => page.evaluate(() => {
  const r = document.getElementById('open-replay').getBoundingClientRect();
  return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
});

const inside = (b, l) => b.left >= 0 && b.top >= 0 && b.right <= l.width + 0.5 && b.bottom <= l.height + 0.5;

// Every button a player sees has a name a screen reader says.
async function namedButtons(page) {
  const names = [];
  const walk = (node) => {
    if (node.role === 'button') names.push(node.name);
    for (const child of node.children || []) walk(child);
  };
  walk(await page.accessibility.snapshot());
  return names;
}

// Starts a game with the Start button; with WOBBLEBOOM_SCREENSHOTS=1 the page is pictured for the
// README as `file`.
async function startByButton(game, file) {
  await game.page.tap('#touch-keys button[data-key="Space"]');
  await the.eyes.waitFor(game, (s) => s.screen === 'play', 20, 'the play field after Start');
  if (process.env.WOBBLEBOOM_SCREENSHOTS === '1')
    await game.page.screenshot({ path: path.join(__dirname, '..', '..', 'docs', 'screenshots', file) });
}

test('held sideways the picture takes the full height, with the buttons beside it on both sides', { timeout: 240000 }, async () => {
  const game = await the.openToCredits({ emulate: phone(851, 393) });
  const l = await layout(game.page);
  assert.ok(Math.abs(l.canvas.bottom - l.canvas.top - 393) < 1, `the picture's height: ${JSON.stringify(l.canvas)}`);
  assert.ok(Math.abs((l.canvas.right - l.canvas.left) * 3 - 393 * 4) < 4, 'the picture keeps its shape');
  for (const [key, side] of [['ArrowLeft', 'left'], ['Escape', 'left'], ['ArrowRight', 'right'], ['Space', 'right']]) {
    const b = l.buttons[key];
    assert.ok(b, `${key} shown`);
    assert.ok(inside(b, l), `${key} on the screen: ${JSON.stringify(b)}`);
    assert.ok(side === 'left' ? b.right <= l.canvas.left : b.left >= l.canvas.right, `${key} ${side} of the picture`);
    assert.ok(b.top > l.height / 2, `${key} in the lower half, where thumbs rest: ${JSON.stringify(b)}`);
    assert.ok(b.bottom - b.top >= 44 && b.right - b.left >= 44, `${key} large enough for a thumb`);
  }
  const open = await openBox(game.page);
  assert.ok(inside(open, l) && open.right <= l.canvas.left, `Open replay on the screen left of the picture: ${JSON.stringify(open)}`);
  assert.ok(open.bottom - open.top >= 44, 'Open replay large enough for a thumb');
  assert.deepStrictEqual((await namedButtons(game.page)).sort(), [...Object.values(KEYS), 'Full screen', ...REPLAY_BUTTONS].sort());
  await startByButton(game, 'phone-landscape.png');
  await game.page.close();
});

test('held upright the picture takes the full width, with the buttons under it', { timeout: 240000 }, async () => {
  const game = await the.openToCredits({ emulate: phone(393, 851) });
  const l = await layout(game.page);
  assert.ok(Math.abs(l.canvas.right - l.canvas.left - 393) < 1, `the picture's width: ${JSON.stringify(l.canvas)}`);
  for (const key of [...Object.keys(KEYS), 'fullscreen']) {
    const b = l.buttons[key];
    assert.ok(b, `${key} shown`);
    assert.ok(inside(b, l) && b.top >= l.canvas.bottom, `${key} on the screen under the picture: ${JSON.stringify(b)}`);
  }
  const open = await openBox(game.page);
  assert.ok(inside(open, l) && open.top >= l.canvas.bottom, `Open replay on the screen under the picture: ${JSON.stringify(open)}`);
  await startByButton(game, 'phone-portrait.png');
  await game.page.close();
});

// As on an iPhone, whose browsers cannot put a page full screen.
test('where the browser cannot go full screen, the page offers no full-screen button', { timeout: 240000 }, async () => {
  const page = await the.browser.puppeteer.newPage();
  await page.evaluateOnNewDocument(() =>
    Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false }));
  await page.emulate({ userAgent: await the.browser.puppeteer.userAgent(), ...phone(851, 393) });
  await page.goto(the.server.url, { waitUntil: 'load' });
  await page.waitForFunction(firstFrameIn, { timeout: 60000 }, FIRST_FRAME);
  const l = await layout(page);
  assert.deepStrictEqual(Object.keys(l.buttons).sort(), Object.keys(KEYS).sort());
  assert.deepStrictEqual((await namedButtons(page)).sort(), [...Object.values(KEYS), ...REPLAY_BUTTONS].sort());
  await page.close();
});

// What the page says (here a link refused) is seen whole either way, beside or under the picture,
// with every replay button offered.
for (const [width, height] of [[844, 390], [390, 844]]) test(`at ${width}x${height} the page's message is seen beside or under the picture`, { timeout: 240000 }, async () => {
  const game = await the.openToCredits({ emulate: phone(width, height) });
  await game.evaluate((storage, replay) => {
    localStorage.setItem(storage.lastReplay.key, replay);
    localStorage.setItem(storage.bestReplay.key, replay);
    window.beforeReload = true;
    location.reload();
  }, contract.storage, fs.readFileSync(path.join(__dirname, 'data', 'desktop-game.wbreplay')).toString('base64url'));
  await game.waitUntil((key) => !window.beforeReload && document.body.dataset[key], 60, 'the page reloaded', FIRST_FRAME);
  await game.waitUntil(() => !document.getElementById('watch-best').hidden, 10, 'the kept games offered');
  await game.evaluate(() => { location.hash = '#replay=AAAAA'; });
  await game.waitUntil(() => !document.getElementById('replay-status').hidden, 20, 'the message for a link cut short');
  const seen = await game.evaluate(() => {
    const status = document.getElementById('replay-status');
    const r = status.getBoundingClientRect();
    const c = document.getElementById('screen').getBoundingClientRect();
    const at = (x, y) => status.contains(document.elementFromPoint(x, y));
    return {
      box: { left: r.left, right: r.right, top: r.top, bottom: r.bottom },
      onScreen: r.width > 0 && r.left >= 0 && r.top >= 0 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5,
      overPicture: r.left < c.right && r.right > c.left && r.top < c.bottom && r.bottom > c.top,
      // Not cut off by what holds it: its corners are its own.
      corners: at(r.left + 2, r.top + 2) && at(r.right - 2, r.bottom - 2),
      whole: status.scrollHeight <= status.clientHeight + 1,
    };
  });
  assert.ok(seen.onScreen, `the message on the screen: ${JSON.stringify(seen.box)}`);
  assert.ok(!seen.overPicture, `the message beside the picture: ${JSON.stringify(seen.box)}`);
  assert.ok(seen.corners && seen.whole, `the message whole: ${JSON.stringify(seen)}`);
  await game.page.close();
});

// While a replay plays, its own controls (and no game button) stand beside or under the picture,
// every one on the screen and large enough for a thumb; held sideways the buttons are lowest
// where the thumbs rest.
for (const [width, height] of [[844, 390], [390, 844]]) test(`at ${width}x${height} a replay's controls are in reach of a thumb, clear of the picture`, { timeout: 240000 }, async () => {
  const game = await the.openToCredits({ emulate: phone(width, height) });
  const replay = fs.readFileSync(path.join(__dirname, 'data', 'desktop-game.wbreplay')).toString('base64url');
  await game.evaluate((hash) => { location.hash = hash; }, `#replay=${replay}`);
  await game.waitUntil(() => document.getElementById('replay-pause').getClientRects().length > 0, 30, 'the replay\'s controls');
  const seen = await game.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, bottom: r.bottom }; };
    const shown = (e) => e.getBoundingClientRect().height > 0;
    return {
      canvas: box(document.getElementById('screen')),
      bar: box(document.getElementById('time-bar')),
      buttons: Object.fromEntries([...document.querySelectorAll('#replay-controls button')].map((b) => [b.textContent, box(b)])),
      gameButtons: [...document.querySelectorAll('#touch-keys button')].filter(shown).map((b) => b.textContent),
      width: innerWidth,
      height: innerHeight,
    };
  });
  const clear = (b) => b.right <= seen.canvas.left || b.left >= seen.canvas.right || b.bottom <= seen.canvas.top || b.top >= seen.canvas.bottom;
  assert.deepStrictEqual(Object.keys(seen.buttons).sort(), ['Faster', 'Leave', 'Pause', 'Slower', 'Step']);
  assert.deepStrictEqual(seen.gameButtons, [], 'no game button while the replay plays');
  for (const [name, b] of Object.entries({ ...seen.buttons, timeline: seen.bar })) {
    assert.ok(inside(b, seen) && clear(b), `${name} on the screen, clear of the picture: ${JSON.stringify(b)}`);
    assert.ok(b.bottom - b.top >= 44, `${name} tall enough for a thumb: ${JSON.stringify(b)}`);
    if (width > height && name !== 'timeline') assert.ok(b.top > seen.height / 2, `${name} in the lower half: ${JSON.stringify(b)}`);
  }
  assert.ok(seen.bar.right - seen.bar.left >= (seen.canvas.right - seen.canvas.left) * 0.6, 'the timeline most of the picture\'s width');
  await game.page.close();
});
