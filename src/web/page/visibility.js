'use strict';
// Out of sight the game holds until shown again (game.js); what the player held is let go, for
// they may let go of it unseen. page.js tells the game once started if the page is hidden then.
window[window.wobbleboomContract.globals.pagePart]((contract, parts) => {

  function tellVisibility() {
    if (document.hidden) parts.releaseAll();
    parts.sendWhileLive({ type: document.hidden ? contract.toGame.hidden : contract.toGame.visible });
  }
  document.addEventListener('visibilitychange', tellVisibility);
  parts.tellVisibility = tellVisibility;
});
