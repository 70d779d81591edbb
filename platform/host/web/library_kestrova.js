// The web host's calls into the page (emscripten JS library). Each one hands its work to the
// page's object, Module.page (site/page.js), so the page can be read and tested on its own; the
// three that wait (kw_wait, kw_message_box, kw_fetch_input) suspend the program through Asyncify
// until the browser answers.
mergeInto(LibraryManager.library, {
  kw_present: function (rgba, width, height, left, top, frame, fullscreen, changedTop,
                        changedBottom) {
    Module.page.present(HEAPU8.buffer, rgba, width, height, left, top, frame, fullscreen !== 0,
                        changedTop, changedBottom);
  },

  // mode 0: the next animation frame; 1: one turn of the browser's event loop; 2: input, or
  // `ms` milliseconds, whichever comes first.
  kw_wait: function (mode, ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.wait(mode, ms, function () { wakeUp(0); });
    });
  },

  // Fills six 32-bit integers at `out` with the oldest input the page holds; 0 when none.
  kw_take_input: function (out) {
    var item = Module.page.takeInput();
    if (!item) return 0;
    for (var i = 0; i < 6; ++i) HEAP32[(out >> 2) + i] = item[i] | 0;
    return 1;
  },

  kw_display: function (width, height, bpp, exclusive) {
    Module.page.display(width, height, bpp, exclusive !== 0);
  },

  kw_view: function (kind, json) {
    Module.page.view(kind, UTF8ToString(json));
  },

  kw_log: function (json) {
    Module.page.log(UTF8ToString(json));
  },

  kw_started: function () {
    Module.page.started();
  },

  kw_ended: function (code) {
    Module.page.ended(code);
  },

  kw_failed: function (text) {
    Module.page.failed(UTF8ToString(text));
  },

  kw_message_box: function (caption, text, type) {
    var c = UTF8ToString(caption), t = UTF8ToString(text);
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.messageBox(c, t, type >>> 0, function (button) { wakeUp(button | 0); });
    });
  },

  // Fetches `path` from the site into the program's file system at the same path; 1 when it
  // was fetched, 0 when the site has no such file (the reader then says so, as for a file).
  kw_fetch_input__deps: ['$FS'],
  kw_fetch_input: function (path) {
    var p = UTF8ToString(path);
    return Asyncify.handleSleep(function (wakeUp) {
      // The path names a file: each part is sent as it is written, so that nothing in it (an
      // escape, '?' or '#') is read as part of the URL's syntax.
      var url = p.split('/').map(encodeURIComponent).join('/');
      fetch(url, { cache: 'no-store' }).then(function (response) {
        if (!response.ok) return null;
        return response.arrayBuffer();
      }).then(function (data) {
        if (!data) { wakeUp(0); return; }
        var dir = '';
        var parts = p.split('/');
        for (var i = 0; i + 1 < parts.length; ++i) {
          dir += (i ? '/' : '') + parts[i];
          try { FS.mkdir(dir); } catch (e) { /* already there */ }
        }
        FS.writeFile(p, new Uint8Array(data));
        wakeUp(1);
      }, function () { wakeUp(0); });
    });
  },
});
