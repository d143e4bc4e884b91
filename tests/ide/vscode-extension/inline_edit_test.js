'use strict';
// The extension's inline edit inside a stand-in IDE: the markup the editor
// saves goes back exactly where the handed-out markup stands after the
// person's edits, or nowhere, with the person told and the saved SVG left in
// the exchange folder.
//   node inline_edit_test.js <extension source folder>
const assert = require('assert');
const fs = require('fs');
const Module = require('module');
const os = require('os');
const path = require('path');
const test = require('node:test');

const source = path.resolve(process.argv[2]);
const standInPath = path.join(__dirname, 'vscode_stand_in.js');
const resolve = Module._resolveFilename;
Module._resolveFilename = function (request, ...rest) {
  return request === 'vscode' ? standInPath : resolve.call(this, request, ...rest);
};
const vscode = require('vscode');
const session = require(path.join(source, 'session.js'));
const extension = require(path.join(source, 'extension.js'));
const { standIn } = vscode;

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'sw-vscode-inline-'));
process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));

// The editor's side: no program is started, and each save is handed to the
// extension as the exchange folder's watcher would.
let saveInEditor = null;
session.sessionBase = () => path.join(scratch, 'sessions');
session.editorLocation = () => '/opt/Shapewright/Shapewright';
session.startEditor = () => ({ on() {} });
session.watchExchange = (started, onSaved) => {
  saveInEditor = async (markup) => {
    fs.writeFileSync(started.exchangeFile, markup);
    await onSaved(markup);
  };
  saveInEditor.exchangeFile = started.exchangeFile;
  return () => {};
};

const MARKUP = '<svg width="8" height="8"><rect width="8" height="8"/></svg>';
const PAGE = `<p>before</p>\n${MARKUP}\n<p>after</p>\n`;
const SAVED = '<svg width="8" height="8"><circle r="4"/></svg>';
const EDITOR_FILE = `<?xml version="1.0" encoding="utf-8"?>\n<!-- Created with: Quorvel Shapewright -->\n${SAVED}\n`;

// Opens `text` with the cursor inside the markup and starts the inline edit.
function startInlineEdit(text = PAGE, cursor = text.indexOf('<rect')) {
  standIn.reset();
  saveInEditor = null;
  const context = { subscriptions: [] };
  extension.activate(context);
  const document = standIn.open('/work/page.html', text, cursor);
  standIn.commands.get('shapewright.editInlineSvg')();
  assert.ok(saveInEditor, 'a session was started');
  return document;
}

const at = (needle) => PAGE.indexOf(needle);
const markupStart = at('<svg');
const markupEnd = markupStart + MARKUP.length;

test('a save goes where the markup stands, or nowhere', async () => {
  const comment = '<!-- a note the user typed -->\n';
  const cases = [
    // [what the person did, the edits of one event, whether the markup is still there whole]
    ['a comment typed at the top', [{ offset: 0, length: 0, text: comment }], true],
    ['text typed right before the markup', [{ offset: markupStart, length: 0, text: 'x' }], true],
    ['the line above deleted', [{ offset: 0, length: at('<svg'), text: '' }], true],
    ['the line above replaced by a longer one', [{ offset: 3, length: 6, text: 'a much longer line' }], true],
    ['text typed right after the markup', [{ offset: markupEnd, length: 0, text: 'tail' }], true],
    ['the line below changed', [{ offset: at('after'), length: 5, text: 'later' }], true],
    ['one event above and below, lowest first',
      [{ offset: at('after'), length: 5, text: 'z' }, { offset: 0, length: 0, text: comment }], true],
    ['one event above twice, the second after the first',
      [{ offset: 0, length: 0, text: 'ab' }, { offset: 2, length: 0, text: 'cd' }], true],
    ['an attribute changed inside', [{ offset: at('"8"') + 1, length: 1, text: '9' }], false],
    ['text typed just inside the start', [{ offset: markupStart + 1, length: 0, text: ' ' }], false],
    ['text typed just inside the end', [{ offset: markupEnd - 1, length: 0, text: ' ' }], false],
    ['the markup deleted', [{ offset: markupStart, length: MARKUP.length, text: '' }], false],
    ['a deletion across its start', [{ offset: at('before'), length: markupStart - at('before') + 4, text: '' }], false],
    ['a deletion across its end', [{ offset: markupEnd - 3, length: 8, text: '' }], false],
    ['everything replaced by the same text', [{ offset: 0, length: PAGE.length, text: PAGE }], false],
    ['above, then inside in the same event',
      [{ offset: 0, length: 0, text: comment }, { offset: comment.length + markupStart + 2, length: 1, text: 'S' }],
      false],
  ];
  for (const [what, edits, kept] of cases) {
    const document = startInlineEdit();
    standIn.type(document, edits);
    const edited = document.getText();
    await saveInEditor(EDITOR_FILE);
    if (kept) {
      assert.strictEqual(edited.split(MARKUP).length, 2, `${what}: the case keeps the markup once`);
      assert.strictEqual(document.getText(), edited.replace(MARKUP, SAVED), what);
      assert.deepStrictEqual(standIn.messages, [], what);
    } else {
      assert.strictEqual(document.getText(), edited, `${what}: nothing replaced`);
      assert.strictEqual(standIn.messages.length, 1, what);
      assert.strictEqual(standIn.messages[0].kind, 'warning', what);
      assert.ok(standIn.messages[0].text.includes(saveInEditor.exchangeFile), `${what}: names where the save is`);
      assert.strictEqual(fs.readFileSync(saveInEditor.exchangeFile, 'utf8'), EDITOR_FILE, `${what}: the save stays`);
    }
  }
});

