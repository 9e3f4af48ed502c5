'use strict';
// Imported into the game's side of the page: changes one canvas pixel behind the game's back
// after each present, for the canvas check to find.
(function () {
  const { context, afterPresent } = self[self.wobbleboomContract.globals.game];
  afterPresent.push(() => {
    context.fillStyle = '#010203';
    context.fillRect(639, 479, 1, 1);
  });
})();
