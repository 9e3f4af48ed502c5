'use strict';
// The world's board: both tables a page at a time, each entry's Watch a link to the game's page
// (#board=<id>, which plays it through the game's replay viewer), and a desktop game's file,
// dropped or chosen, sent with three initials. Every entry's text goes in as textContent only.
(function () {
  const element = (id) => document.getElementById(id);
  // The game's page keeps the initials and its entries' tokens under the same keys (contract.js's
  // boardStorage).
  const INITIALS = 'wobbleboom-initials';
  const TOKENS = 'wobbleboom-board-tokens';
  // As the board takes them: a larger body is refused unread.
  const MAX_BYTES = 65536;
  // Entries on a page of the board's table.
  const PAGE_SIZE = 20;
  const UNREACHABLE = 'The board cannot be reached';
  const CAPTIONS = { 3: 'The score reached in the first 3 minutes of play',
                     10: 'The score reached in the first 10 minutes of play' };
  const view = { span: 3, page: 1, pages: 1, marked: '' };
  let chosen = null;

  // The board's one line of an answer that is not a success.
  async function why(answer) {
    try {
      const { error } = await answer.json();
      if (typeof error === 'string' && error) return error;
    } catch (error) {
      // Not the board's answer: a proxy's page, a host without the board.
    }
    return `${UNREACHABLE} (${answer.status})`;
  }

  // The tokens this browser was given, by entry id: its own entries it may take down.
  function tokens() {
    try {
      const kept = JSON.parse(localStorage.getItem(TOKENS) || '{}');
      return kept && typeof kept === 'object' ? kept : {};
    } catch (error) {
      return {};
    }
  }
  function keepToken(id, token) {
    const kept = tokens();
    if (token) kept[id] = token;
    else delete kept[id];
    try {
      localStorage.setItem(TOKENS, JSON.stringify(kept));
    } catch (error) {
      // Not kept: the entry stays on the board for good.
    }
  }

  // The answer's line goes under the table shown again.
  async function takeDown(entry) {
    let line = `${UNREACHABLE}.`;
    try {
      const answer = await fetch(`api/games/${encodeURIComponent(entry.id)}`, {
        method: 'DELETE', headers: { Authorization: `Bearer ${tokens()[entry.id]}` },
      });
      if (answer.ok || answer.status === 404) keepToken(entry.id, null);
      line = answer.ok ? `${entry.initials}'s game is off the board.` : await why(answer);
      // Read to its end: a body left unread is cancelled, and the browser reports the request aborted.
      if (answer.ok) await answer.text();
    } catch (error) {
      // The board away: its line.
    }
    await show();
    element('table-status').textContent = line;
  }

  function row(entry) {
    const line = element('row').content.firstElementChild.cloneNode(true);
    const put = (name, text) => { line.querySelector(`.${name}`).textContent = String(text); };
    put('rank', entry.rank);
    put('initials', entry.initials);
    put('three', entry.three_minutes);
    put('ten', entry.ten_minutes);
    put('length', entry.length);
    put('sent', entry.sent);
    const watch = line.querySelector('.watch');
    watch.href = `./#board=${encodeURIComponent(entry.id)}`;
    watch.setAttribute('aria-label', `Watch ${entry.initials}'s game, rank ${entry.rank}`);
    const down = line.querySelector('.take-down');
    down.hidden = typeof tokens()[entry.id] !== 'string';
    down.setAttribute('aria-label', `Take ${entry.initials}'s game down`);
    down.addEventListener('click', () => takeDown(entry));
    if (entry.id === view.marked) line.classList.add('sent');
    line.dataset.id = entry.id;
    return line;
  }

  async function show() {
    const status = element('table-status');
    for (const button of document.querySelectorAll('#spans button'))
      button.setAttribute('aria-pressed', String(Number(button.dataset.span) === view.span));
    element('caption').textContent = CAPTIONS[view.span];
    try {
      const answer = await fetch(`api/board?span=${view.span}&page=${view.page}`, { cache: 'no-cache' });
      if (!answer.ok) {
        status.textContent = await why(answer);
        return;
      }
      const table = await answer.json();
      view.pages = Math.max(1, table.pages);
      element('entries').replaceChildren(...table.entries.map(row));
      status.textContent = table.entries.length ? '' : 'Nobody is on this board yet: be the first.';
    } catch (error) {
      status.textContent = `${UNREACHABLE}.`;
    }
    element('page-number').textContent = `Page ${view.page} of ${view.pages}`;
    element('previous').disabled = view.page <= 1;
    element('next').disabled = view.page >= view.pages;
  }

  function choose(file) {
    chosen = file || null;
    element('file-name').textContent = chosen ? chosen.name : 'No file chosen';
    element('send-status').textContent = '';
  }

  async function send() {
    const say = (text) => { element('send-status').textContent = text; };
    const initials = element('initials').value;
    if (!chosen) return say('Choose or drop a .wbreplay file first.');
    if (!/^[A-Z0-9]{3}$/.test(initials)) return say('Type three initials, A to Z and 0 to 9.');
    if (chosen.size > MAX_BYTES) return say(`${chosen.name} is too large to be a game the board takes.`);
    try {
      localStorage.setItem(INITIALS, initials);
    } catch (error) {
      // Not remembered; sent all the same.
    }
    say(`Sending ${chosen.name}…`);
    try {
      const answer = await fetch(`api/games?initials=${initials}`, {
        method: 'POST', body: await chosen.arrayBuffer(), headers: { 'Content-Type': 'application/octet-stream' },
      });
      if (!answer.ok) return say(`Not on the board: ${await why(answer)}`);
      const entry = await answer.json();
      if (entry.token) keepToken(entry.id, entry.token);
      say(`${answer.status === 201 ? 'Sent' : 'Sent before'}: ${entry.initials} is #${entry.three_minutes.rank} in 3 minutes ` +
          `(${entry.three_minutes.score}) and #${entry.ten_minutes.rank} in 10 minutes (${entry.ten_minutes.score}).`);
      view.marked = entry.id;
      view.page = Math.ceil(entry[view.span === 3 ? 'three_minutes' : 'ten_minutes'].rank / PAGE_SIZE);
      show();
    } catch (error) {
      say(`${UNREACHABLE}.`);
    }
  }

  for (const button of document.querySelectorAll('#spans button')) {
    button.addEventListener('click', () => {
      view.span = Number(button.dataset.span);
      view.page = 1;
      show();
    });
  }
  element('previous').addEventListener('click', () => { view.page -= 1; show(); });
  element('next').addEventListener('click', () => { view.page += 1; show(); });

  const initials = element('initials');
  try {
    initials.value = localStorage.getItem(INITIALS) || '';
  } catch (error) {
    initials.value = '';
  }
  initials.addEventListener('input', () => {
    initials.value = initials.value.toUpperCase().replace(/[^A-Z0-9]/g, '').slice(0, 3);
  });
  const picker = element('replay-file');
  picker.addEventListener('change', () => choose(picker.files[0]));
  const zone = element('desktop');
  document.addEventListener('dragover', (e) => {
    e.preventDefault();
    zone.classList.add('over');
  });
  document.addEventListener('dragleave', () => zone.classList.remove('over'));
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    zone.classList.remove('over');
    choose(e.dataTransfer.files[0]);
  });
  element('send').addEventListener('submit', (e) => {
    e.preventDefault();
    send();
  });
  show();
})();
