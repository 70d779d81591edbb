// The page of the web host: the canvas the program draws into, its input, and the menus,
// dialogs and message boxes built in HTML from the window system's view (platform/host/web).
//
// The program (kestrova.js, kestrova.wasm) calls Module.page through library_kestrova.js. What
// the user does goes back to it as small records {kind, a, b, c, d, e} taken at its next pump.
// window.kestrova tells scripts and tests what the page is doing: state ("loading" until the
// program has read its profile and script, "running", "ended", "failed", "crashed"), frames, firstFrameMs, exitCode, fullscreen and display (the
// program's exclusive mode and display mode), and onPresent(frame, canvas) hooks called right
// after each frame reaches the canvas; window is the program's window as the window system
// has it (caption, outer and client rectangles, menu bar).
//
// The window in the page follows the window system: its caption, menu bar and the pointer over
// the canvas (the program's cursor); a window with a sizing border has grips on its right and
// bottom edges and its corner that drag it as its frame would. Full screen ended by the browser
// itself (Esc, F11, its own controls) is reported, and the program goes back to its window.
'use strict';

(function () {
  const query = new URLSearchParams(location.search);
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const windowBox = document.getElementById('window');
  const captionBar = document.getElementById('caption');
  const menuBar = document.getElementById('menubar');
  const statusLine = document.getElementById('status');
  const menuLayer = document.getElementById('menus');
  const logPanel = document.getElementById('log');
  const logLines = document.getElementById('log-lines');

  // The page's input records, as the web host reads them (web_host.cpp).
  const In = { KeyDown: 1, KeyUp: 2, MouseMove: 3, MouseButton: 4, RightClick: 5, Menu: 6,
               DialogSelect: 7, DialogClick: 8, DialogClose: 9, Char: 10, SizeBegin: 12,
               SizeUpdate: 13, SizeEnd: 14, FullscreenLeft: 15 };
  const IDOK = 1, IDCANCEL = 2;

  const api = {
    state: 'loading', frames: 0, firstFrameMs: null, exitCode: null, message: null,
    fullscreen: false, display: null, window: null, onPresent: [],
  };
  window.kestrova = api;

  const inputs = [];
  let inputWaiter = null;
  // The program waiting for input is woken in a task of its own, never inside the event handler
  // that sent the input: what the program then shows (a check box's state, say) is not undone by
  // what the browser does after the handler (a prevented click puts its box back).
  const waker = new MessageChannel();
  waker.port1.onmessage = () => {
    if (!inputWaiter) return;
    const wake = inputWaiter;
    inputWaiter = null;
    wake();
  };
  function send(record) {
    // A drag that outruns the program costs it one step, not one per pointer event.
    const last = inputs[inputs.length - 1];
    if (record[0] === In.SizeUpdate && last && last[0] === In.SizeUpdate) inputs.pop();
    inputs.push(record);
    if (inputWaiter) waker.port2.postMessage(0);
  }

  // What the screen shows: where the canvas's picture sits on the emulated screen.
  let origin = { left: 0, top: 0 };
  let programFullscreen = false;
  let windowView = null;

  // ---- Keys ---------------------------------------------------------------------------------
  const keyCodes = {
    Backspace: 8, Tab: 9, Enter: 13, NumpadEnter: 13, ShiftLeft: 16, ShiftRight: 16,
    ControlLeft: 17, ControlRight: 17, AltLeft: 18, AltRight: 18, Pause: 19, CapsLock: 20,
    Escape: 27, Space: 32, PageUp: 33, PageDown: 34, End: 35, Home: 36, ArrowLeft: 37,
    ArrowUp: 38, ArrowRight: 39, ArrowDown: 40, PrintScreen: 44, Insert: 45, Delete: 46,
    MetaLeft: 91, MetaRight: 92, ContextMenu: 93, NumpadMultiply: 106, NumpadAdd: 107,
    NumpadSubtract: 109, NumpadDecimal: 110, NumpadDivide: 111, NumLock: 144, ScrollLock: 145,
    Semicolon: 186, Equal: 187, Comma: 188, Minus: 189, Period: 190, Slash: 191, Backquote: 192,
    BracketLeft: 219, Backslash: 220, BracketRight: 221, Quote: 222,
  };
  function virtualKey(e) {
    if (e.code in keyCodes) return keyCodes[e.code];
    let m = /^Key([A-Z])$/.exec(e.code);
    if (m) return m[1].charCodeAt(0);
    m = /^Digit([0-9])$/.exec(e.code);
    if (m) return 48 + Number(m[1]);
    m = /^Numpad([0-9])$/.exec(e.code);
    if (m) return 96 + Number(m[1]);
    m = /^F([0-9]{1,2})$/.exec(e.code);
    if (m && Number(m[1]) >= 1 && Number(m[1]) <= 24) return 111 + Number(m[1]);
    return 0;
  }
  function modifiers(e) { return (e.altKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.shiftKey ? 4 : 0); }
  const VK_MENU = 18;
  // Keys whose browser meaning would get in the program's way while the canvas has the focus.
  const keptFromBrowser = new Set([8, 9, 13, 18, 27, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                                   112, 113, 114, 115, 117, 118, 119, 120, 121]);

  // The window system types a key's ASCII character itself (TranslateMessage); a key that types
  // one of the rest of the 8-bit range (an accented letter and such) comes as that character.
  function latinCharacter(e) {
    if (e.key.length !== 1 || (e.altKey && !e.ctrlKey)) return 0;
    const code = e.key.codePointAt(0);
    return code >= 0xa0 && code <= 0xff ? code : 0;
  }

  canvas.addEventListener('keydown', (e) => {
    const character = latinCharacter(e);
    if (character) {
      send([In.Char, character]);
      return;
    }
    const vk = virtualKey(e);
    if (vk === 0) return;
    // F10, Alt alone and Alt with a menu's access letter go to the program like any key: the
    // window system runs the menu bar's loop for them, and the page shows it.
    if (vk === VK_MENU || e.altKey || keptFromBrowser.has(vk)) e.preventDefault();
    send([In.KeyDown, vk, modifiers(e)]);
  });
  canvas.addEventListener('keyup', (e) => {
    const vk = virtualKey(e);
    if (vk === 0 || latinCharacter(e)) return;
    e.preventDefault();
    send([In.KeyUp, vk, modifiers(e)]);
  });

  // ---- Mouse --------------------------------------------------------------------------------
  // A point of the canvas as a point of the emulated screen (the picture may be scaled, and
  // letterboxed in full screen).
  function screenPoint(e) {
    const box = canvas.getBoundingClientRect();
    const scale = Math.min(box.width / canvas.width, box.height / canvas.height);
    const x0 = box.left + (box.width - canvas.width * scale) / 2;
    const y0 = box.top + (box.height - canvas.height * scale) / 2;
    const x = Math.floor((e.clientX - x0) / scale), y = Math.floor((e.clientY - y0) / scale);
    if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return null;
    return { x: origin.left + x, y: origin.top + y };
  }
  // The page position of a point of the emulated screen.
  function pagePoint(x, y) {
    const box = canvas.getBoundingClientRect();
    const scale = Math.min(box.width / canvas.width, box.height / canvas.height);
    const x0 = box.left + (box.width - canvas.width * scale) / 2;
    const y0 = box.top + (box.height - canvas.height * scale) / 2;
    return { x: x0 + (x - origin.left) * scale, y: y0 + (y - origin.top) * scale };
  }

  // ---- The pointer --------------------------------------------------------------------------
  // Over the canvas the pointer is the program's cursor, as the window system has it, once a
  // move has told the program where the pointer is; elsewhere it is the page's own.
  let pointerKnown = false;
  let cursorView = null;
  const cursorStyles = { 32512: 'default', 32513: 'text', 32514: 'wait', 32515: 'crosshair',
                         32516: 'default', 32642: 'nwse-resize', 32643: 'nesw-resize',
                         32644: 'ew-resize', 32645: 'ns-resize', 32646: 'move', 32648: 'not-allowed',
                         32649: 'pointer', 32650: 'progress' };
  function showCursor() {
    let style = '';
    if (pointerKnown && cursorView)
      style = cursorView.visible ? cursorStyles[cursorView.shape] || 'default' : 'none';
    if (canvas.style.cursor !== style) canvas.style.cursor = style;
  }

  let lastMove = null;
  canvas.addEventListener('mousemove', (e) => {
    const p = screenPoint(e);
    if (!p || (lastMove && lastMove.x === p.x && lastMove.y === p.y)) return;
    // An open menu has the pointer: a move on the way to it does not close it.
    if (openList || barLoop) return;
    lastMove = p;
    send([In.MouseMove, p.x, p.y]);
    // The window system answers the move with the program's cursor (WM_SETCURSOR); until its
    // answer comes the pointer keeps the cursor the program set last.
    if (!pointerKnown) {
      pointerKnown = true;
      showCursor();
    }
  });
  canvas.addEventListener('mouseleave', () => {
    pointerKnown = false;
    lastMove = null;
    showCursor();
  });

  const buttonOf = { 0: 0, 1: 2, 2: 1 };  // the browser's left, middle, right as ours
  function mouseButton(e, down) {
    const p = screenPoint(e);
    if (!p || !(e.button in buttonOf)) return;
    if (e.button === 2) {
      // The context menu comes when the right button goes up, at the point it went up.
      if (!down) send([In.RightClick, p.x, p.y]);
      return;
    }
    send([In.MouseButton, buttonOf[e.button], down ? 1 : 0, p.x, p.y]);
  }
  canvas.addEventListener('mousedown', (e) => { canvas.focus(); mouseButton(e, true); });
  canvas.addEventListener('mouseup', (e) => mouseButton(e, false));
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // ---- Menus --------------------------------------------------------------------------------
  // "E&xit\tEsc": the label with its access letter marked, and the key hint.
  function menuText(text) {
    const tab = text.indexOf('\t');
    const label = tab >= 0 ? text.slice(0, tab) : text;
    const hint = tab >= 0 ? text.slice(tab + 1) : '';
    const span = document.createElement('span');
    let letter = '';
    for (let i = 0; i < label.length; ++i) {
      if (label[i] === '&' && i + 1 < label.length) {
        ++i;
        if (label[i] === '&') { span.append('&'); continue; }
        if (!letter) {
          letter = label[i].toUpperCase();
          const u = document.createElement('u');
          u.textContent = label[i];
          span.append(u);
          continue;
        }
      }
      span.append(label[i]);
    }
    return { span, hint, letter, plain: span.textContent };
  }

  // One open menu list (the menu bar's or the context menu). Items choose with the mouse, or with
  // the arrows, Enter, Esc and access letters.
  let openList = null;  // {element, items, active, onClose, bar: index of the bar's menu or -1}
  function dropList() {
    if (!openList) return null;
    const list = openList;
    openList = null;
    list.element.remove();
    showTitles();
    return list;
  }
  function closeMenus(chosenId) {
    const list = dropList();
    if (list) {
      list.onClose(chosenId);
    } else if (barLoop) {
      endBarLoop(chosenId);
      return;
    }
    if (list && api.state === 'running') canvas.focus();
  }
  function showList(items, x, y, bar, onClose) {
    dropList();
    const ul = document.createElement('ul');
    ul.className = 'menu';
    ul.setAttribute('role', 'menu');
    ul.tabIndex = -1;
    const entries = [];
    items.forEach((item) => {
      const li = document.createElement('li');
      if (item.separator) {
        li.className = 'separator';
        li.setAttribute('role', 'separator');
        ul.append(li);
        return;
      }
      const t = menuText(item.text);
      li.setAttribute('role', 'menuitem');
      li.dataset.id = item.id;
      li.append(t.span);
      if (t.hint) {
        const h = document.createElement('span');
        h.className = 'hint';
        h.textContent = t.hint;
        li.append(h);
      }
      if (item.checked) li.classList.add('checked');
      if (item.grayed) li.setAttribute('aria-disabled', 'true');
      if (item.popup) li.classList.add('submenu');
      const entry = { li, item, letter: t.letter };
      li.addEventListener('mouseenter', () => setActive(entries.indexOf(entry)));
      li.addEventListener('click', (e) => { e.stopPropagation(); choose(entry); });
      entries.push(entry);
      ul.append(li);
    });
    ul.addEventListener('keydown', menuKey);
    let element = ul;
    if (document.fullscreenElement) {
      // Above the full-screen canvas only the top layer shows and takes clicks: the menu goes
      // into a transparent modal dialog over the screen, and a click beside the menu closes it.
      const layer = document.createElement('dialog');
      layer.className = 'menu-layer';
      layer.append(ul);
      layer.addEventListener('cancel', (e) => { e.preventDefault(); closeMenus(0); });
      layer.addEventListener('mousedown', (e) => { if (!ul.contains(e.target)) closeMenus(0); });
      document.body.append(layer);
      layer.showModal();
      element = layer;
    } else {
      menuLayer.append(ul);
    }
    placeOnScreen(ul, x, y, bar < 0);
    openList = { element, entries, active: -1, onClose, bar };
    showTitles();
    ul.focus();
    return openList;
  }
  // A menu stays on the screen, as the window system places it: one that would run off the
  // right or the bottom opens to the left of or above its point (a context menu), or is moved
  // in (a drop-down); one taller than the screen scrolls.
  function placeOnScreen(ul, x, y, flips) {
    const width = document.documentElement.clientWidth, height = document.documentElement.clientHeight;
    ul.style.maxHeight = height + 'px';
    ul.style.overflowY = 'auto';
    const box = ul.getBoundingClientRect();
    if (x + box.width > width) x = flips && x - box.width >= 0 ? x - box.width : width - box.width;
    if (y + box.height > height) y = flips && y - box.height >= 0 ? y - box.height : height - box.height;
    ul.style.left = Math.round(Math.max(0, x)) + 'px';
    ul.style.top = Math.round(Math.max(0, y)) + 'px';
  }
  function setActive(index) {
    if (!openList) return;
    openList.entries.forEach((e, i) => e.li.classList.toggle('active', i === index));
    openList.active = index;
  }
  function choose(entry) {
    if (entry.item.grayed || entry.item.popup) return;
    closeMenus(entry.item.id);
  }
  function moveActive(step) {
    const n = openList.entries.length;
    if (!n) return;
    let i = openList.active;
    for (let k = 0; k < n; ++k) {
      i = (i + step + n) % n;
      if (!openList.entries[i].item.grayed) break;
    }
    setActive(i);
  }
  function menuKey(e) {
    if (!openList) return;
    e.preventDefault();
    e.stopPropagation();
    const list = openList;
    if (e.key === 'Escape') {
      // One level: a drop-down of the bar closes with its title still lit.
      if (list.bar >= 0) backToBar(list.bar);
      else closeMenus(0);
      return;
    }
    if (e.key === 'ArrowDown') { moveActive(1); return; }
    if (e.key === 'ArrowUp') { moveActive(-1); return; }
    if ((e.key === 'ArrowLeft' || e.key === 'ArrowRight') && list.bar >= 0) {
      const n = barItems().length;
      openBarMenu((list.bar + (e.key === 'ArrowRight' ? 1 : n - 1)) % n, true);
      return;
    }
    if (e.key === 'Enter' || e.key === ' ') {
      if (list.active >= 0) choose(list.entries[list.active]);
      return;
    }
    if (e.key === 'Alt' || e.key === 'F10') { closeMenus(0); return; }
    const letter = e.key.length === 1 ? e.key.toUpperCase() : '';
    const entry = list.entries.find((x) => x.letter && x.letter === letter && !x.item.grayed);
    if (entry) choose(entry);
  }
  document.addEventListener('mousedown', (e) => {
    if ((openList || barLoop) && !(openList && openList.element.contains(e.target)) &&
        !menuBar.contains(e.target))
      closeMenus(0);
  });

  function barItems() { return windowView && !programFullscreen ? windowView.menu : []; }
  function renderMenuBar() {
    const items = barItems();
    menuBar.replaceChildren();
    menuBar.hidden = items.length === 0;
    items.forEach((item, index) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.setAttribute('role', 'menuitem');
      b.setAttribute('aria-haspopup', 'true');
      b.setAttribute('aria-expanded', 'false');
      b.tabIndex = -1;
      b.append(menuText(item.text).span);
      b.addEventListener('mousedown', (e) => {
        e.preventDefault();
        if (e.button !== 0) return;
        if (!barLoop) {
          clickBar(index);
        } else if (openList && openList.bar === index) {
          closeMenus(0);
        } else {
          openBarMenu(index, false);
        }
      });
      b.addEventListener('mouseenter', () => {
        if (!barLoop || barLoop.lit === index) return;
        if (openList && openList.bar >= 0) openBarMenu(index, false);
        else if (!openList) lightTitle(index);
      });
      menuBar.append(b);
    });
    showTitles();
  }

  // The menu bar's loop, as the window system runs it (F10, Alt, Alt+letter, a click on the bar):
  // the program waits in it (its animation pauses) while the page shows the bar's menus, and the
  // page's answer ends it: the chosen command, or 0 for none.
  let barLoop = null;     // {lit: the title lit or open} while the loop runs
  let clickedTitle = -1;  // the title a click on the bar asked the loop for
  function showTitles() {
    [...menuBar.children].forEach((b, i) => {
      const lit = !!barLoop && barLoop.lit === i;
      b.classList.toggle('lit', lit);
      b.setAttribute('aria-expanded', String(lit && !!openList && openList.bar === i));
    });
  }
  function lightTitle(index) {
    barLoop.lit = index;
    showTitles();
  }
  // The click goes to the window system at the same place of its menu bar.
  function clickBar(index) {
    if (!windowView || !windowView.menuBar || api.state !== 'running') return;
    const [l, t, r, b] = windowView.menuBar;
    const title = menuBar.children[index].getBoundingClientRect();
    const bar = menuBar.getBoundingClientRect();
    const x = Math.min(r - 1, l + Math.round(((title.left + title.width / 2 - bar.left) / bar.width) * (r - l)));
    clickedTitle = index;
    send([In.MouseButton, 0, 1, x, Math.round((t + b) / 2)]);
  }
  function startBarLoop(loop) {
    const items = barItems();
    const open = loop.keyboard ? loop.openIndex : clickedTitle;
    clickedTitle = -1;
    if (!items.length || (!loop.keyboard && open < 0)) {
      send([In.Menu, 0]);
      return;
    }
    barLoop = { lit: open >= 0 ? open : 0 };
    if (open >= 0) {
      openBarMenu(open, loop.keyboard);
    } else {
      showTitles();
      menuBar.focus();
    }
  }
  function endBarLoop(chosenId) {
    if (!barLoop) return;
    barLoop = null;
    dropList();
    renderMenuBar();  // as the window now has it: it was kept as it was while the loop ran
    send([In.Menu, chosenId || 0]);
    if (api.state === 'running') canvas.focus();
  }
  // The loop ended without the page (the program left it, or ended): its menus go.
  function barLoopGone() {
    if (!barLoop) return;
    barLoop = null;
    const hadFocus = menuBar.contains(document.activeElement) ||
                     (openList && openList.element.contains(document.activeElement));
    if (openList && openList.bar >= 0) dropList();
    renderMenuBar();
    if (hadFocus && api.state === 'running') canvas.focus();
  }
  function backToBar(index) {
    dropList();
    lightTitle(index);
    menuBar.focus();
  }
  menuBar.tabIndex = -1;
  menuBar.addEventListener('keydown', (e) => {
    if (!barLoop || openList) return;
    e.preventDefault();
    e.stopPropagation();
    const n = barItems().length;
    if (!n) return;
    if (e.key === 'ArrowRight' || e.key === 'ArrowLeft') {
      lightTitle((barLoop.lit + (e.key === 'ArrowRight' ? 1 : n - 1)) % n);
    } else if (e.key === 'ArrowDown' || e.key === 'ArrowUp' || e.key === 'Enter' || e.key === ' ') {
      openBarMenu(barLoop.lit, true);
    } else if (e.key === 'Escape' || e.key === 'Alt' || e.key === 'F10') {
      endBarLoop(0);
    } else {
      const m = /^Key([A-Z])$|^Digit([0-9])$/.exec(e.code);
      const letter = m ? m[1] || m[2] : '';
      const index = barItems().findIndex((item) => letter && menuText(item.text).letter === letter);
      if (index >= 0) openBarMenu(index, true);
    }
  });
  function openBarMenu(index, byKey) {
    const items = barItems();
    const item = items[index];
    if (!item || !barLoop) return;
    barLoop.lit = index;
    const button = menuBar.children[index];
    const box = button.getBoundingClientRect();
    showList(item.popup || [], box.left, box.bottom, index, (id) => endBarLoop(id));
    if (byKey) moveActive(1);
  }

  // The context menu of TrackPopupMenuEx, while the window system shows one.
  let popupShown = null;
  function showPopup(view) {
    if (!view) {
      if (popupShown && openList && openList.bar === -1) {
        const list = openList;
        openList = null;
        list.element.remove();
      }
      popupShown = null;
      return;
    }
    if (popupShown && JSON.stringify(popupShown) === JSON.stringify(view)) return;
    popupShown = view;
    const at = pagePoint(view.x, view.y);
    showList(view.items, at.x, at.y, -1, (id) => send([In.Menu, id || 0]));
  }

  // ---- Dialogs ------------------------------------------------------------------------------
  // controls: one {kind, element, input, letter} for each of the template's controls, in its
  // order: many controls share an id (the static texts' -1), so only the order tells them apart.
  let dialog = null;  // {handle, element, controls, view}
  function showDialog(view) {
    if (!view) {
      if (dialog) { dialog.element.close(); dialog.element.remove(); dialog = null; canvas.focus(); }
      return;
    }
    if (!dialog || dialog.handle !== view.handle || !sameShape(dialog.view, view)) buildDialog(view);
    updateDialog(view);
  }
  function sameShape(a, b) {
    if (a.controls.length !== b.controls.length) return false;
    return a.controls.every((c, i) => c.kind === b.controls[i].kind && c.id === b.controls[i].id);
  }
  function buildDialog(view) {
    if (dialog) { dialog.element.close(); dialog.element.remove(); }
    const d = document.createElement('dialog');
    d.className = 'win';
    d.setAttribute('aria-label', view.caption);
    const header = document.createElement('header');
    header.textContent = view.caption;
    const client = document.createElement('div');
    client.className = 'client';
    const [l, t, r, b] = view.client;
    client.style.width = (r - l) + 'px';
    client.style.height = (b - t) + 'px';
    const controls = [];
    view.controls.forEach((c, index) => {
      let element, input;
      if (c.kind === 'button') {
        element = input = document.createElement('button');
        element.type = 'button';
        element.addEventListener('click', () => send([In.DialogClick, c.id]));
      } else if (c.kind === 'check') {
        element = document.createElement('label');
        input = document.createElement('input');
        input.type = 'checkbox';
        element.append(input, document.createElement('span'));
        input.addEventListener('click', (e) => {
          // The window system toggles the box and tells the program; the page shows its answer.
          e.preventDefault();
          send([In.DialogClick, c.id]);
        });
      } else if (c.kind === 'combo') {
        element = input = document.createElement('select');
        element.addEventListener('change', () => send([In.DialogSelect, c.id, element.selectedIndex]));
      } else if (c.kind === 'group') {
        element = document.createElement('fieldset');
        element.append(document.createElement('legend'));
      } else if (c.kind === 'edit') {
        element = input = document.createElement('input');
        element.readOnly = true;
      } else {
        element = document.createElement('span');
        // A static text's alignment: SS_CENTER, SS_RIGHT.
        if (c.kind === 'static') element.style.textAlign = ['left', 'center', 'right'][c.style & 3] || 'left';
      }
      element.dataset.control = c.id;
      element.dataset.index = index;
      const [cl, ct, cr, cb] = c.rect;
      element.style.left = (cl - l) + 'px';
      element.style.top = (ct - t) + 'px';
      element.style.width = (cr - cl) + 'px';
      if (c.kind !== 'combo') element.style.height = (cb - ct) + 'px';
      client.append(element);
      controls.push({ kind: c.kind, element, input, items: null, letter: '' });
    });
    d.append(header, client);
    d.addEventListener('cancel', (e) => { e.preventDefault(); send([In.DialogClick, IDCANCEL]); });
    d.addEventListener('keydown', (e) => {
      if (accessLetterKey(e)) return;
      if (e.key !== 'Enter' || e.target.tagName === 'BUTTON' || e.target.tagName === 'SELECT') return;
      e.preventDefault();
      const def = dialog && dialog.view.controls.find((c) => c.kind === 'button' && c.default);
      send([In.DialogClick, def ? def.id : IDOK]);
    });
    document.body.append(d);
    dialog = { handle: view.handle, element: d, controls, view };
    d.showModal();
    const def = view.controls.findIndex((c) => c.kind === 'button' && c.default);
    const first = (def >= 0 && controls[def]) || controls.find((c) => c.input);
    if (first && first.input) first.input.focus();
  }
  // A control's access letter (Alt+letter, or the letter alone where the focus takes no typing)
  // acts as in the window system's dialogs: a button or a check box is clicked, a label or a
  // group's letter takes the focus to the next control that takes it. True when it acted.
  function accessLetterKey(e) {
    if (!dialog || e.ctrlKey || e.metaKey) return false;
    const typing = e.target.tagName === 'SELECT' ||
                   (e.target.tagName === 'INPUT' && e.target.type !== 'checkbox');
    if (!e.altKey && typing) return false;
    const m = /^Key([A-Z])$|^Digit([0-9])$/.exec(e.code);
    if (!m) return false;
    const letter = m[1] || m[2];
    const { view, controls } = dialog;
    const index = view.controls.findIndex((c, i) => c.visible && c.enabled &&
                                          controls[i].letter === letter);
    if (index < 0) return false;
    e.preventDefault();
    const c = view.controls[index];
    if (c.kind === 'button' || c.kind === 'check') {
      controls[index].input.focus();
      send([In.DialogClick, c.id]);
    } else {
      const next = controls.findIndex((x, i) => i > index && x.input && !x.input.disabled &&
                                      !x.element.hidden);
      if (next >= 0) controls[next].input.focus();
    }
    return true;
  }
  function updateDialog(view) {
    dialog.view = view;
    view.controls.forEach((c, index) => {
      const ctl = dialog.controls[index];
      const el = ctl.element;
      el.hidden = !c.visible;
      if (ctl.input) ctl.input.disabled = !c.enabled;
      const text = menuText(c.text);
      ctl.letter = text.letter;
      if (c.kind === 'button') {
        el.replaceChildren(text.span);
        el.classList.toggle('default', !!c.default);
      } else if (c.kind === 'check') {
        ctl.input.checked = c.check === 1;
        el.lastChild.replaceChildren(text.span);
      } else if (c.kind === 'group') {
        el.firstChild.textContent = text.plain;
      } else if (c.kind === 'combo') {
        const items = JSON.stringify(c.items);
        if (items !== ctl.items) {
          ctl.items = items;
          el.replaceChildren(...c.items.map((s) => new Option(s)));
        }
        el.selectedIndex = c.selection;
      } else if (c.kind === 'edit') {
        el.value = c.text;
      } else {
        el.replaceChildren(text.span);
      }
    });
  }

  // ---- Message boxes ------------------------------------------------------------------------
  const buttonsOf = [[1], [1, 2], [3, 4, 5], [6, 7, 2], [6, 7], [4, 2], [2, 10, 11]];
  const buttonText = { 1: 'OK', 2: 'Cancel', 3: '&Abort', 4: '&Retry', 5: '&Ignore', 6: '&Yes',
                       7: '&No', 10: '&Try Again', 11: '&Continue' };
  // The icons as the desktop host draws them, on a 32-pixel grid: no font needs to have them.
  const icons = {
    0x10: ['error', '<circle cx="16" cy="16" r="15.5" fill="#c42b1c"/><path d="M9.5 9.5 22.5 22.5' +
                    'M22.5 9.5 9.5 22.5" stroke="#fff" stroke-width="3.5"/>'],
    0x20: ['question', '<circle cx="16" cy="16" r="15.5" fill="#1d63bf"/><path d="M10.56 10.63A5.5 ' +
                       '5.5 0 1 1 18.01 16.62L16 19.5" fill="none" stroke="#fff" stroke-width="3.2"/>' +
                       '<circle cx="16" cy="25" r="2.2" fill="#fff"/>'],
    0x30: ['warning', '<path d="M16 2 31 30H1Z" fill="#ffc83d" stroke="#000"/><path d="M13.8 10h4.4' +
                      'l-.8 11h-2.8Z"/><circle cx="16" cy="25.5" r="2"/>'],
    0x40: ['information', '<circle cx="16" cy="16" r="15.5" fill="#1d63bf"/><circle cx="16" cy="8" ' +
                          'r="2.3" fill="#fff"/><path d="M14 13h4v13h-4Z" fill="#fff"/>'],
  };
  function messageBox(caption, text, type, answer) {
    closeMenus(0);
    const buttons = buttonsOf[type & 0xF] || [1];
    const d = document.createElement('dialog');
    d.className = 'win box';
    d.setAttribute('role', 'alertdialog');
    d.setAttribute('aria-label', caption);
    const header = document.createElement('header');
    header.textContent = caption;
    const body = document.createElement('div');
    body.className = 'body';
    const icon = icons[type & 0xF0];
    if (icon) {
      const i = document.createElement('span');
      i.className = 'icon';
      i.dataset.icon = icon[0];
      i.setAttribute('role', 'img');
      i.setAttribute('aria-label', icon[0]);
      i.innerHTML = `<svg viewBox="0 0 32 32" width="32" height="32" aria-hidden="true">${icon[1]}</svg>`;
      body.append(i);
    }
    const p = document.createElement('div');
    p.className = 'text';
    p.textContent = text;
    body.append(p);
    const row = document.createElement('div');
    row.className = 'buttons';
    const done = (button) => { d.close(); d.remove(); canvas.focus(); answer(button); };
    const elements = buttons.map((id) => {
      const b = document.createElement('button');
      b.type = 'button';
      b.dataset.button = id;
      const t = menuText(buttonText[id]);
      b.append(t.span);
      b.addEventListener('click', () => done(id));
      row.append(b);
      return { id, b, letter: t.letter };
    });
    d.append(header, body, row);
    d.addEventListener('cancel', (e) => {
      e.preventDefault();
      if (buttons.includes(IDCANCEL)) done(IDCANCEL);
      else if (buttons.length === 1) done(buttons[0]);
    });
    d.addEventListener('keydown', (e) => {
      const letter = e.key.length === 1 ? e.key.toUpperCase() : '';
      const hit = elements.find((x) => x.letter && x.letter === letter);
      if (hit) { e.preventDefault(); done(hit.id); }
    });
    document.body.append(d);
    d.showModal();
    const def = Math.min((type >> 8) & 0xF, buttons.length - 1);
    elements[def].b.focus();
  }

  // ---- Sizing the window ------------------------------------------------------------------
  // The grips drag the window's sizing border: the size loop runs for as long as the pointer is
  // held (WM_ENTERSIZEMOVE, WM_SIZE at each step, WM_EXITSIZEMOVE), and the program draws at each
  // new size. The grips take no focus: the keys stay with the canvas.
  const grips = [...windowBox.querySelectorAll('.grip')];
  let sizing = null;  // {pointer, x, y, outer, edge, scale}
  function showGrips() {
    const show = !!windowView && windowView.sizable && !windowView.minimized && !programFullscreen;
    for (const g of grips) g.hidden = !show;
    windowBox.classList.toggle('sizable', show);
  }
  for (const grip of grips) {
    grip.addEventListener('pointerdown', (e) => {
      if (e.button !== 0 || sizing || !windowView || dialog) return;
      e.preventDefault();
      grip.setPointerCapture(e.pointerId);
      const box = canvas.getBoundingClientRect();
      sizing = { pointer: e.pointerId, x: e.clientX, y: e.clientY, outer: windowView.outer.slice(),
                 edge: grip.dataset.edge, scale: box.width / canvas.width || 1 };
      closeMenus(0);
      send([In.SizeBegin]);
    });
    grip.addEventListener('pointermove', (e) => {
      if (!sizing || e.pointerId !== sizing.pointer) return;
      const [l, t, r, b] = sizing.outer;
      const dx = sizing.edge === 'bottom' ? 0 : Math.round((e.clientX - sizing.x) / sizing.scale);
      const dy = sizing.edge === 'right' ? 0 : Math.round((e.clientY - sizing.y) / sizing.scale);
      send([In.SizeUpdate, l, t, Math.max(1, r - l + dx), Math.max(1, b - t + dy)]);
    });
    const end = (e) => {
      if (!sizing || e.pointerId !== sizing.pointer) return;
      sizing = null;
      send([In.SizeEnd]);
      canvas.focus();
    };
    grip.addEventListener('pointerup', end);
    grip.addEventListener('pointercancel', end);
    grip.addEventListener('lostpointercapture', end);
  }

  // ---- Full screen ended by the browser -----------------------------------------------------
  // Esc, F11 or the browser's own controls end full screen without asking the program, which
  // still has its full-screen mode: it is told, and goes back to its window. When the program
  // leaves full screen itself, it has said so (display) before the page leaves it.
  let fullscreenAsked = false;  // the program switched by the user's key: full screen follows
  function enterAskedFullscreen() {
    if (!fullscreenAsked) return;
    fullscreenAsked = false;
    if (api.fullscreen && !document.fullscreenElement) canvas.requestFullscreen().catch(() => {});
  }
  document.addEventListener('fullscreenchange', () => {
    if (!document.fullscreenElement && api.fullscreen && api.state === 'running')
      send([In.FullscreenLeft]);
    if (!document.fullscreenElement) return;
    // Granted after the program has left its full-screen mode again, or after it ended.
    if (!api.fullscreen || api.state !== 'running') {
      document.exitFullscreen().catch(() => {});
      return;
    }
    // The full-screen canvas goes to the top of the page's top layer: a dialog or box that
    // opened while it was on its way is put back above it.
    for (const d of document.querySelectorAll('dialog.win[open]')) {
      const focused = d.contains(document.activeElement) ? document.activeElement : null;
      d.close();
      d.showModal();
      if (focused) focused.focus();
    }
  });

  // ---- The event log ------------------------------------------------------------------------
  function logLine(json) {
    const event = JSON.parse(json);
    const li = document.createElement('li');
    li.dataset.event = event.event;
    const rest = Object.assign({}, event);
    delete rest.event;
    li.textContent = event.event + ' ' + JSON.stringify(rest);
    logLines.append(li);
    li.scrollIntoView({ block: 'nearest' });
  }

  // ---- The end ------------------------------------------------------------------------------
  function setStatus(...nodes) { statusLine.replaceChildren(...nodes); }
  function ended(code) {
    if (api.state === 'failed' || api.state === 'crashed') return;
    api.state = 'ended';
    api.exitCode = code;
    closeMenus(0);
    // The program's window is gone: no caption, menu bar or grips are left to work.
    windowView = null;
    captionBar.hidden = true;
    renderMenuBar();
    showGrips();
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    const again = document.createElement('button');
    again.type = 'button';
    again.id = 'again';
    again.textContent = 'Start again';
    again.addEventListener('click', () => location.reload());
    setStatus('The program ended with exit code ' + code + '.', again);
    again.focus();
  }
  function failed(message) {
    api.state = 'failed';
    api.message = message;
    const pre = document.createElement('pre');
    pre.id = 'error';
    pre.textContent = message;
    setStatus('The program did not start:', pre);
  }

  // ---- The picture -------------------------------------------------------------------------
  // The host's two pictures (this frame's and the one before, in turn) as ImageData over its
  // memory, made again only when the memory has grown or the size has changed.
  const pictures = [];
  function pictureAt(buffer, offset, width, height) {
    let p = pictures.find((x) => x.offset === offset && x.buffer === buffer &&
                          x.image.width === width && x.image.height === height);
    if (!p) {
      p = { buffer, offset, image: new ImageData(new Uint8ClampedArray(buffer, offset,
                                                                      width * height * 4), width, height) };
      pictures.unshift(p);
      pictures.length = Math.min(pictures.length, 2);
    }
    return p.image;
  }
  // A canvas whose context was lost and restored is empty: the next frame is put whole.
  let wholePictureDue = false;
  canvas.addEventListener('contextrestored', () => { wholePictureDue = true; });

  // ---- What the web host calls --------------------------------------------------------------
  const page = {
    present(buffer, offset, width, height, left, top, frame, fullscreen, changedTop, changedBottom) {
      let whole = wholePictureDue;
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;  // which clears it
        canvas.height = height;
        whole = true;
      }
      wholePictureDue = false;
      origin = { left, top };
      if (fullscreen !== programFullscreen) {
        programFullscreen = fullscreen;
        windowBox.classList.toggle('fullscreen', fullscreen);
        captionBar.hidden = fullscreen || !windowView;
        renderMenuBar();
        showGrips();
      }
      if (fullscreen) enterAskedFullscreen();
      // Only the rows that changed since the frame before are put into the canvas.
      const image = pictureAt(buffer, offset, width, height);
      if (whole) context.putImageData(image, 0, 0);
      else if (changedBottom > changedTop)
        context.putImageData(image, 0, 0, 0, changedTop, width, changedBottom - changedTop);
      api.frames = frame;
      if (api.firstFrameMs === null) api.firstFrameMs = performance.now();
      for (const hook of api.onPresent) hook(frame, canvas);
    },
    wait(mode, ms, wake) {
      if (mode === 0) {
        requestAnimationFrame(() => wake());
      } else if (mode === 1) {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => wake();
        channel.port2.postMessage(0);
      } else if (inputs.length) {
        wake();
      } else {
        let woken = false;
        const once = () => { if (!woken) { woken = true; inputWaiter = null; wake(); } };
        inputWaiter = once;
        setTimeout(once, ms);
      }
    },
    takeInput() { return inputs.shift(); },
    display(width, height, bpp, exclusive) {
      api.fullscreen = exclusive;
      api.display = { width, height, bpp };
      // The key that made the program switch is the user's gesture; at start-up there is none,
      // and the display stays in the page. The browser's full screen waits for the program's
      // first full-screen frame: a switch that fails on the way (its display mode refused, say)
      // leaves the page as it was, with the program's message box in sight.
      fullscreenAsked = exclusive && !document.fullscreenElement &&
                        navigator.userActivation?.isActive !== false;
      if (!exclusive && document.fullscreenElement) document.exitFullscreen().catch(() => {});
    },
    view(kind, json) {
      const view = JSON.parse(json);
      if (kind === 0) {
        windowView = view;
        api.window = view;
        captionBar.hidden = !view || programFullscreen;
        if (view) { captionBar.textContent = view.caption; document.title = view.caption; }
        if (!barLoop) renderMenuBar();
        showGrips();
      } else if (kind === 1) {
        showDialog(view);
      } else if (kind === 2) {
        showPopup(view);
      } else if (kind === 4) {
        if (view && !barLoop) startBarLoop(view);
        else if (!view) barLoopGone();
      } else {
        cursorView = view;
        showCursor();
      }
    },
    log: logLine,
    // The profile and the script are read: the program runs (until then the page is loading,
    // and a bad file or parameter fails it instead).
    started() {
      api.state = 'running';
      setStatus('');
      canvas.focus();
    },
    ended,
    failed,
    messageBox,
  };

  // ---- Start --------------------------------------------------------------------------------
  const args = [];
  for (const name of ['machine', 'script', 'step-ms']) {
    if (query.has(name)) args.push('--' + name, query.get(name));
  }
  if (query.has('uncapped')) args.push('--uncapped');
  if (query.has('log')) { args.push('--log'); logPanel.hidden = false; }

  window.Module = {
    page,
    noInitialRun: true,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized() {
      Module.callMain(args);
    },
    onAbort(what) {
      api.state = 'crashed';
      api.message = String(what);
      setStatus('The program stopped: ' + what);
    },
  };
  const script = document.createElement('script');
  script.src = 'kestrova.js';
  script.async = true;
  document.body.append(script);
})();
