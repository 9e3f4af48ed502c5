'use strict';
// The seam between the game and the page from its one table, src/web/page/contract.js.
//   node seam.js write CONTRACT DIR
//     writes DIR/web_seam.h (the game's side: sizes, offsets, the orders of fields and names) and
//     DIR/seam.cmake (the link's exports and runtime methods, the screen's size), each only when
//     it changes;
//   node seam.js check ROOT STAMP
//     checks the rest of the tree against the table, names by name both ways, and touches STAMP.
// Either way a mismatch is printed and the exit status is 1, which stops the build.
const fs = require('fs');
const path = require('path');

const NAME = /^[A-Za-z_][A-Za-z0-9_]*$/;

function fail(problems) {
  for (const problem of problems) process.stderr.write(`seam: ${problem}\n`);
  process.exit(1);
}

function writeIfChanged(file, text) {
  if (!fs.existsSync(file) || fs.readFileSync(file, 'utf8') !== text) fs.writeFileSync(file, text);
}

// presentRects -> PRESENT_RECTS
const constantName = (name) => name.replace(/([a-z0-9])([A-Z])/g, '$1_$2').toUpperCase();

function names(contract) {
  const problems = [];
  const lists = { exports: contract.exports, runtime: contract.runtime, frameLogLayout: contract.frameLogLayout,
                  hooks: Object.values(contract.hooks) };
  for (const [list, values] of Object.entries(lists)) {
    if (!Array.isArray(values) || values.length === 0) problems.push(`contract.js names no ${list}`);
    else for (const value of values)
      if (typeof value !== 'string' || !NAME.test(value)) problems.push(`contract.js's ${list} holds ${JSON.stringify(value)}, not a name`);
  }
  for (const [what, { name, key }] of Object.entries(contract.storage))
    if (typeof name !== 'string' || !/^[A-Za-z0-9_.-]+$/.test(name) || typeof key !== 'string' || !key)
      problems.push(`contract.js's storage.${what} is not {name, key}`);
  for (const [field, type] of Object.entries(contract.replayEnd))
    if (!NAME.test(field) || !['boolean', 'int'].includes(type)) problems.push(`contract.js's replayEnd.${field} is ${type}`);
  if (!Array.isArray(contract.playing) || contract.playing.length === 0 || !contract.playing.every((what) => NAME.test(what)))
    problems.push(`contract.js's playing is ${JSON.stringify(contract.playing)}, not a list of names`);
  for (const table of ['hooks', 'toGame', 'toPage'])
    for (const [key, value] of Object.entries(contract[table]))
      if (key !== value) problems.push(`contract.js's ${table} ${key} is called ${value}`);
  for (const [what, value] of [['screen.width', contract.screen.width], ['screen.height', contract.screen.height],
                               ['keyCodeBytes', contract.keyCodeBytes], ['rect.bytes', contract.rect.bytes],
                               ['maxReplayBytes', contract.maxReplayBytes]])
    if (!Number.isInteger(value) || value <= 0) problems.push(`contract.js's ${what} is ${value}`);
  for (const [code, { sdl }] of Object.entries(contract.keys))
    if (!NAME.test(code) || !/^SDLK_\w+$/.test(sdl)) problems.push(`contract.js's key ${code} is ${sdl}`);
  for (const [field, type] of Object.entries(contract.frameLogTypes))
    if (!contract.types[type]) problems.push(`contract.js's frame log field ${field} has no type ${type}`);
  return problems;
}

