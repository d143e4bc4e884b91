// ShapewrightMcp under the MCP SDK's client against the built editor (run
// under tests/gui-run.sh): SW_MCP_PROGRAM is the companion, SW_EDITOR_PROGRAM
// the editor. Each editor gets a temporary icon, its own runtime folder and
// SHAPEWRIGHT_MCP_PORT.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const PROGRAM = process.env.SW_MCP_PROGRAM;
const EDITOR = process.env.SW_EDITOR_PROGRAM;
const ICON = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" width="24" height="24">' +
  '<path d="M12 2 22 22H2z" fill="#2a6"/><circle cx="12" cy="15" r="3" fill="#fff"/></svg>\n';
// What the editor answers for a catalogue tool while its tool table is not
// built in: the call reached the editor and was refused there.
const NOT_IN_BUILD = 'This tool is not available in this build.';

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// Polls a condition that another process makes true; fails after `seconds`.
async function waitFor(condition, seconds, what) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const value = condition();
    if (value) return value;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`timed out waiting for ${what}`);
}

// The records the folder holds now. An editor that starts removes the
// records of editors that have ended, so a record listed can be gone by the
// time it is read: it is no longer there, not an error.
function records(folder) {
  if (!existsSync(folder)) return [];
  const found = [];
  for (const name of readdirSync(folder).filter((entry) => entry.endsWith('.json'))) {
    let text;
    try {
      text = readFileSync(join(folder, name), 'utf8');
    } catch (error) {
      if (error.code === 'ENOENT') continue;
      throw error;
    }
    found.push(JSON.parse(text));
  }
  return found;
}

async function startEditor(t, folder, port, icon) {
  const editor = spawn(EDITOR, [icon], {
    env: { ...process.env, SHAPEWRIGHT_MCP_PORT: String(port), SHAPEWRIGHT_MCP_RUNTIME_DIR: folder },
    stdio: 'ignore',
  });
  const stop = () => { if (editor.exitCode === null && editor.signalCode === null) editor.kill('SIGKILL'); };
  t.after(stop);
  const record = await waitFor(() => records(folder).find((r) => r.pid === editor.pid && r.actualPort !== 0), 60,
    'the editor to publish its record');
  return { editor, record, stop };
}

async function companion(t, env) {
  const transport = new StdioClientTransport({ command: PROGRAM, args: [], env: { ...process.env, ...env }, stderr: 'pipe' });
  // Whole lines: a line may reach the pipe in more than one chunk.
  const lines = [];
  let pending = '';
  transport.stderr.on('data', (chunk) => {
    pending += chunk.toString();
    const parts = pending.split('\n');
    pending = parts.pop();
    lines.push(...parts.filter((l) => l));
    wake();
  });
  // The replies come on another pipe, which may be read first: a test
  // waits for the lines it checks (lines.atLeast(n)).
  let ended = false;
  const waiters = [];
  const wake = () => {
    for (let i = waiters.length - 1; i >= 0; --i)
      if (ended || lines.length >= waiters[i].count) {
        waiters[i].resolve();
        waiters.splice(i, 1);
      }
  };
  transport.stderr.on('end', () => {
    ended = true;
    wake();
  });
  Object.defineProperty(lines, 'atLeast', {
    value: (count) => new Promise((resolve) => {
      waiters.push({ count, resolve });
      wake();
    }),
  });
  const client = new Client({ name: 'shapewright-editor-tests', version: '1.0.0' });
  t.after(() => client.close());
  await client.connect(transport);
  return { client, lines };
}

function checkedTool(result, name, builtIn) {
  if (builtIn) {
    assert.equal(result.isError, false, `${name}: ${result.content?.[0]?.text}`);
  } else {
    assert.equal(result.isError, true);
    assert.ok(result.content[0].text.startsWith(NOT_IN_BUILD), `${name}: ${result.content[0].text}`);
  }
  return result;
}

