// ShapewrightMcp under the MCP SDK's own client over standard input and
// output: what a real agent host sees. SW_MCP_PROGRAM is the program,
// SW_MCP_HOST_PROGRAM the same entry with a scripted forwarder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const PROGRAM = process.env.SW_MCP_PROGRAM;
const HOST = process.env.SW_MCP_HOST_PROGRAM;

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

test('the stand-in forwarder answers every call with its failure', async (t) => {
  const session = await connect(t);
  const result = await session.client.callTool({ name: 'app_ping', arguments: {} });
  assert.equal(result.isError, true);
  assert.equal(result.content[0].text, 'Shapewright MCP bridge forwarding is not available in this build.');
  assert.deepEqual(result.structuredContent, { category: 'bridge_unavailable', mcpServerRunning: true });
  await finish(session);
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
