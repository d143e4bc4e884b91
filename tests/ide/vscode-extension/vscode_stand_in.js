'use strict';
// A stand-in for the IDE's `vscode` module, as much of it as the extension
// uses: text documents with offsets and positions, change and close events,
// workspace edits, messages and commands. Changes are applied and reported
// as the IDE does: one event per edit, its changes applied one after the
// other, each with the offset and length of the text it replaced.

class Position {
  constructor(line, character) {
    this.line = line;
    this.character = character;
  }
}

class Range {
  constructor(start, end) {
    this.start = start;
    this.end = end;
  }
}

class WorkspaceEdit {
  constructor() {
    this.replacements = [];
  }
  replace(uri, range, text) {
    this.replacements.push({ uri, range, text });
  }
}

class TextDocument {
  constructor(fileName, text) {
    this.fileName = fileName;
    this.uri = { path: fileName, toString: () => `file://${fileName}` };
    this.text = text;
    this.version = 1;
    this.isClosed = false;
  }
  getText(range) {
    return range ? this.text.slice(this.offsetAt(range.start), this.offsetAt(range.end)) : this.text;
  }
  lineStarts() {
    const starts = [0];
    for (let i = 0; i < this.text.length; ++i)
      if (this.text[i] === '\n')
        starts.push(i + 1);
    return starts;
  }
  offsetAt(position) {
    const starts = this.lineStarts();
    if (position.line >= starts.length)
      return this.text.length;
    const lineEnd = position.line + 1 < starts.length ? starts[position.line + 1] - 1 : this.text.length;
    return Math.min(starts[position.line] + position.character, lineEnd);
  }
  positionAt(offset) {
    const clamped = Math.max(0, Math.min(offset, this.text.length));
    const starts = this.lineStarts();
    let line = 0;
    while (line + 1 < starts.length && starts[line + 1] <= clamped)
      ++line;
    return new Position(line, clamped - starts[line]);
  }
}

const changeListeners = new Set();
const closeListeners = new Set();
const commands = new Map();
const messages = [];
const workspaceOptions = { refuseEdits: false, minimalEdits: false };

function listen(set, listener) {
  set.add(listener);
  return { dispose: () => set.delete(listener) };
}

// Applies `edits` ({ offset, length, text }, one after the other) to the
// document as one change event.
function change(document, edits) {
  const contentChanges = [];
  for (const edit of edits) {
    const range = new Range(document.positionAt(edit.offset), document.positionAt(edit.offset + edit.length));
    document.text = document.text.slice(0, edit.offset) + edit.text + document.text.slice(edit.offset + edit.length);
    contentChanges.push({ range, rangeOffset: edit.offset, rangeLength: edit.length, text: edit.text });
  }
  ++document.version;
  for (const listener of [...changeListeners])
    listener({ document, contentChanges });
}

// The smallest edit that turns `before` into `after` inside the document
// from `offset` on: the common head and tail stay, as the IDE's own diff
// leaves them; `lines` keeps whole lines, as a reload from disk does.
function smallestEdit(offset, before, after, lines) {
  let head = 0;
  while (head < before.length && head < after.length && before[head] === after[head])
    ++head;
  let tail = 0;
  while (tail < before.length - head && tail < after.length - head &&
    before[before.length - 1 - tail] === after[after.length - 1 - tail])
    ++tail;
  if (lines) {
    head = head === 0 ? 0 : before.lastIndexOf('\n', head - 1) + 1;
    while (tail > 0 && before[before.length - tail - 1] !== '\n')
      --tail;
  }
  return { offset: offset + head, length: before.length - head - tail, text: after.slice(head, after.length - tail) };
}

module.exports = {
  Position,
  Range,
  WorkspaceEdit,
  workspace: {
    onDidChangeTextDocument: (listener) => listen(changeListeners, listener),
    onDidCloseTextDocument: (listener) => listen(closeListeners, listener),
    async applyEdit(edit) {
      if (workspaceOptions.refuseEdits)
        return false;
      for (const { uri, range, text } of edit.replacements) {
        const document = module.exports.window.activeTextEditor.document;
        if (document.isClosed || uri !== document.uri)
          return false;
        const offset = document.offsetAt(range.start);
        const length = document.offsetAt(range.end) - offset;
        change(document, [workspaceOptions.minimalEdits
          ? smallestEdit(offset, document.text.slice(offset, offset + length), text, false)
          : { offset, length, text }]);
      }
      return true;
    },
  },
  window: {
    activeTextEditor: null,
    showInformationMessage: (text) => messages.push({ kind: 'information', text }),
    showWarningMessage: (text) => messages.push({ kind: 'warning', text }),
    showErrorMessage: (text) => messages.push({ kind: 'error', text }),
  },
  commands: {
    registerCommand(id, handler) {
      commands.set(id, handler);
      return { dispose: () => commands.delete(id) };
    },
  },
  // What the tests drive, beyond the IDE's own interface.
  standIn: {
    TextDocument,
    commands,
    messages,
    workspaceOptions,
    open(fileName, text, cursor) {
      const document = new TextDocument(fileName, text);
      module.exports.window.activeTextEditor = { document, selection: { active: document.positionAt(cursor) } };
      return document;
    },
    // The person's typing: one event with these edits.
    type: change,
    close(document) {
      document.isClosed = true;
      for (const listener of [...closeListeners])
        listener(document);
    },
    // The file changed on disk and the IDE took it in: the lines that differ
    // are replaced.
    reload(document, text) {
      change(document, [smallestEdit(0, document.text, text, true)]);
    },
    reset() {
      changeListeners.clear();
      closeListeners.clear();
      commands.clear();
      messages.length = 0;
      workspaceOptions.refuseEdits = false;
      workspaceOptions.minimalEdits = false;
      module.exports.window.activeTextEditor = null;
    },
  },
};
