'use strict';
// The extension's side of an inline editing session, free of the IDE's
// interface so that it runs under plain node: finding the markup, the
// private session folder with its exchange file and descriptor, the editor's
// registered location, and noticing the editor's saves.
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');

const PROTOCOL = 'shapewright-inline-context';
const EXCHANGE_FILE = 'exchange.svg';
const DESCRIPTOR_FILE = 'shapewright-inline.json';
const MAX_HOST_NAME_POINTS = 240;
const MAX_HOST_NAME_BYTES = 1024;
// Markup of more than this is not handed to the editor.
const MAX_MARKUP_BYTES = 16 * 1024 * 1024;

// The <svg>...</svg> element around `offset` (nested svg elements counted),
// as [start, end) offsets, or null when the offset is in no such element.
function findInlineSvg(text, offset) {
  const opens = [];
  const pairs = [];
  const tag = /<(\/?)svg(?=[\s>/])/g;
  let match;
  while ((match = tag.exec(text)) !== null) {
    const close = text.indexOf('>', match.index);
    if (close < 0)
      break;
    if (match[1] === '/') {
      const start = opens.pop();
      if (start !== undefined)
        pairs.push([start, close + 1]);
    } else if (text[close - 1] === '/') {
      pairs.push([match.index, close + 1]);
    } else {
      opens.push(match.index);
    }
    tag.lastIndex = close + 1;
  }
  // The outermost element that holds the offset.
  let best = null;
  for (const [start, end] of pairs)
    if (start <= offset && offset <= end && (!best || start < best[0]))
      best = [start, end];
  return best;
}

function isForbiddenPoint(point) {
  return point <= 0x1f || (point >= 0x7f && point <= 0x9f) || point === 0x2f || point === 0x5c ||
    point === 0x61c || point === 0x200e || point === 0x200f || (point >= 0x2028 && point <= 0x202e) ||
    (point >= 0x2066 && point <= 0x206f) || point === 0xfeff;
}

// The host's name as the editor accepts it: characters it refuses left out,
// at most 240 code points and 1024 bytes; "inline SVG" when nothing is left.
function hostDisplayName(name) {
  let kept = '';
  let points = 0;
  for (const character of String(name)) {
    if (isForbiddenPoint(character.codePointAt(0)))
      continue;
    if (points === MAX_HOST_NAME_POINTS || Buffer.byteLength(kept + character) > MAX_HOST_NAME_BYTES)
      break;
    kept += character;
    ++points;
  }
  return kept === '' || kept === '.' || kept === '..' ? 'inline SVG' : kept;
}

// The owner-only base of the sessions: the runtime folder when the desktop
// gives one, else the cache folder.
function sessionBase(environment = process.env) {
  if (environment.XDG_RUNTIME_DIR && path.isAbsolute(environment.XDG_RUNTIME_DIR))
    return path.join(environment.XDG_RUNTIME_DIR, 'shapewright-vscode');
  return path.join(os.homedir(), '.cache', 'shapewright-vscode');
}

function makePrivateFolder(folder) {
  fs.mkdirSync(folder, { recursive: true, mode: 0o700 });
  const status = fs.lstatSync(folder);
  if (!status.isDirectory() || status.isSymbolicLink() || status.uid !== process.getuid())
    throw new Error(`${folder} is not a folder of this user's own`);
  fs.chmodSync(folder, 0o700);
}

// Writes a new file only (never through an existing name or link).
function writeNewPrivateFile(file, bytes) {
  const descriptor = fs.openSync(file, fs.constants.O_WRONLY | fs.constants.O_CREAT | fs.constants.O_EXCL |
    fs.constants.O_NOFOLLOW, 0o600);
  try {
    fs.writeSync(descriptor, bytes);
    fs.fsyncSync(descriptor);
  } finally {
    fs.closeSync(descriptor);
  }
}

// A new session under `base`: <base>/inline-sessions/<uuid>/ with the
// markup as exchange.svg and the descriptor beside it.
function prepareSession(base, markup, hostName) {
  if (Buffer.byteLength(markup) > MAX_MARKUP_BYTES)
    throw new Error('The SVG markup is larger than 16 MiB.');
  const sessions = path.join(base, 'inline-sessions');
  makePrivateFolder(base);
  makePrivateFolder(sessions);
  const sessionId = crypto.randomUUID();
  const folder = path.join(sessions, sessionId);
  fs.mkdirSync(folder, { mode: 0o700 });
  const exchangeFile = path.join(folder, EXCHANGE_FILE);
  writeNewPrivateFile(exchangeFile, markup);
  const descriptor = {
    schemaVersion: 1,
    protocol: PROTOCOL,
    sessionId,
    exchangeFile: EXCHANGE_FILE,
    hostDisplayName: hostDisplayName(hostName),
  };
  writeNewPrivateFile(path.join(folder, DESCRIPTOR_FILE), JSON.stringify(descriptor));
  return { sessionId, folder, exchangeFile, markup };
}