test('the issue\'s steps keep the comment and replace the markup in place', async () => {
  const document = startInlineEdit();
  standIn.type(document, [{ offset: 0, length: 0, text: '<!-- a note the user typed -->\n' }]);
  await saveInEditor(EDITOR_FILE);
  assert.strictEqual(document.getText(),
    `<!-- a note the user typed -->\n<p>before</p>\n${SAVED}\n<p>after</p>\n`);
});

test('a closed or reloaded document', async () => {
  let document = startInlineEdit();
  standIn.close(document);
  await saveInEditor(EDITOR_FILE);
  assert.strictEqual(document.getText(), PAGE);
  assert.match(standIn.messages[0].text, /was closed/);

  // Reloaded from disk with other lines above: the markup still stands whole.
  document = startInlineEdit();
  standIn.reload(document, `<h1>new title</h1>\n${PAGE}`);
  await saveInEditor(EDITOR_FILE);
  assert.strictEqual(document.getText(), `<h1>new title</h1>\n${PAGE.replace(MARKUP, SAVED)}`);

  // Reloaded with other markup: nothing is replaced.
  document = startInlineEdit();
  const other = PAGE.replace('<rect', '<path d="M0 0h8"/><rect');
  standIn.reload(document, other);
  await saveInEditor(EDITOR_FILE);
  assert.strictEqual(document.getText(), other);
  assert.strictEqual(standIn.messages.length, 1);
});

test('later saves follow the first write-back and the edits around it', async () => {
  for (const minimalEdits of [false, true]) {
    const document = startInlineEdit();
    // The IDE may hand the write-back over as its own smallest edit.
    standIn.workspaceOptions.minimalEdits = minimalEdits;
    await saveInEditor(EDITOR_FILE);
    standIn.type(document, [{ offset: 0, length: 0, text: 'top\n' }]);
    const second = '<svg width="8" height="8"><circle r="3"/><rect width="1" height="1"/></svg>';
    await saveInEditor(second);
    assert.strictEqual(document.getText(), `top\n${PAGE.replace(MARKUP, second)}`, `minimal ${minimalEdits}`);
    // Two saves at once are written one after the other.
    const third = '<svg width="8" height="8"/>';
    await Promise.all([saveInEditor(SAVED), saveInEditor(third)]);
    assert.strictEqual(document.getText(), `top\n${PAGE.replace(MARKUP, third)}`, `minimal ${minimalEdits}`);
    assert.deepStrictEqual(standIn.messages, []);
    // Once the person edits inside what was written back, later saves stay
    // in the exchange folder.
    standIn.type(document, [{ offset: document.getText().indexOf('/>'), length: 0, text: ' id="mine"' }]);
    const edited = document.getText();
    await saveInEditor(SAVED);
    assert.strictEqual(document.getText(), edited);
    assert.strictEqual(standIn.messages.length, 1);
  }
});

test('an edit the IDE refuses is reported and the save stays', async () => {
  const document = startInlineEdit();
  standIn.workspaceOptions.refuseEdits = true;
  await saveInEditor(EDITOR_FILE);
  assert.strictEqual(document.getText(), PAGE);
  assert.match(standIn.messages[0].text, /could not be written/);
  // The markup is untouched, so the next save, once the IDE takes edits
  // again, goes in its place.
  standIn.workspaceOptions.refuseEdits = false;
  await saveInEditor(EDITOR_FILE);
  assert.strictEqual(document.getText(), PAGE.replace(MARKUP, SAVED));
});

// Generated edits around and into the markup. Where it is afterwards is found
// by searching the text (the typed text holds no "<"), not by offsets.
test('generated edits', async () => {
  let seed = 161;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return Math.floor(seed / 65536) % n;
  };
  const typed = () => ['', 'a', 'bc\n', '\n\n', 'é😀', 'word '][random(6)];
  for (let run = 0; run < 200; ++run) {
    const document = startInlineEdit();
    let intact = true;
    for (let n = 1 + random(6); n > 0; --n) {
      {
        const text = document.getText();
        const start = text.indexOf(MARKUP);
        // Mostly outside the markup, now and then into it.
        const inside = random(8) === 0;
        let offset;
        let length;
        if (inside || start < 0) {
          offset = random(text.length + 1);
          length = random(Math.min(20, text.length - offset) + 1);
        } else if (random(2) === 0) {
          offset = random(start + 1);
          length = random(start - offset + 1);
        } else {
          offset = start + MARKUP.length + random(text.length - start - MARKUP.length + 1);
          length = random(text.length - offset + 1);
        }
        const piece = typed();
        const from = start;
        const to = start + MARKUP.length;
        if (start < 0 || (offset < to && offset + length > from) || (offset > from && offset < to))
          intact = false;
        standIn.type(document, [{ offset, length, text: piece }]);
      }
    }
    const edited = document.getText();
    await saveInEditor(EDITOR_FILE);
    if (intact && edited.split(MARKUP).length === 2) {
      assert.strictEqual(document.getText(), edited.replace(MARKUP, SAVED), `run ${run}`);
    } else if (!intact) {
      assert.strictEqual(document.getText(), edited, `run ${run}: nothing replaced`);
      assert.strictEqual(standIn.messages.length, 1, `run ${run}`);
    }
  }
});
