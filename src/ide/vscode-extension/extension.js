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
  const hostName = path.basename(document.fileName || document.uri.path);
  let started;
  try {
    started = session.prepareSession(session.sessionBase(), text.slice(found[0], found[1]), hostName);
  } catch (error) {
    vscode.window.showErrorMessage(`The inline SVG could not be prepared: ${error.message}`);
    return;
  }
  const place = new session.MarkupPlace(found[0], found[1], text.slice(found[0], found[1]));
  const listening = [
    vscode.workspace.onDidChangeTextDocument((event) => {
      if (event.document === document)
        place.follow(event.contentChanges);
    }),
    vscode.workspace.onDidCloseTextDocument((closed) => {
      if (closed === document)
        place.lose('closed');
    }),
  ];
  // Saves come one after the other, each written back only once the one
  // before it is in place.
  let writing = Promise.resolve();
  const writeBack = async (saved) => {
    const markup = session.markupForDocument(saved);
    if (document.isClosed)
      place.lose('closed');
    if (!place.holds(document.getText())) {
      vscode.window.showWarningMessage(place.lost === 'closed'
        ? `${hostName} was closed, so the SVG saved in Quorvel Shapewright was not written back. ` +
          `It stays in ${started.exchangeFile}.`
        : `The SVG markup in ${hostName} was changed or removed since it went to Quorvel Shapewright, so the ` +
          `saved SVG was not written back. It stays in ${started.exchangeFile}.`);
      return;
    }
    const edit = new vscode.WorkspaceEdit();
    edit.replace(document.uri, new vscode.Range(document.positionAt(place.start), document.positionAt(place.end)),
      markup);
    place.beginWrite(markup);
    let applied = false;
    try {
      applied = await vscode.workspace.applyEdit(edit);
    } catch (error) {
      applied = false;
    }
    place.endWrite(applied, document.getText());
    if (!applied)
      vscode.window.showWarningMessage(`The SVG saved in Quorvel Shapewright could not be written into ${hostName}. ` +
        `It stays in ${started.exchangeFile}.`);
  };
  const stopWatching = session.watchExchange(started, (saved) => {
    writing = writing.then(() => writeBack(saved), () => writeBack(saved));
    return writing;
  });
  const stop = () => {
    stopWatching();
    for (const listener of listening)
      listener.dispose();
  };
  context.subscriptions.push({ dispose: stop });
  const child = session.startEditor(location, started);
  child.on('error', (error) => {
    stop();
    vscode.window.showErrorMessage(`Quorvel Shapewright could not be started: ${error.message}`);
  });
}

function deactivate() {}

module.exports = { activate, deactivate };
