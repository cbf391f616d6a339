// Runs before a test program under Node. Node's own fetch cannot read the
// WebAssembly file beside the script; the program's environment is Node's; the
// host's folders are mounted at their own paths (all but /tmp, which stays in
// memory, where standard streams can be redirected to a file) and the working
// folder is Node's.
if (typeof process === 'object' && typeof process.versions === 'object' && process.versions.node) {
  globalThis.fetch = undefined;
  Module.preRun = (Module.preRun || []).concat(() => {
    Object.assign(ENV, process.env);
    const fs = require('fs');
    for (const name of fs.readdirSync('/')) {
      const path = '/' + name;
      if (['/dev', '/proc', '/sys', '/tmp'].includes(path)) continue;
      try {
        if (!fs.statSync(path).isDirectory()) continue;
      } catch (e) {
        continue;
      }
      try {
        FS.mkdir(path);
      } catch (e) {
        // /home is there already.
      }
      FS.mount(NODEFS, { root: path }, path);
    }
    FS.chdir(process.cwd());
  });
}
