// Under node the scripted game has no page: each game the game hands to one (contract.js's hook
// gameKept) goes nowhere. Run from the project root, as the game reads data/images from there.
Module[require(require('path').resolve('src/web/page/contract.js')).hooks.gameKept] = () => {};
