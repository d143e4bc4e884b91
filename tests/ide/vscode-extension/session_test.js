'use strict';
// The extension's session work under plain node: the markup it finds, the
// private folder with the exchange file and the descriptor the editor reads,
// the editor's registered location, and the write-back of a save.
//   node session_test.js <extension source folder>
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const test = require('node:test');

const session = require(path.resolve(process.argv[2], 'session.js'));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'sw-vscode-session-'));
process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));

test('the markup around the cursor', () => {
  const html = '<p>a</p><svg viewBox="0 0 4 4"><svg x="1"><rect/></svg><path d="M0 0"/></svg><svg/> <b>x</b>';
  const outer = [8, html.indexOf('<svg/>')];
  const cases = [
    [html.indexOf('rect'), outer],                 // inside a nested svg: the outermost
    [html.indexOf('path'), outer],
    [html.indexOf('<svg/>') + 2, [html.indexOf('<svg/>'), html.indexOf('<svg/>') + 6]],
    [1, null],                                     // outside any svg
    [html.length - 2, null],
  ];
  for (const [offset, expected] of cases)
    assert.deepStrictEqual(session.findInlineSvg(html, offset), expected, `offset ${offset}`);
  assert.strictEqual(session.findInlineSvg('<svgx></svgx>', 2), null);
  assert.strictEqual(session.findInlineSvg('<svg', 2), null);
});

test('the host name as the editor accepts it', () => {
  const cases = [
    ['index.html', 'index.html'],
    ['a/b\\c', 'abc'],
    ['x\u202ey\u2066z\u0007', 'xyz'],
    ['..', 'inline SVG'],
    ['', 'inline SVG'],
    ['é'.repeat(300), 'é'.repeat(240)],
    ['😀'.repeat(300), '😀'.repeat(240)],
  ];
  for (const [name, expected] of cases)
    assert.strictEqual(session.hostDisplayName(name), expected, JSON.stringify(name));
});

test('a session folder the editor binds to', () => {
  const markup = '<svg xmlns="http://www.w3.org/2000/svg"><rect width="2" height="2"/></svg>';
  const made = session.prepareSession(path.join(scratch, 'base'), markup, 'page.vue');
  const uuid = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
  assert.match(made.sessionId, uuid);
  assert.strictEqual(path.basename(path.dirname(made.folder)), 'inline-sessions');
  assert.strictEqual(path.basename(made.folder), made.sessionId);
  assert.strictEqual(made.exchangeFile, path.join(made.folder, 'exchange.svg'));
  assert.strictEqual(fs.readFileSync(made.exchangeFile, 'utf8'), markup);
  const text = fs.readFileSync(path.join(made.folder, 'shapewright-inline.json'), 'utf8');
  assert.ok(Buffer.byteLength(text) <= 4096);
  assert.deepStrictEqual(JSON.parse(text), {
    schemaVersion: 1,
    protocol: 'shapewright-inline-context',
    sessionId: made.sessionId,
    exchangeFile: 'exchange.svg',
    hostDisplayName: 'page.vue',
  });
  for (const folder of [path.join(scratch, 'base'), path.dirname(made.folder), made.folder])
    assert.strictEqual(fs.statSync(folder).mode & 0o777, 0o700, folder);
  for (const file of ['exchange.svg', 'shapewright-inline.json'])
    assert.strictEqual(fs.statSync(path.join(made.folder, file)).mode & 0o777, 0o600, file);
  // A second session is a folder of its own.
  const second = session.prepareSession(path.join(scratch, 'base'), markup, 'page.vue');
  assert.notStrictEqual(second.folder, made.folder);
  // A base that is a link to somewhere else is refused.
  fs.symlinkSync(os.tmpdir(), path.join(scratch, 'linked'));
  assert.throws(() => session.prepareSession(path.join(scratch, 'linked'), markup, 'x'));
});

test('the location the editor registered', () => {
  const config = path.join(scratch, 'config');
  const file = path.join(config, 'Shapewright', 'Integrations', 'VisualStudioCode', 'ApplicationPathJson');
  const environment = { XDG_CONFIG_HOME: config };
  assert.strictEqual(session.editorLocation(environment), null);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  const cases = [
    ['"/opt/Quorvel/Shapewright/Shapewright"', '/opt/Quorvel/Shapewright/Shapewright'],
    ['"/opt/\\u00e9/Shapewright"', '/opt/é/Shapewright'],
    ['"relative/Shapewright"', null],
    ['["/opt/Shapewright"]', null],
    ['not json', null],
  ];
  for (const [text, expected] of cases) {
    fs.writeFileSync(file, text);
    assert.strictEqual(session.editorLocation(environment), expected, text);
  }
});

test('the editor is started on the exchange file without a shell', () => {
  const made = session.prepareSession(path.join(scratch, 'start'), '<svg/>', 'a.html');
  const calls = [];
  const fake = (program, args, options) => {
    calls.push({ program, args, options });
    return { unref() {} };
  };
  session.startEditor('/opt/Shapewright/Shapewright', made, fake);
  assert.deepStrictEqual(calls.map((c) => [c.program, c.args]), [['/opt/Shapewright/Shapewright', [made.exchangeFile]]]);
  assert.strictEqual(calls[0].options.shell, undefined);
});

test('a save in the editor comes back as markup', async () => {
  const made = session.prepareSession(path.join(scratch, 'save'), '<svg/>', 'a.html');
  const saved = '<?xml version="1.0" encoding="utf-8"?>\n<!-- Created with: Quorvel Shapewright -->\n' +
    '<svg xmlns="http://www.w3.org/2000/svg"><circle r="1"/></svg>\n';
  const received = new Promise((resolve) => {
    const stop = session.watchExchange(made, (text) => {
      stop();
      resolve(text);
    });
  });
  // As the editor saves: a new file renamed over the exchange file.
  const temporary = path.join(made.folder, 't-' + 'a'.repeat(26));
  fs.writeFileSync(temporary, saved);
  fs.renameSync(temporary, made.exchangeFile);
  const text = await received;
  assert.strictEqual(text, saved);
  assert.strictEqual(session.markupForDocument(text), '<svg xmlns="http://www.w3.org/2000/svg"><circle r="1"/></svg>');
});
