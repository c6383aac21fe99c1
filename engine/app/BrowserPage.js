// The browser build's side of the page (linked in front of the program): before main runs,
// the variables of Module.environment go into the program's environment and the folder
// Module.persistentFolder (default /persistent) is mounted on the browser's IndexedDB and
// filled from it. Module.zarvoPersist() copies that folder back to IndexedDB; the program
// calls it after every file it writes or removes. Copies run one at a time: a change made
// while one runs is copied by the next, so the last change always lands. Lines the program
// logs reach the console as log lines, its "[error] ..." lines as warnings: the program's own
// errors include expected ones (a refused sign-in); the console's errors are the page's.
(function () {
  const folder = Module.persistentFolder || "/persistent";
  let copying = false;
  let again = false;

  function copyOut() {
    copying = true;
    again = false;
    FS.syncfs(false, (error) => {
      copying = false;
      if (error) {
        console.error("Files: the data folder could not be saved in the browser: " + error);
      }
      if (again) {
        copyOut();
      }
    });
  }

  Module.zarvoPersist = function () {
    if (copying) {
      again = true;
    } else {
      copyOut();
    }
  };

  Module.print = Module.print || ((line) => console.log(line));
  Module.printErr =
    Module.printErr ||
    ((line) => (line.startsWith("[error]") ? console.warn(line) : console.log(line)));

  Module.preRun = Module.preRun || [];
  Module.preRun.push(() => {
    const variables = Module.environment || {};
    for (const name of Object.keys(variables)) {
      ENV[name] = String(variables[name]);
    }
    FS.mkdirTree(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency("zarvo-persistent-files");
    FS.syncfs(true, (error) => {
      if (error) {
        console.error("Files: the saved data could not be read from the browser: " + error);
      }
      removeRunDependency("zarvo-persistent-files");
    });
  });
})();
