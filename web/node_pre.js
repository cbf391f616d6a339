// Runs before a test program under Node. Node's own fetch cannot read the
// WebAssembly file beside the script; the program's environment is Node's; the
// host's folders are mounted at their own paths and the working folder is
// Node's. GoogleTest's temporary files (its captured standard streams) stay in
// memory, where a standard stream can be redirected to a file.
if (typeof process === 'object' && typeof process.versions === 'object' && process.versions.node) {
  globalThis.fetch = undefined;
  Module.preRun = (Module.preRun || []).concat(() => {
    Object.assign(ENV, process.env);
    const fs = require('fs');
    for (const name of fs.readdirSync('/')) {
      const path = '/' + name;
      if (['/dev', '/proc', '/sys'].includes(path)) continue;
      try {
        if (!fs.statSync(path).isDirectory()) continue;
      } catch (e) {
        continue;
      }
      try {
        FS.mkdir(path);
      } catch (e) {
        // /tmp and /home are there already.
      }
      FS.mount(NODEFS, { root: path }, path);
    }
    FS.mkdir('/in-memory-tmp');
    ENV.TEST_TMPDIR = '/in-memory-tmp/';
    FS.chdir(process.cwd());
  });
}
