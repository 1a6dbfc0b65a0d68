// What saver.wasm imports from the page (saver_worker.js supplies it); em++ links against
// these names, and the module imports them from "env".
mergeInto(LibraryManager.library, {
  saverProgress: function (done, total) {},
});
