// ShapewrightMcp under the MCP SDK's own client over standard input and
// output: what a real agent host sees. SW_MCP_PROGRAM is the program,
// SW_MCP_HOST_PROGRAM the same entry with a scripted forwarder,
// SW_MCP_BRIDGE_HOST the headless host of the editor's bridge server.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const PROGRAM = process.env.SW_MCP_PROGRAM;
const HOST = process.env.SW_MCP_HOST_PROGRAM;
const BRIDGE_HOST = process.env.SW_MCP_BRIDGE_HOST;
const FAKE_BRIDGE = join(dirname(fileURLToPath(import.meta.url)), '..', 'support', 'fake_bridge.py');

// The client is closed when the test ends, also when an assertion failed
// half-way, so a failing test never leaves the program running.
async function connect(t, { program = PROGRAM, args = [], env = {} } = {}) {
  const transport = new StdioClientTransport({ command: program, args, env: { ...process.env, ...env }, stderr: 'pipe' });
  const client = new Client({ name: 'shapewright-tests', version: '1.0.0' });
  const errors = [];
  client.onerror = (error) => errors.push(String(error));
  t.after(() => client.close());
  await client.connect(transport);
  return { client, errors };
}

async function finish({ client, errors }) {
  await client.close();
  assert.deepEqual(errors, [], 'the client reported protocol errors');
}

for (const [profile, count] of [['full', 175], ['small', 40], ['medium', 80]]) {
  test(`profile ${profile} lists ${count} tools`, async (t) => {
    const session = await connect(t, { args: profile === 'full' ? [] : ['--profile', profile] });
    const { client } = session;
    assert.deepEqual(client.getServerVersion(), { name: 'Shapewright MCP', version: '2.30.0' });
    assert.deepEqual(client.getServerCapabilities(), { tools: { listChanged: false } });
    const listed = await client.listTools();
    assert.equal(listed.tools.length, count);
    assert.deepEqual(listed._meta['shapewright/toolProfile'], { name: profile, toolCount: count, fullToolCount: 175 });
    const names = listed.tools.map((tool) => tool.name);
    assert.equal(new Set(names).size, count);
    if (profile === 'small') {
      assert.ok(names.includes('app_ping') && names.includes('render_previewPng'));
    }
    if (profile === 'medium') {
      assert.ok(names.includes('explorer_batch_overlay_icons'));
      assert.ok(!names.includes('sprite_create'));
    }
    await finish(session);
  });
}

