// Reads generated components with their hosts' own tools, as a project
// that uses them would: a React component through Babel (TypeScript and
// JSX) and then rendered by React; a Vue single-file component through
// Vue's compiler (template and scoped style) and then rendered by Vue.
//   node read-components.mjs <components.json>
// The input is a list of {id, kind: "react" | "vue", source}; the output,
// on standard output, one {id, errors, warnings, ran, code, markup, name}
// per component: `code` is what the host compiled, `markup` the drawing it
// renders (for Vue with the compiled style sheet inside the svg, as the
// page applies it), `name` the component's name, `ran` whether anything of
// the icon was called.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const require = createRequire(dirname(fileURLToPath(import.meta.url)) + '/');
const babel = require('@babel/core');
const React = require('react');
const ReactServer = require('react-dom/server');
const sfc = require('@vue/compiler-sfc');
const Vue = require('vue');
const VueServer = require('vue/server-renderer');

// What an icon's code would reach for: each marks that it ran.
let ran = false;
const trap = () => {
  ran = true;
};
globalThis.alert = trap;
globalThis.window = globalThis;

let warnings = [];
for (const level of ['warn', 'error']) {
  console[level] = (...args) => warnings.push(args.map(String).join(' '));
}

function escapeText(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

async function readReact(source, id) {
  const result = babel.transformSync(source, {
    filename: `${id}.tsx`,
    configFile: false,
    babelrc: false,
    presets: [
      [require('@babel/preset-typescript'), {}],
      [require('@babel/preset-react'), { runtime: 'classic' }],
    ],
  });
  const code = result.code;
  const component = new Function('React', code.replace(/^export function /m, 'return function '))(React);
  const markup = ReactServer.renderToStaticMarkup(React.createElement(component));
  return { code, markup, name: component.name };
}

async function readVue(source, id) {
  const errors = [];
  let name = '';
  const { descriptor, errors: parseErrors } = sfc.parse(source, { filename: `${id}.vue` });
  errors.push(...parseErrors.map(String));
  const scopeId = `data-v-${id}`;
  const scoped = descriptor.styles.some((style) => style.scoped);
  const template = sfc.compileTemplate({
    source: descriptor.template.content,
    filename: `${id}.vue`,
    id,
    scoped,
    compilerOptions: scoped ? { scopeId } : {},
  });
  errors.push(...template.errors.map(String));
  warnings.push(...template.tips.map(String));
  let css = '';
  for (const style of descriptor.styles) {
    const compiled = sfc.compileStyle({ source: style.content, filename: `${id}.vue`, id: scopeId, scoped: style.scoped });
    errors.push(...compiled.errors.map(String));
    css += compiled.code;
  }
  const body = template.code
    .replace(/^import \{([^}]*)\} from "vue"/m, (_, names) => `const {${names.replace(/ as /g, ': ')}} = Vue;`)
    .replace(/^export function render/m, 'return function render');
  const render = new Function('Vue', body)(Vue);
  // The script block, as TypeScript, gives the component's options.
  const script = babel.transformSync(descriptor.script ? descriptor.script.content : 'export default {}', {
    filename: `${id}.ts`,
    configFile: false,
    babelrc: false,
    presets: [[require('@babel/preset-typescript'), {}]],
  }).code;
  const options = new Function(script.replace(/^export default /m, 'return '))();
  name = options.name;
  const app = Vue.createSSRApp({ ...options, render, __scopeId: scoped ? scopeId : undefined });
  app.config.warnHandler = (message) => warnings.push(message);
  app.config.errorHandler = (error) => errors.push(String(error));
  let markup = await VueServer.renderToString(app);
  // The scope's mark is an attribute on every element, which the scoped
  // sheet selects by; the test's renderer selects by SVG's own attributes
  // only, so the mark is carried as a class and selected as one: the same
  // elements. The sheet goes where the page applies it.
  if (scoped) {
    markup = markup.replace(/<[a-zA-Z][^>]*>/g, (tag) => {
      if (!tag.includes(` ${scopeId}`)) return tag;
      tag = tag.replace(` ${scopeId}`, '');
      if (/\sclass="/.test(tag)) return tag.replace(/(\sclass="[^"]*)"/, `$1 ${scopeId}"`);
      return tag.replace(/(\/?>)$/, ` class="${scopeId}"$1`);
    });
    css = css.split(`[${scopeId}]`).join(`.${scopeId}`);
  }
  if (css) markup = markup.replace(/^(<svg[^>]*>)/, `$1<style>${escapeText(css)}</style>`);
  if (errors.length) throw new Error(errors.join('\n'));
  return { code: template.code, markup, name };
}

const components = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const results = [];
for (const { id, kind, source } of components) {
  ran = false;
  warnings = [];
  const result = { id, errors: [], warnings: [], ran: false, code: '', markup: '', name: '' };
  try {
    Object.assign(result, await (kind === 'react' ? readReact(source, id) : readVue(source, id)));
  } catch (error) {
    result.errors.push(String(error && error.message ? error.message : error));
  }
  result.ran = ran;
  result.warnings = warnings;
  results.push(result);
}
process.stdout.write(JSON.stringify(results));
