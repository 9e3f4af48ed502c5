'use strict';
// The world's board from the game's page: the last game sent with three initials (remembered for
// next time) and the board's answer shown in the replays' line; a #board=<id> link plays that
// entry's replay through the viewer. The board is this site's own origin unless the build's
// board.json names another. A controller's Y button sends as the Send button does.
window[window.wobbleboomContract.globals.pagePart]((contract, parts) => {
  const { boardStorage } = contract;
  const element = (id) => document.getElementById(id);
  const form = element('send');
  const initials = element('initials');
  const LINK = /^#board=([0-9a-f]{16})$/;
  const UNREACHABLE = 'The board cannot be reached; the game stays kept';
  // Gamepad API's "standard" mapping: the top face button.
  const PAD_SEND = 3;

  // The board's address, '' for this site's own; board.json is the build's word for it.
  const board = fetch('board.json', { cache: 'no-cache' })
    .then((answer) => (answer.ok ? answer.json() : {}))
    .then((config) => (typeof config.board === 'string' ? config.board.replace(/\/+$/, '') : ''), () => '');
  const at = (path) => board.then((base) => (base ? `${base}/${path}` : path));
  board.then((base) => { if (base) element('board-link').href = `${base}/board`; });

  try {
    initials.value = localStorage.getItem(boardStorage.initials) || '';
  } catch (error) {
    initials.value = '';
  }
  initials.addEventListener('input', () => {
    initials.value = initials.value.toUpperCase().replace(/[^A-Z0-9]/g, '').slice(0, 3);
  });

  // A new entry's token, kept so that the board's page of this origin can take it down.
  function keepToken(entry) {
    if (typeof entry.token !== 'string') return;
    try {
      const tokens = JSON.parse(localStorage.getItem(boardStorage.tokens) || '{}');
      tokens[entry.id] = entry.token;
      localStorage.setItem(boardStorage.tokens, JSON.stringify(tokens));
    } catch (error) {
      // Not kept: the entry stays on the board for good.
    }
  }

  // The answer's one line: a JSON {error}, or the whole board away.
  async function refusal(answer) {
    try {
      const { error } = await answer.json();
      if (typeof error === 'string' && error) return `Not on the board: ${error}`;
    } catch (error) {
      // An answer that is not the board's: a host without one, a proxy's page.
    }
    return UNREACHABLE;
  }

  const ranks = (entry) => `on the board: #${entry.three_minutes.rank} in 3 minutes (${entry.three_minutes.score}), ` +
                           `#${entry.ten_minutes.rank} in 10 minutes (${entry.ten_minutes.score})`;

  let sending = false;
  async function send() {
    const bytes = parts.lastKept();
    if (!bytes || sending) return;
    const three = initials.value;
    if (!/^[A-Z0-9]{3}$/.test(three)) {
      parts.say('Type three initials (A to Z, 0 to 9) to send the game');
      initials.focus();
      return;
    }
    try {
      localStorage.setItem(boardStorage.initials, three);
    } catch (error) {
      // Not remembered; the game is sent all the same.
    }
    // Sent by Enter in the initials: the keys are the game's again, as after the page's buttons.
    parts.canvas.focus();
    sending = true;
    parts.say('Sending the game to the board…');
    try {
      const answer = await fetch(await at(`api/games?initials=${three}`), {
        method: 'POST', body: bytes, headers: { 'Content-Type': 'application/octet-stream' },
      });
      if (answer.ok) {
        const entry = await answer.json();
        keepToken(entry);
        parts.say(`${answer.status === 201 ? 'Sent' : 'Sent before'}: ${entry.initials} ${ranks(entry)}`);
      } else {
        parts.say(await refusal(answer));
      }
    } catch (error) {
      parts.say(UNREACHABLE);
    } finally {
      sending = false;
    }
  }

  async function playLink() {
    const link = LINK.exec(location.hash);
    if (!link) return;
    try {
      const answer = await fetch(await at(`api/games/${link[1]}/replay`));
      if (answer.ok) parts.playReplay(new Uint8Array(await answer.arrayBuffer()));
      else parts.say(`No replay played: ${(await refusal(answer)).replace(/^Not on the board: /, '')}`);
    } catch (error) {
      parts.say(`No replay played: ${UNREACHABLE.split(';')[0]}`);
    }
  }

  function offer() {
    form.hidden = !parts.lastKept();
  }

  let padWasPressed = false;
  parts.watchPads((pads) => {
    const pressed = pads.some((pad) => pad.mapping === 'standard' && pad.buttons[PAD_SEND] && pad.buttons[PAD_SEND].pressed);
    if (pressed && !padWasPressed && !form.hidden) send();
    padWasPressed = pressed;
  });

  form.addEventListener('submit', (e) => {
    e.preventDefault();
    send();
  });
  window.addEventListener('hashchange', playLink);
  parts.gameKept = offer;
  offer();
  playLink();
});
