'use strict';
// Imported into the game's side of the page: changes one canvas pixel behind the game's back in
// each frame that shows the whole screen (a burst's), and puts it right in every other frame, for
// the canvas check to find in a burst frame only.
(function () {
  const { context, afterPresent } = self[self.wobbleboomContract.globals.game];
  const put = context.putImageData.bind(context);
  let picture = null;
  let whole = false;
  context.putImageData = (data, dx, dy, x, y, w, h) => {
    picture = data;
    whole = whole || (w === context.canvas.width && h === context.canvas.height);
    put(data, dx, dy, x, y, w, h);
  };
  afterPresent.push(() => {
    if (whole) {
      context.fillStyle = '#010203';
      context.fillRect(639, 479, 1, 1);
    } else if (picture) {
      put(picture, 0, 0, 639, 479, 1, 1);
    }
    whole = false;
  });
})();