test('calls outside the profile and unknown names are refused without forwarding', async (t) => {
  const folder = mkdtempSync(join(tmpdir(), 'sw-mcp-'));
  const record = join(folder, 'calls.jsonl');
  try {
    const session = await connect(t, { program: HOST, args: ['--profile', 'small'], env: { SW_MCP_RECORD: record } });
    const result = await session.client.callTool({ name: 'document_setSvg', arguments: { svg: '<svg/>' } });
    assert.equal(result.isError, true);
    assert.equal(result.structuredContent.category, 'tool_not_in_profile');
    assert.ok(result.content[0].text.startsWith('This tool is not available in the selected MCP profile.'));
    await assert.rejects(session.client.callTool({ name: 'nope', arguments: {} }),
      (error) => error.code === -32602 && error.message.includes('Unknown tool name.'));
    await finish(session);
    assert.ok(!existsSync(record) || readFileSync(record, 'utf8') === '', 'a refused call was forwarded');
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

// A port with nothing listening on it.
async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

function stderrLines(transport) {
  const lines = [];
  let pending = '';
  transport.stderr.on('data', (chunk) => {
    pending += chunk.toString();
    const parts = pending.split('\n');
    pending = parts.pop();
    lines.push(...parts);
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
  return lines;
}

async function connectCompanion(t, env) {
  const transport = new StdioClientTransport({ command: PROGRAM, args: [], env: { ...process.env, ...env }, stderr: 'pipe' });
  const lines = stderrLines(transport);
  const client = new Client({ name: 'shapewright-tests', version: '1.0.0' });
  t.after(() => client.close());
  await client.connect(transport);
  return { client, lines };
}

// The headless bridge host: the editor's own bridge server without windows.
async function startBridgeHost(t, runtime) {
  const host = spawn(BRIDGE_HOST, [], { env: { ...process.env, SHAPEWRIGHT_MCP_RUNTIME_DIR: runtime }, stdio: ['pipe', 'pipe', 'inherit'] });
  t.after(() => host.kill());
  const answers = createInterface({ input: host.stdout })[Symbol.asyncIterator]();
  const command = async (text) => {
    host.stdin.write(text + '\n');
    return JSON.parse((await answers.next()).value);
  };
  return { host, command };
}

test('nothing listening: bridge_unavailable and one status line', async (t) => {
  const runtime = mkdtempSync(join(tmpdir(), 'sw-mcp-runtime-'));
  t.after(() => rmSync(runtime, { recursive: true, force: true }));
  const port = await freePort();
  const { client, lines } = await connectCompanion(t, { SHAPEWRIGHT_MCP_PORT: String(port), SHAPEWRIGHT_MCP_RUNTIME_DIR: join(runtime, 'bridge') });
  for (let i = 0; i < 2; ++i) {
    const result = await client.callTool({ name: 'app_ping', arguments: {} });
    assert.equal(result.isError, true);
    assert.ok(result.content[0].text.startsWith('Unable to connect to Shapewright MCP bridge. '));
    assert.equal(result.structuredContent.category, 'bridge_unavailable');
    assert.equal(result.structuredContent.connectionError.stage, 'connect');
  }
  await client.ping();
  await lines.atLeast(1);
  assert.deepEqual(lines, [`Shapewright MCP: bridge_unavailable at 127.0.0.1:${port}`]);
});

test('the headless bridge: connected, pinned, and found after a fallback', { skip: !BRIDGE_HOST }, async (t) => {
  const runtime = mkdtempSync(join(tmpdir(), 'sw-mcp-runtime-'));
  t.after(() => rmSync(runtime, { recursive: true, force: true }));
  const folder = join(runtime, 'bridge');
  const port = await freePort();
  const env = { SHAPEWRIGHT_MCP_PORT: String(port), SHAPEWRIGHT_MCP_RUNTIME_DIR: folder };
  const { host, command } = await startBridgeHost(t, folder);
  const started = await command(`start ${port}`);
  assert.equal(started.ok, true);
  const { client, lines } = await connectCompanion(t, env);
  const ping = await client.callTool({ name: 'app_ping', arguments: {} });
  assert.equal(ping.isError, false, JSON.stringify(ping));
  assert.ok(ping.content[0].text.startsWith('pong'));
  assert.equal(ping.structuredContent.category, 'connected');
  assert.equal(ping.structuredContent.endpoint.source, 'configured');
  assert.equal(ping.structuredContent.bridge.pid, host.pid);
  const instance = started.status.instanceId;
  await lines.atLeast(1);
  assert.deepEqual(lines, [`Shapewright MCP: connected to 127.0.0.1:${port} instance ${instance}`]);

  // The bridge starts again on the same port: another instance.
  await command('stop');
  assert.equal((await command(`start ${port}`)).ok, true);
  const changed = await client.callTool({ name: 'app_ping', arguments: {} });
  assert.equal(changed.isError, true);
  assert.equal(changed.structuredContent.category, 'app_instance_unavailable');

  // Another listener holds the port: the bridge falls back, and a new
  // companion finds it through its record.
  await command('stop');
  const holder = createServer();
  await new Promise((resolve) => holder.listen(port, '127.0.0.1', resolve));
  t.after(() => holder.close());
  const fallback = await command(`start ${port}`);
  assert.equal(fallback.status.state, 'listening-fallback');
  const second = await connectCompanion(t, env);
  const found = await second.client.callTool({ name: 'app_ping', arguments: {} });
  assert.equal(found.isError, false, JSON.stringify(found));
  assert.equal(found.structuredContent.endpoint.source, 'runtime-discovery');
  assert.equal(found.structuredContent.actualPort, fallback.status.actualPort);
  await second.client.ping();
  await second.lines.atLeast(1);
  // The status line names the editor the records led to.
  assert.deepEqual(second.lines, [`Shapewright MCP: connected to 127.0.0.1:${fallback.status.actualPort} instance ${fallback.status.instanceId} (process ${host.pid}, from its discovery record)`]);
});

test("another user's endpoint gets no request", async (t) => {
  if (process.getuid() !== 0) {
    t.skip('needs root to run the fake bridge as nobody');
    return;
  }
  const folder = mkdtempSync(join(tmpdir(), 'sw-mcp-foreign-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  chmodSync(folder, 0o755);
  const log = join(folder, 'requests.jsonl');
  writeFileSync(log, '');
  chmodSync(log, 0o666);
  const fake = spawn('runuser', ['-u', 'nobody', '--', 'python3', FAKE_BRIDGE, log], { stdio: ['pipe', 'pipe', 'inherit'] });
  t.after(() => fake.kill());
  const port = Number((await createInterface({ input: fake.stdout })[Symbol.asyncIterator]().next()).value);
  const { client } = await connectCompanion(t, { SHAPEWRIGHT_MCP_PORT: String(port), SHAPEWRIGHT_MCP_RUNTIME_DIR: join(folder, 'bridge') });
  const result = await client.callTool({ name: 'app_ping', arguments: {} });
  assert.equal(result.isError, true);
  assert.equal(result.structuredContent.category, 'bridge_unavailable');
  assert.deepEqual(result.structuredContent.connectionError,
    { code: 0, message: 'Endpoint is owned by another user.', source: 'protocol', stage: 'identity' });
  assert.equal(readFileSync(log, 'utf8'), '');
});

test('editor payloads reach the client as results it accepts', async (t) => {
  const session = await connect(t, { program: HOST });
  const { client } = session;
  const array = await client.callTool({ name: 'app.getInfo', arguments: { _reply: { result: { message: 'List.', data: [1, 2, 3] } } } });
  assert.equal(array.isError, false);
  assert.equal(array.content[0].text, 'List.\n[1,2,3]');
  assert.equal(array.structuredContent, undefined);
  const scalar = await client.callTool({ name: 'app_getInfo', arguments: { _reply: { result: { data: 'text' } } } });
  assert.equal(scalar.content[0].text, '"text"');
  assert.equal(scalar.structuredContent, undefined);
  const object = await client.callTool({ name: 'app_getInfo', arguments: { _reply: { result: { message: 'Info.', data: { b: 2, a: 1 } } } } });
  assert.deepEqual(object.structuredContent, { a: 1, b: 2 });
  assert.equal(object.content[0].text, 'Info.\n{"a":1,"b":2}');
  const refused = await client.callTool({
    name: 'document_open',
    arguments: { _reply: { error: { code: -32000, message: 'Busy.', data: { status: 'rejected', category: 'lifecycle_guard' } } } },
  });
  assert.equal(refused.isError, true);
  assert.deepEqual(refused.structuredContent, { status: 'rejected', category: 'lifecycle_guard' });
  const failed = await client.callTool({ name: 'app_ping', arguments: { _fail: { message: 'Gone.', diagnostics: { category: 'app_instance_unavailable' } } } });
  assert.equal(failed.isError, true);
  assert.equal(failed.content[0].text, 'Gone.');
  await finish(session);
});

test('cancellations get no reply', async (t) => {
  const session = await connect(t, { program: HOST });
  const { client } = session;
  // Cancelling a call that was answered sends the cancellation notification;
  // so does a cancellation of an id the companion never saw.
  const controller = new AbortController();
  await client.callTool({ name: 'app_ping', arguments: {} }, undefined, { signal: controller.signal });
  controller.abort('done');
  await client.notification({ method: 'notifications/cancelled', params: { requestId: 12345, reason: 'test' } });
  // Replies leave in request order: once the ping is answered, the two
  // cancellations have been read, and nothing came back for them.
  await client.ping();
  await client.ping();
  await finish(session);
});
