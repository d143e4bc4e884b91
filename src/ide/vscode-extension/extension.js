'use strict';
// Edit Inline SVG in Quorvel Shapewright: the markup around the cursor goes
// to the editor through a private session, and every save there comes back.
const path = require('path');
const vscode = require('vscode');
const session = require('./session');

function activate(context) {
  context.subscriptions.push(vscode.commands.registerCommand('shapewright.editInlineSvg', () => editInlineSvg(context)));
}

function editInlineSvg(context) {
  const editor = vscode.window.activeTextEditor;
  if (!editor) {
    vscode.window.showInformationMessage('Open a document that holds SVG markup first.');
    return;
  }
  const document = editor.document;
  const text = document.getText();
  const found = session.findInlineSvg(text, document.offsetAt(editor.selection.active));
  if (!found) {
    vscode.window.showInformationMessage('Place the cursor inside <svg> markup to edit it in Quorvel Shapewright.');
    return;
  }
  const location = session.editorLocation();
  if (!location) {
    vscode.window.showErrorMessage('Quorvel Shapewright was not found. Start it once, then try again.');
    return;
  }
  let started;
  try {
    started = session.prepareSession(session.sessionBase(), text.slice(found[0], found[1]),
      path.basename(document.fileName || document.uri.path));
  } catch (error) {
    vscode.window.showErrorMessage(`The inline SVG could not be prepared: ${error.message}`);
    return;
  }
  // The range follows the document's edits as markers would.
  let range = new vscode.Range(document.positionAt(found[0]), document.positionAt(found[1]));
  const stop = session.watchExchange(started, async (saved) => {
    const markup = session.markupForDocument(saved);
    const edit = new vscode.WorkspaceEdit();
    edit.replace(document.uri, range, markup);
    if (await vscode.workspace.applyEdit(edit)) {
      const start = document.offsetAt(range.start);
      range = new vscode.Range(range.start, document.positionAt(start + markup.length));
    }
  });
  context.subscriptions.push({ dispose: stop });
  const child = session.startEditor(location, started);
  child.on('error', (error) => {
    stop();
    vscode.window.showErrorMessage(`Quorvel Shapewright could not be started: ${error.message}`);
  });
}

function deactivate() {}

module.exports = { activate, deactivate };