test('the companion reaches the running editor', { skip: !EDITOR || !process.env.DISPLAY }, async (t) => {
  const scratch = mkdtempSync(join(tmpdir(), 'sw-mcp-editor-'));
  t.after(() => rmSync(scratch, { recursive: true, force: true }));
  const folder = join(scratch, 'bridge');
  const icon = join(scratch, 'icon.svg');
  writeFileSync(icon, ICON);
  const port = await freePort();
  const env = { SHAPEWRIGHT_MCP_PORT: String(port), SHAPEWRIGHT_MCP_RUNTIME_DIR: folder };
  const first = await startEditor(t, folder, port, icon);

  const { client, lines } = await companion(t, env);
  assert.equal((await client.listTools()).tools.length, 175);
  const ping = await client.callTool({ name: 'app_ping', arguments: {} });
  assert.equal(ping.isError, false);
  assert.ok(ping.content[0].text.startsWith('pong'));
  assert.equal(ping.structuredContent.category, 'connected');
  assert.equal(ping.structuredContent.endpoint.source, 'configured');
  assert.equal(ping.structuredContent.bridge.pid, first.editor.pid);

  // Decided once: an editor without its tool table refuses app_getInfo.
  const info = await client.callTool({ name: 'app_getInfo', arguments: {} });
  const builtIn = !(info.isError && info.content[0].text.startsWith(NOT_IN_BUILD));
  t.diagnostic(builtIn ? 'the editor answers its tools' : 'the editor refuses tools other than app_ping (no tool table)');
  checkedTool(info, 'app_getInfo', builtIn);
  checkedTool(await client.callTool({ name: 'document_new', arguments: {} }), 'document_new', builtIn);
  checkedTool(await client.callTool({ name: 'document_setSvg', arguments: { svg: ICON } }), 'document_setSvg', builtIn);
  const svg = checkedTool(await client.callTool({ name: 'document_getSvg', arguments: {} }), 'document_getSvg', builtIn);
  if (builtIn) {
    const text = svg.structuredContent?.svg ?? svg.content[0].text;
    const file = join(scratch, 'back.svg');
    writeFileSync(file, text);
    assert.equal(spawnSync('xmllint', ['--noout', file]).status, 0, 'document_getSvg passes xmllint');
  }
  const png = checkedTool(await client.callTool({ name: 'render_previewPng', arguments: {} }), 'render_previewPng', builtIn);
  if (builtIn) {
    const image = png.content.find((c) => c.type === 'image');
    const data = image ? image.data : png.structuredContent?.pngBase64;
    assert.ok(data, 'render_previewPng returns a PNG');
    const file = join(scratch, 'preview.png');
    writeFileSync(file, Buffer.from(data, 'base64'));
    assert.equal(spawnSync('pngcheck', [file]).status, 0, 'the preview passes pngcheck');
  }
  checkedTool(await client.callTool({ name: 'selection_get', arguments: {} }), 'selection_get', builtIn);
  // Replacing the whole text starts the document's history anew, so the
  // editor's own answer is that there is nothing to undo.
  const undo = await client.callTool({ name: 'history_undo', arguments: {} });
  if (builtIn) {
    assert.equal(undo.isError, true, 'history_undo after document_setSvg');
    assert.ok(undo.content[0].text.startsWith('Nothing to undo.'), `history_undo: ${undo.content[0].text}`);
  } else {
    checkedTool(undo, 'history_undo', builtIn);
  }
  await lines.atLeast(1);
  assert.deepEqual(lines, [`Shapewright MCP: connected to 127.0.0.1:${port} instance ${first.record.instanceId}`]);

  // The editor starts again on the same port: the companion stays bound to
  // the first one.
  first.stop();
  await waitFor(() => first.editor.exitCode !== null || first.editor.signalCode !== null, 30, 'the editor to end');
  const second = await startEditor(t, folder, port, icon);
  const changed = await client.callTool({ name: 'app_ping', arguments: {} });
  assert.equal(changed.isError, true);
  assert.equal(changed.structuredContent.category, 'app_instance_unavailable');
  second.stop();
  await waitFor(() => second.editor.exitCode !== null || second.editor.signalCode !== null, 30, 'the editor to end');

  // Another listener holds the port: the editor falls back and a new
  // companion finds it through its record.
  const holder = createServer();
  await new Promise((resolve) => holder.listen(port, '127.0.0.1', resolve));
  t.after(() => holder.close());
  const third = await startEditor(t, folder, port, icon);
  assert.equal(third.record.state, 'listening-fallback');
  const later = await companion(t, env);
  const found = await later.client.callTool({ name: 'app_ping', arguments: {} });
  assert.equal(found.isError, false, found.content[0].text);
  assert.equal(found.structuredContent.endpoint.source, 'runtime-discovery');
  assert.equal(found.structuredContent.bridge.pid, third.editor.pid);
});