function write(contractFile, dir) {
  const contract = require(path.resolve(contractFile));
  const problems = names(contract);
  if (problems.length) fail(problems);
  const rectFields = Object.entries(contract.rect.fields).map(([field, { at, signed }]) =>
    `constexpr RectField RECT_${field.toUpperCase()} = {${at}, ${signed}};`);
  const frameLogTypes = Object.entries(contract.frameLogTypes).map(([field, type]) =>
    `using FrameLog${field[0].toUpperCase()}${field.slice(1)} = ${contract.types[type].cpp};`);
  const keys = Object.entries(contract.keys).map(([code, { sdl }]) => `    {"${code}", ${sdl}},`);
  const header = `#pragma once
// Written by cmake/web/seam.js from src/web/page/contract.js: the game's side of the seam.
#include <SDL_keysym.h>

#include <cstddef>
#include <cstdint>

namespace seam {

constexpr int SCREEN_W = ${contract.screen.width};
constexpr int SCREEN_H = ${contract.screen.height};
constexpr int KEY_CODE_BYTES = ${contract.keyCodeBytes};
constexpr std::size_t MAX_REPLAY_BYTES = ${contract.maxReplayBytes};

// The keys the game knows, by the browser's KeyboardEvent.code.
struct KeyName {
    const char* code;
    SDLKey sym;
};
constexpr KeyName KEYS[] = {
${keys.join('\n')}
};

struct RectField {
    int at;
    bool is_signed;
};
constexpr int RECT_BYTES = ${contract.rect.bytes};
${rectFields.join('\n')}

// What the page keeps for the game (storage): the game's names, and no others.
constexpr const char* STORED_NAMES[] = {${Object.values(contract.storage).map(({ name }) => `"${name}"`).join(', ')}};

// How a replay asked for ended (replayEnd), field by field in the order the page reads them.
enum ReplayEndField {
${Object.keys(contract.replayEnd).map((name) => `    REPLAY_END_${constantName(name)},`).join('\n')}
    REPLAY_END_FIELDS
};

// What the game plays now (playing), in the order the page names them.
enum PlayingName {
${contract.playing.map((what) => `    PLAYING_${constantName(what)},`).join('\n')}
    PLAYING_NAMES
};

// web_frame_log_layout()'s entries, in the order the page reads them.
enum FrameLogEntry {
${contract.frameLogLayout.map((name) => `    FRAME_LOG_${constantName(name)},`).join('\n')}
    FRAME_LOG_ENTRIES
};
// The types of the log's count and of a frame's fields.
${frameLogTypes.join('\n')}

}  // namespace seam
`;
  const quoted = (list) => list.map((name) => `'${name}'`).join(',');
  const cmake = `# Written by cmake/web/seam.js from src/web/page/contract.js.
set(SEAM_EXPORTS "${quoted(contract.exports.map((name) => '_' + name))}")
set(SEAM_RUNTIME "${quoted(contract.runtime)}")
set(SEAM_SCREEN_W ${contract.screen.width})
set(SEAM_SCREEN_H ${contract.screen.height})
`;
  fs.mkdirSync(dir, { recursive: true });
  writeIfChanged(path.join(dir, 'web_seam.h'), header);
  writeIfChanged(path.join(dir, 'seam.cmake'), cmake);
}

const read = (file) => fs.readFileSync(file, 'utf8');
const filesIn = (dir, extensions) => fs.readdirSync(dir).filter((name) => extensions.includes(path.extname(name)))
  .map((name) => path.join(dir, name));
