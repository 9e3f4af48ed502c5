'use strict';
// What a tab's frames() gives: every picture the canvas showed, in order, for a test that must
// see frames too short for a screenshot now and then. `next()` gives the pictures since the last
// call, each a PNG and the rectangle to cut the canvas from (null: the PNG is the canvas).
const CANVAS = '#screen';

// Every canvas picture that differs from the one before, as a PNG data URL, read in the page
// after each animation frame; for engines whose driver sends no screencast. The picture is copied
// first: the data URL of a canvas that a worker draws into was at times no 640 by 480 picture in
// Firefox.
function recordCanvas(selector) {
  const canvas = document.querySelector(selector);
  const copy = document.createElement('canvas');
  copy.width = canvas.width;
  copy.height = canvas.height;
  const context = copy.getContext('2d');
  const record = { frames: [], last: '', on: true };
  window.wobbleboomFrames = record;
  const grab = () => {
    if (!record.on) return;
    context.drawImage(canvas, 0, 0);
    const picture = copy.toDataURL();
    if (picture !== record.last) record.frames.push(record.last = picture);
    requestAnimationFrame(grab);
  };
  requestAnimationFrame(grab);
}

function canvasRecorder(tab) {
  return {
    start: () => tab.evaluate(recordCanvas, CANVAS),
    // A few at a time: WebKit's driver fails on a script result of many megabytes.
    next: async () => (await tab.evaluate(() => window.wobbleboomFrames.frames.splice(0, 4)))
      .map((url) => ({ png: Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'), crop: null })),
    stop: () => tab.evaluate(() => { window.wobbleboomFrames.on = false; }),
  };
}

// Chromium's compositor sends every frame it shows to DevTools: what is on screen, none skipped.
// `tab` is a puppeteer tab (its `page`).
function screencast(tab) {
  const frames = [];
  let cdp;
  let box;
  return {
    start: async () => {
      box = await tab.box(CANVAS);
      cdp = await tab.page.createCDPSession();
      cdp.on('Page.screencastFrame', (frame) => {
        frames.push(frame);
        cdp.send('Page.screencastFrameAck', { sessionId: frame.sessionId }).catch(() => {});
      });
      await cdp.send('Page.startScreencast', { format: 'png', everyNthFrame: 1 });
    },
    next: async () => frames.splice(0).map((frame) => {
      const png = Buffer.from(frame.data, 'base64');
      // The frame shows the viewport in device pixels.
      const scale = frame.metadata.pageScaleFactor * png.readUInt32BE(16) / frame.metadata.deviceWidth;
      return { png, crop: { x: box.x * scale, y: (box.y + frame.metadata.offsetTop) * scale,
                            width: box.width * scale, height: box.height * scale } };
    }),
    stop: async () => {
      await cdp.send('Page.stopScreencast').catch(() => {});
      await cdp.detach().catch(() => {});
    },
  };
}

module.exports = { canvasRecorder, screencast };
