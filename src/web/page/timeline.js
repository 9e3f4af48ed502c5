'use strict';
// The replay's own controls while one plays: pause, slower, faster, one frame, leave, and its
// timeline. The buttons press the viewer's keys; the bar shows where the game says the replay
// stands (replayAt) and asks for a frame (seek), which the game's viewer goes to, exactly.
window[window.wobbleboomContract.globals.pagePart]((contract, parts) => {
  const { canvas, games } = parts;
  const element = (id) => document.getElementById(id);
  const group = element('replay-controls');
  const bar = element('time-bar');
  const done = element('time-done');
  const now = element('time-now');
  const pause = element('replay-pause');
  const FRAMES_PER_SECOND = 1000 / 16;
  let where = { frame: 0, total: 0, paused: false, speed: 1 };
  let dragging = false;

  function show() {
    const { frame, total, paused, speed } = where;
    done.style.width = `${100 * Math.min(frame, total) / Math.max(total, 1)}%`;
    const text = `${games.playTime(frame)} / ${games.playTime(total)}`;
    now.textContent = speed > 1 ? `${text} ${speed}x` : text;
    bar.setAttribute('aria-valuemax', String(total));
    bar.setAttribute('aria-valuenow', String(frame));
    bar.setAttribute('aria-valuetext', `${games.playTime(frame)} of ${games.playTime(total)}`);
    pause.textContent = paused ? 'Go on' : 'Pause';
    element('replay-step').disabled = !paused;
  }

  function seek(frame) {
    where.frame = Math.max(0, Math.min(where.total, Math.round(frame)));
    parts.sendWhileLive({ type: contract.toGame.seek, frame: where.frame });
    show();
  }
  const frameAt = (clientX) => {
    const box = bar.getBoundingClientRect();
    return (clientX - box.left) / box.width * where.total;
  };
  bar.addEventListener('pointerdown', (e) => {
    bar.setPointerCapture(e.pointerId);
    dragging = true;
    seek(frameAt(e.clientX));
  });
  bar.addEventListener('pointermove', (e) => {
    if (dragging) seek(frameAt(e.clientX));
  });
  const letGo = () => {
    if (!dragging) return;
    dragging = false;
    canvas.focus();
  };
  bar.addEventListener('pointerup', letGo);
  bar.addEventListener('pointercancel', letGo);
  // Reached with Tab, the bar moves as a slider does: by 5 s, 30 s a page, to either end.
  const STEPS = { ArrowLeft: -5, ArrowDown: -5, ArrowRight: 5, ArrowUp: 5, PageDown: -30, PageUp: 30 };
  bar.addEventListener('keydown', (e) => {
    let to = null;
    if (e.key in STEPS) to = where.frame + STEPS[e.key] * FRAMES_PER_SECOND;
    else if (e.key === 'Home') to = 0;
    else if (e.key === 'End') to = where.total;
    else if (e.key === 'Escape') canvas.focus();
    if (to === null) return;
    e.preventDefault();
    seek(to);
  });

  for (const button of group.querySelectorAll('button[data-key]')) {
    button.addEventListener('click', () => {
      parts.sendKey(button.dataset.key, true, false);
      parts.sendKey(button.dataset.key, false, false);
      canvas.focus();
    });
  }

  function playing(replay) {
    group.hidden = !replay;
    document.body.classList.toggle('replaying', replay);
    if (!replay) dragging = false;
  }

  parts.timeline = {
    started() {
      where = { frame: 0, total: 0, paused: false, speed: 1 };
      show();
      playing(true);
    },
    // Dragged, the bar stands where the pointer is until it lets go.
    at({ frame, total, paused, speed }) {
      where = { frame: dragging ? where.frame : frame, total, paused, speed };
      show();
    },
    ended: () => playing(false),
  };
});