// The editor's location as it registered it: one JSON string holding an
// absolute path. Null when there is none or it is not that.
function editorLocation(environment = process.env) {
  const configHome = environment.XDG_CONFIG_HOME && path.isAbsolute(environment.XDG_CONFIG_HOME)
    ? environment.XDG_CONFIG_HOME : path.join(os.homedir(), '.config');
  const file = path.join(configHome, 'Shapewright', 'Integrations', 'VisualStudioCode', 'ApplicationPathJson');
  let location;
  try {
    location = JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch (error) {
    return null;
  }
  return typeof location === 'string' && path.isAbsolute(location) ? location : null;
}

// Starts the editor on the exchange file, with an argument vector (no shell).
function startEditor(location, session, spawn = require('child_process').spawn) {
  const child = spawn(location, [session.exchangeFile], { detached: true, stdio: 'ignore' });
  child.unref();
  return child;
}

// Calls `onSaved(markup)` whenever the exchange file holds new markup that
// the editor saved; returns the function that stops watching.
function watchExchange(session, onSaved) {
  let last = session.markup;
  const look = () => {
    let now;
    try {
      now = fs.readFileSync(session.exchangeFile, 'utf8');
    } catch (error) {
      return;
    }
    if (now !== last && now.trim() !== '') {
      last = now;
      onSaved(now);
    }
  };
  // The editor replaces the file by renaming a new one over it: the folder
  // is watched, not the file.
  const watcher = fs.watch(session.folder, () => look());
  return () => watcher.close();
}

// The markup the editor saved, as it goes back into the document: without
// the XML declaration and the comments the editor puts in front of the root.
function markupForDocument(saved) {
  const root = saved.search(/<svg(?=[\s>/])/);
  return (root >= 0 ? saved.slice(root) : saved).replace(/\s+$/, '');
}

// Where the markup handed to the editor stands while the person goes on
// editing the document: its [start, end) offsets are moved by every change
// that lies wholly before it and left alone by changes wholly after it. A
// change that reaches into the markup, a reload that replaces the whole text
// or a closed document loses the place for good: a later save then has
// nowhere safe to go. Offsets and lengths are in the document's own units
// (UTF-16 code units in the IDE), as its change events give them.
class MarkupPlace {
  constructor(start, end, markup) {
    this.start = start;
    this.end = end;
    // What the document holds at [start, end) as far as this place knows.
    this.markup = markup;
    this.lost = null;
    this.ownWrite = null;
  }

  // One change event's changes, each { rangeOffset, rangeLength, text },
  // applied one after the other as the IDE applies them.
  follow(changes) {
    for (const change of changes) {
      if (this.lost)
        return;
      const from = change.rangeOffset;
      const to = from + change.rangeLength;
      const delta = change.text.length - change.rangeLength;
      if (this.ownWrite !== null && from >= this.start && to <= this.end) {
        // Part of the write-back itself, which the IDE may hand over in
        // pieces: the markup's end moves with it.
        this.end += delta;
      } else if (to <= this.start) {
        this.start += delta;
        this.end += delta;
      } else if (from >= this.end) {
        // Wholly after the markup: nothing moves.
      } else {
        this.lose('edited');
      }
    }
  }

  // The write-back of `markup` over [start, end) is about to be applied.
  beginWrite(markup) {
    this.ownWrite = markup;
  }

  // The write-back ended; `text` is the document's whole text now. The place
  // holds only when the document shows exactly what was written there.
  endWrite(applied, text) {
    const written = this.ownWrite;
    this.ownWrite = null;
    if (this.lost)
      return;
    const expected = applied ? written : this.markup;
    if (text.slice(this.start, this.end) !== expected) {
      this.lose('edited');
      return;
    }
    this.markup = expected;
  }

  // True when the document's `text` still holds the markup where this place
  // says it is.
  holds(text) {
    return !this.lost && text.slice(this.start, this.end) === this.markup;
  }

  lose(reason) {
    if (!this.lost)
      this.lost = reason;
  }
}

module.exports = {
  DESCRIPTOR_FILE, EXCHANGE_FILE, PROTOCOL, findInlineSvg, hostDisplayName, sessionBase, prepareSession,
  editorLocation, startEditor, watchExchange, markupForDocument, MarkupPlace,
};
