'use strict';
// A WebDriver window sized by its viewport, as puppeteer sizes a page's.

// Sizes the window of `tab` (a WebDriverTab) so that its viewport is `viewport`, whatever the
// window around it takes; the window manager's answer comes in its own time.
async function sizeViewport(tab, viewport) {
  let rect = { width: viewport.width, height: viewport.height };
  let inner;
  for (let attempt = 0; attempt < 3; ++attempt) {
    await tab.window.send('POST', '/window/rect', rect);
    const end = Date.now() + 5000;
    let before = null;
    do {
      await new Promise((resolve) => setTimeout(resolve, 100));
      before = inner;
      inner = await tab.evaluate(() => [innerWidth, innerHeight]);
      if (inner[0] === viewport.width && inner[1] === viewport.height) return;
    } while (Date.now() < end && !(before && before[0] === inner[0] && before[1] === inner[1]));
    rect = { width: rect.width + viewport.width - inner[0], height: rect.height + viewport.height - inner[1] };
  }
  throw new Error(`the viewport stays at ${inner}, not ${JSON.stringify(viewport)}`);
}

module.exports = { sizeViewport };