const withoutLineComments = (text) => text.replace(/(^|[^:'"])\/\/.*$/gm, '$1');
const found = (texts, pattern) => new Set(texts.flatMap((text) => [...withoutLineComments(text).matchAll(pattern)].map((m) => m[1])));

// Names one side uses that the table lacks, and names the table has that the side never uses.
function compare(problems, what, table, used) {
  for (const name of used) if (!table.has(name)) problems.push(`${what}: ${name} is used but not in contract.js`);
  for (const name of table) if (!used.has(name)) problems.push(`${what}: ${name} is in contract.js but never used`);
}

// Every message sent ({type: toGame.name}) and heard (case toGame.name:, === toGame.name) in
// the scripts, against the table: each name used is in it, and each in it is sent and heard.
function checkMessages(problems, contract, scripts) {
  const message = String.raw`\b(toGame|toPage)\.(\w+)`;
  // In each stretch of text the pattern's first group finds, every message named.
  const uses = (pattern) => {
    const byTable = { toGame: new Set(), toPage: new Set() };
    for (const text of scripts)
      for (const stretch of withoutLineComments(text).matchAll(new RegExp(pattern, 'g')))
        for (const m of stretch[1].matchAll(new RegExp(message, 'g'))) byTable[m[1]].add(m[2]);
    return byTable;
  };
  // A message's type is the value after `type:`, one name or a choice of names.
  const sent = uses(String.raw`\btype:\s*([^,{}]+)`);
  const heard = uses(String.raw`(?:\bcase\s+|===\s*)((?:contract\.)?\b(?:toGame|toPage)\.\w+)`);
  const named = uses(`(${message})`);
  for (const table of ['toGame', 'toPage']) {
    const names = new Set(Object.keys(contract[table]));
    for (const name of named[table])
      if (!names.has(name)) problems.push(`a message (${table}.name): ${name} is used but not in contract.js`);
    for (const name of names) {
      if (!sent[table].has(name)) problems.push(`a message (${table}.name): ${name} is in contract.js but never sent`);
      if (!heard[table].has(name)) problems.push(`a message (${table}.name): ${name} is in contract.js but never heard`);
    }
  }
}

function check(root, stamp) {
  const page = path.join(root, 'src', 'web', 'page');
  const contract = require(path.join(page, 'contract.js'));
  const problems = names(contract);
  // The game's side of the seam: src/web.
  const cppFiles = filesIn(path.join(root, 'src', 'web'), ['.cpp', '.h']);
  const cpp = cppFiles.map(read);
  // What the page keeps is named by the game (src/replay).
  const replay = filesIn(path.join(root, 'src', 'replay'), ['.cpp', '.h']).map(read).join('\n');
  for (const { name } of Object.values(contract.storage))
    if (!replay.includes(`"${name}"`)) problems.push(`storage: ${name} is in contract.js but src/replay keeps nothing under it`);
  // Every script that reaches the game: the page's, and the tests' and benchmarks' beside it.
  const scripts = [page, path.join(root, 'tests', 'web'), path.join(root, 'bench', 'web')]
    .filter((dir) => fs.existsSync(dir)).flatMap((dir) => filesIn(dir, ['.js'])).map(read);
  const gameJs = read(path.join(page, 'game.js'));

  compare(problems, 'a hook the game calls (Module.name in src/web)', new Set(Object.values(contract.hooks)),
          found(cpp, /\bModule\.(\w+)/g));
  compare(problems, 'a hook game.js gives the game (hooks.name in game.js)', new Set(Object.keys(contract.hooks)),
          found([gameJs], /\bhooks\.(\w+)/g));
  compare(problems, 'an export the scripts call (Module._name, callExport and ccall)', new Set(contract.exports),
          new Set([...found(scripts, /\bModule\._(\w+)/g), ...found(scripts, /\bcallExport\('(\w+)'/g),
                   ...found(scripts, /\bccall\('(\w+)'/g)]));
  compare(problems, 'a runtime method the scripts use (Module.name)', new Set(contract.runtime),
          new Set([...found(scripts, /\bModule\.([A-Za-z]\w*)/g)]));
  checkMessages(problems, contract, scripts);
  // The C side exports only through the list: EMSCRIPTEN_KEEPALIVE would export a name the list lacks.
  for (const [index, text] of cpp.entries())
    if (/EMSCRIPTEN_KEEPALIVE/.test(withoutLineComments(text)))
      problems.push(`EMSCRIPTEN_KEEPALIVE in ${path.relative(root, cppFiles[index])}: export through contract.js's list`);

  const html = read(path.join(page, 'index.html'));
  const canvas = html.match(/<canvas id="screen" width="(\d+)" height="(\d+)"/);
  if (!canvas) problems.push('index.html has no <canvas id="screen" width=".." height="..">');
  else if (Number(canvas[1]) !== contract.screen.width || Number(canvas[2]) !== contract.screen.height)
    problems.push(`index.html's canvas is ${canvas[1]}x${canvas[2]}, contract.js's screen ${contract.screen.width}x${contract.screen.height}`);

  if (problems.length) fail(problems);
  fs.writeFileSync(stamp, '');
}

const [mode, ...args] = process.argv.slice(2);
if (mode === 'write' && args.length === 2) write(...args);
else if (mode === 'check' && args.length === 2) check(...args);
else fail(['usage: seam.js write CONTRACT DIR | seam.js check ROOT STAMP']);
