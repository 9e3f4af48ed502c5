// Under node the scripted game has no page: what the game tells one as it plays (contract.js's
// hook nowPlaying) goes nowhere. Run from the project root, where the game finds data/images.
{
  const { hooks } = require(require('path').resolve('src/web/page/contract.js'));
  Module[hooks.nowPlaying] = () => {};
}
