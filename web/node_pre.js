// Runs before a test program under Node: Node's own fetch cannot read the
// WebAssembly file beside the script, and the program's environment is Node's.
if (typeof process === 'object' && typeof process.versions === 'object' && process.versions.node) {
  globalThis.fetch = undefined;
  Module.preRun = (Module.preRun || []).concat(() => Object.assign(ENV, process.env));
}
