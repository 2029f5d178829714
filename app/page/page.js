// The mail client's window, drawn from the state the simulator publishes (GET /api/state) and
// driven by posting actions (POST /api/action), each the script line a scenario would hold. A
// snapshot file carries its state in window.KOVELIN_SNAPSHOT and is drawn once, without actions.
"use strict";

(function () {
  const snapshot = window.KOVELIN_SNAPSHOT || null;
  const token = new URLSearchParams(location.search).get("token") || "";
  const BARS = ["top", "right", "bottom", "left"];
  let state = snapshot;
  let shownVersion = -1;
  let sort = { column: -1, descending: false };
  let menuAt = { x: 40, y: 40 };
  let menuHidden = false;
  let anchorRow = null;  // the row a Shift-click extends from
  let lastMessage = "";

  function el(tag, attrs, ...children) {
    const node = document.createElement(tag);
    for (const [key, value] of Object.entries(attrs || {})) {
      if (value === undefined || value === null || value === false) continue;
      if (key.startsWith("on")) node.addEventListener(key.slice(2), value);
      else if (key === "style" && typeof value === "object") Object.assign(node.style, value);
      else node.setAttribute(key, value === true ? "" : value);
    }
    for (const child of children.flat()) {
      if (child === null || child === undefined || child === false) continue;
      node.append(child instanceof Node ? child : document.createTextNode(String(child)));
    }
    return node;
  }

  // A caption without its accelerator marks, as the window draws it.
  function plain(caption) {
    return String(caption || "").replace(/&&/g, "\u0000").replace(/&/g, "").replace(/\u0000/g, "&");
  }

  async function send(command, ...args) {
    if (snapshot) return null;
    try {
      const response = await fetch("api/action", {
        method: "POST",
        headers: { "Content-Type": "application/json", "X-Kovelin-Token": token },
        body: JSON.stringify({ command, args: args.map(String) }),
      });
      const reply = await response.json().catch(() => ({}));
      lastMessage = response.ok ? "" : (reply.error || response.statusText);
      if (!response.ok) render(true);
      poll();
      return reply;
    } catch (error) {
      lastMessage = String(error);
      render(true);
      return null;
    }
  }

  let polling = false;
  async function poll() {
    if (snapshot || polling) return;
    polling = true;
    try {
      const response = await fetch("api/state", { headers: { "X-Kovelin-Token": token } });
      if (response.ok) {
        const next = await response.json();
        if (next.version !== shownVersion) {
          if (!sameMenu(state, next)) menuHidden = false;
          // Another folder has other columns: its list starts unsorted, with no Shift anchor.
          const path = (s) => (s && s.folder && s.folder.path) || "";
          if (path(state) !== path(next)) {
            sort = { column: -1, descending: false };
            anchorRow = null;
          }
          state = next;
          shownVersion = next.version;
          // A strip being dragged keeps its picture until it is dropped.
          if (!dragMoved) render(false);
        }
      }
    } catch (error) {
      // The session has ended; the last picture stays.
    } finally {
      polling = false;
    }
  }

  function sameMenu(a, b) {
    return JSON.stringify(a && a.menu) === JSON.stringify(b && b.menu);
  }

  // ---- the window ----

  // A named picture (pictures/NAME.png) drawn in `box`, which is marked "shown" while it is;
  // without a name, or where the page is not served that picture (a snapshot), the box stays as
  // it is. What loaded or failed once is remembered, so a redraw neither flickers nor asks again.
  const pictureLoaded = new Map();
  function showPicture(box, name) {
    if (!name || pictureLoaded.get(name) === false) return box;
    const image = el("img", { src: "pictures/" + encodeURIComponent(name) + ".png", alt: "", draggable: "false" });
    image.addEventListener("load", () => { pictureLoaded.set(name, true); box.classList.add("shown"); });
    image.addEventListener("error", () => { pictureLoaded.set(name, false); image.remove(); box.classList.remove("shown"); });
    if (pictureLoaded.get(name)) box.classList.add("shown");
    box.prepend(image);
    return box;
  }

  function render(keepFocus) {
    const app = document.getElementById("app");
    const focus = rememberFocus();
    app.replaceChildren(titleBar(), toolBar(), mainArea(), statusBar());
    const windows = dialogs();
    if (windows) app.append(windows);
    const menu = popupMenu();
    if (menu) app.append(menu);
    fitCaptions(app);
    fitDialogCaptions(app);
    restoreFocus(focus);
    document.body.dataset.version = state ? state.version : "";
    document.body.dataset.answering = state && state.answering ? state.answering : "";
    void keepFocus;
  }

  function titleBar() {
    const folder = state && state.folder ? state.folder.name + " - " : "";
    return el("div", { class: "titlebar" }, folder + "Outlook" + (state && state.running ? "" : " (not running)"));
  }

  function toolBar() {
    const bar = el("div", { class: "toolbar" });
    for (const commandBar of (state && state.commandbars) || []) {
      if (commandBar.name === "Context Menu" || !commandBar.controls.length) continue;
      const row = el("div", { class: "bar", "data-bar": commandBar.name });
      for (const control of commandBar.controls) row.append(commandBarControl(control));
      bar.append(row);
    }
    const live = el("div", { class: "bar live" });
    if (state && state.folder) {
      const view = el("select", { "data-role": "view", title: "Current view",
        onchange: (e) => send("view", e.target.value) },
        state.folder.views.map((name) => el("option", { value: name, selected: name === state.folder.view }, name)));
      live.append("View: ", view);
    }
    const explorers = (state && state.explorers) || [];
    explorers.forEach((explorer, i) => {
      live.append(el("button", { class: "cb" + (explorer.active ? " down" : ""), title: explorer.folder,
        "data-explorer": i + 1, onclick: () => send("explorer", "activate", i + 1) }, "Window " + (i + 1)));
    });
    if (state && state.running) {
      live.append(el("button", { class: "cb", onclick: () => send("explorer", "open", state.folder ? state.folder.path : "") }, "New Window"));
      if (explorers.length) live.append(el("button", { class: "cb", onclick: () => send("explorer", "close") }, "Close Window"));
      live.append(el("button", { class: "cb", onclick: () => send("quit") }, "Quit Outlook"));
    } else if (state) {
      live.append(el("button", { class: "cb", onclick: () => send("start") }, "Start Outlook"));
    }
    if (state && state.tabs) {
      const w = el("input", { type: "number", value: state.tabs.width, style: { width: "56px" }, "data-role": "width" });
      const h = el("input", { type: "number", value: state.tabs.height, style: { width: "56px" }, "data-role": "height" });
      live.append(" Size: ", w, " x ", h, el("button", { class: "cb", onclick: () => send("resize", w.value, h.value) }, "Resize"));
    }
    live.append(el("a", { href: "api/transcript?token=" + encodeURIComponent(token), download: "session.txt", style: { marginLeft: "6px" } }, "Script of this session"));
    bar.append(live);
    return bar;
  }

  function commandBarControl(control) {
    if (!control.visible) return null;
    if (control.controls) {
      return el("button", { class: "cb", disabled: !control.enabled, "data-caption": plain(control.caption),
        onclick: (e) => openLocalMenu(e, control.controls) }, plain(control.caption) + " \u25be");
    }
    return showPicture(el("button", { class: "cb" + (control.down ? " down" : ""), disabled: !control.enabled,
      "data-caption": plain(control.caption), onclick: () => send("click", control.caption) }, plain(control.caption)), control.picture);
  }

  // A command bar's pop-up opens in the page; its items are clicked by caption like any control.
  function openLocalMenu(event, controls) {
    event.stopPropagation();
    closeLocalMenu();
    const menu = localMenu(controls);
    menu.classList.add("local");
    menu.dataset.role = "local-menu";
    menu.style.left = event.clientX + "px";
    menu.style.top = event.clientY + "px";
    document.body.append(menu);
  }
  function localMenu(controls) {
    const menu = el("div", { class: "menu" });
    if (!controls.some((control) => control.visible)) menu.append(el("div", { class: "mi disabled" }, "(empty)"));
    for (const control of controls) {
      if (!control.visible) continue;
      const entry = el("div", { class: "mi" + (control.enabled ? "" : " disabled"), "data-caption": plain(control.caption),
        onclick: (e) => {
          e.stopPropagation();
          if (control.controls || !control.enabled) return;
          closeLocalMenu();
          send("click", control.caption);
        } }, plain(control.caption) + (control.controls ? "  \u25b8" : ""));
      if (control.controls) {
        const sub = localMenu(control.controls);
        sub.className = "menu sub";
        entry.append(sub);
      }
      menu.append(entry);
    }
    return menu;
  }
  function closeLocalMenu() {
    for (const menu of document.querySelectorAll(".menu.local")) menu.remove();
  }

  function mainArea() {
    return el("div", { class: "main" }, folderTree(), el("div", { class: "pane" }, folderView()));
  }

  function folderTree() {
    const tree = el("div", { class: "tree" });
    const current = state && state.folder ? state.folder.path : "";
    // Each store's folders come as a flat list in the tree's order, each with its depth.
    for (const store of (state && state.stores) || []) {
      for (const folder of store.folders) {
        tree.append(el("div", { class: "node" + (folder.path === current ? " current" : ""), "data-path": folder.path,
          style: { marginLeft: 12 * folder.depth + "px" },
          onclick: () => folder.depth > 0 && send("enter", folder.path),
          oncontextmenu: (e) => { e.preventDefault(); if (folder.depth > 0) openFolderMenu(e, folder.path); } }, folder.name));
      }
    }
    return tree;
  }

  function openFolderMenu(event, path) {
    closeLocalMenu();
    const menu = el("div", { class: "menu local", "data-role": "local-menu", style: { left: event.clientX + "px", top: event.clientY + "px" } },
      el("div", { class: "mi", onclick: () => { closeLocalMenu(); send("enter", path); } }, "Open"),
      el("div", { class: "mi", onclick: () => { closeLocalMenu(); send("explorer", "open", path); } }, "Open in New Window"),
      el("div", { class: "sep" }),
      el("div", { class: "mi", "data-caption": "Properties", onclick: () => { closeLocalMenu(); send("properties", path); } }, "Properties"));
    document.body.append(menu);
  }

  function folderView() {
    if (!state || !state.folder) return el("div", { class: "notice" }, state && state.running ? "No window is open." : "Outlook is not running.");
    if (!state.tabs) return el("div", { class: "view" }, itemList());
    return tabControl(state.tabs);
  }

  // The add-in's control: the four strips where its layout put them, the show-all and folder-menu
  // pictures, and the view control in the area the layout left it.
  function tabControl(tabs) {
    const control = el("div", { class: "control", "data-role": "control",
      style: { width: tabs.width + "px", height: tabs.height + "px" },
      oncontextmenu: (e) => { if (e.target === control) { e.preventDefault(); menuAt = { x: e.clientX, y: e.clientY }; send("control-menu"); } },
      onkeyup: keys, tabindex: 0 });
    tabs.strips.forEach((strip, bar) => {
      if (!strip.visible) return;
      const box = el("div", { class: "strip", "data-bar": BARS[bar],
        style: { left: strip.left + "px", top: strip.top + "px", width: strip.width + "px", height: strip.height + "px" },
        onmousedown: (e) => startDrag(e, bar, control),
        oncontextmenu: (e) => { if (e.target === box) { e.preventDefault(); menuAt = { x: e.clientX, y: e.clientY }; send("control-menu"); } } });
      const vertical = bar === 1 || bar === 3;
      strip.tabs.forEach((tab, i) => {
        box.append(el("div", { class: "tab" + (tab.selected ? " selected" : "") + (vertical ? " vertical" : ""),
          "data-bar": BARS[bar], "data-tab": i + 1, title: tab.tooltip || null,
          style: { left: tab.left + "px", top: tab.top + "px", width: Math.max(tab.width - 2, 0) + "px", height: Math.max(tab.height - 2, 0) + "px",
                   lineHeight: vertical ? null : Math.max(tab.height - 2, 0) + "px" },
          onclick: (e) => { if (!dragMoved) send("tab", BARS[bar], i + 1); void e; },
          oncontextmenu: (e) => { e.preventDefault(); e.stopPropagation(); menuAt = { x: e.clientX, y: e.clientY }; send("tab-menu", BARS[bar], i + 1); } },
          el("span", { class: "cap" }, tab.caption)));
      });
      // A row whose tabs do not fit: its two arrows move the first shown tab, as the control's.
      // The tabs end where the arrows begin; what lies beyond is covered.
      if (strip.arrows) {
        const start = strip.arrows[0];
        box.append(el("div", { class: "arrow-pad", style: vertical
          ? { left: 0, top: start.top + "px", width: strip.width + "px", height: Math.max(strip.height - start.top, 0) + "px" }
          : { left: start.left + "px", top: 0, width: Math.max(strip.width - start.left, 0) + "px", height: strip.height + "px" } }));
      }
      (strip.arrows || []).forEach((arrow, i) => {
        const direction = i === 0 ? "back" : "forward";
        box.append(el("div", { class: "arrow " + direction + (vertical ? " vertical" : "") + (arrow.enabled ? "" : " disabled"),
          "data-bar": BARS[bar], "data-arrow": direction,
          style: { left: arrow.left + "px", top: arrow.top + "px", width: arrow.width + "px", height: arrow.height + "px" },
          onmousedown: (e) => e.stopPropagation(),
          onclick: () => { if (arrow.enabled) send("scroll", BARS[bar], direction); } }));
      });
      control.append(box);
    });
    tabs.picAll.forEach((picture, i) => {
      if (picture.visible) control.append(showPicture(el("div", { class: "pic all" + i, "data-role": "showall", title: picture.tooltip || "Show all",
        style: { left: picture.left + "px", top: picture.top + "px" }, onclick: () => send("showall") }), picture.picture));
    });
    if (tabs.picMNU.visible) control.append(showPicture(el("div", { class: "pic mnu", "data-role": "folder-menu", title: tabs.picMNU.tooltip || "Menu",
      style: { left: tabs.picMNU.left + "px", top: tabs.picMNU.top + "px" },
      onclick: (e) => { menuAt = { x: e.clientX, y: e.clientY }; send("folder-menu"); } }), tabs.picMNU.picture));
    for (const [edge, style] of [["edge-top", { left: 0, top: 0, width: "100%", height: "24px" }],
                                 ["edge-bottom", { left: 0, bottom: 0, width: "100%", height: "24px" }],
                                 ["edge-left", { left: 0, top: 0, width: "24px", height: "100%" }],
                                 ["edge-right", { right: 0, top: 0, width: "24px", height: "100%" }]]) {
      control.append(el("div", { class: "edge", "data-edge": edge, style }));
    }
    const view = tabs.view || { left: 0, top: 0, width: tabs.width, height: tabs.height };
    control.append(el("div", { class: "view", "data-role": "view-area",
      style: { left: view.left + "px", top: view.top + "px", width: view.width + "px", height: view.height + "px" } }, itemList()));
    return control;
  }

  function keys(event) {
    if (!event.altKey) return;
    if (event.key === "*" || event.code === "NumpadMultiply") send("key", "alt+*");
    else if (event.key === "/" || event.code === "NumpadDivide") send("key", "alt+/");
  }
  // Esc and Enter reach the window that waits for an answer, as its cancel and default buttons.
  document.addEventListener("keydown", (event) => {
    if (!state || snapshot) return;
    if (!state.answering) {
      if (event.key === "Escape" && state.busy) send("answer", state.busy, "Esc");
      return;
    }
    if (event.key === "Escape") send("answer", state.answering, "Esc");
    else if (event.key === "Enter" && !(event.target && /INPUT|SELECT|TEXTAREA|BUTTON/.test(event.target.tagName))) {
      send("answer", state.answering, "Enter");
    }
  });
  document.addEventListener("keyup", (event) => {
    if (event.target && /INPUT|SELECT|TEXTAREA/.test(event.target.tagName)) return;
    if (event.target && event.target.closest && event.target.closest("[data-role=control]")) return;
    if (state && state.tabs) keys(event);
  });

  // Dragging a strip: dropped on another strip or near an edge of the control.
  let dragMoved = false;
  function startDrag(event, bar, control) {
    if (event.button !== 0) return;
    // No text selection and no native drag of it: the strip itself is what moves.
    event.preventDefault();
    const start = { x: event.clientX, y: event.clientY };
    dragMoved = false;
    const move = (e) => {
      if (!dragMoved && Math.hypot(e.clientX - start.x, e.clientY - start.y) > 6) {
        dragMoved = true;
        control.classList.add("dragging");
      }
    };
    const up = (e) => {
      document.removeEventListener("mousemove", move);
      document.removeEventListener("mouseup", up);
      control.classList.remove("dragging");
      if (!dragMoved) return;
      render(true);
      const target = dropTarget(e, bar, document.querySelector("[data-role=control]") || control);
      if (target) send("drag", BARS[bar], target);
      setTimeout(() => { dragMoved = false; }, 0);
    };
    document.addEventListener("mousemove", move);
    document.addEventListener("mouseup", up);
  }
  function dropTarget(event, bar, control) {
    const under = document.elementsFromPoint(event.clientX, event.clientY);
    for (const node of under) {
      const strip = node.closest && node.closest(".strip");
      if (strip && strip.dataset.bar !== BARS[bar]) return strip.dataset.bar;
    }
    const box = control.getBoundingClientRect();
    const x = event.clientX - box.left, y = event.clientY - box.top;
    const distances = [["edge-left", x], ["edge-top", y], ["edge-right", box.width - x], ["edge-bottom", box.height - y]];
    distances.sort((a, b) => a[1] - b[1]);
    return distances[0][1] <= 40 ? distances[0][0] : null;
  }

  // ---- the item list ----

  function itemList() {
    const wrap = el("div", {});
    if (state.notice) wrap.append(el("div", { class: "notice" }, state.notice));
    const rows = (state.items || []).slice();
    if (sort.column >= 0) {
      rows.sort((a, b) => {
        const x = a.cells[sort.column] || "", y = b.cells[sort.column] || "";
        const kx = (a.keys || [])[sort.column], ky = (b.keys || [])[sort.column];
        // Numbers by their value, which the state sends beside the text.
        const order = typeof kx === "number" && typeof ky === "number" ? kx - ky
          : x.localeCompare(y, undefined, { sensitivity: "base" });
        return sort.descending ? -order : order;
      });
    }
    const head = el("tr", {}, (state.columns || []).map((title, i) =>
      el("th", { "data-column": title, onclick: () => { sort = { column: i, descending: sort.column === i && !sort.descending }; render(true); } },
        title + (sort.column === i ? (sort.descending ? " \u25bc" : " \u25b2") : ""))));
    const body = el("tbody", {}, rows.map((row) =>
      el("tr", { class: "item-row" + (row.selected ? " selected" : "") + (row.unread ? " unread" : ""), "data-position": row.position,
        onclick: (e) => selectRow(e, row, rows),
        oncontextmenu: (e) => { e.preventDefault(); contextMenu(e, row); } },
        row.cells.map((cell, i) => el("td", {}, cellText(state.columns[i], cell))))));
    wrap.append(el("table", { class: "items", "data-count": state.itemCount }, el("thead", {}, head), body));
    if (state.itemCount > rows.length) wrap.append(el("div", { class: "notice" }, (state.itemCount - rows.length) + " more items are not drawn"));
    return wrap;
  }

  // The mail list's icon columns as the mail client draws them.
  function cellText(column, value) {
    if (column === "!") return value === "2" ? "!" : value === "0" ? "\u2193" : "";
    if (column === "@") return value && value !== "0" ? "@" : "";
    if (column === "Flag") return value === "2" ? "\u2691" : value === "1" ? "\u2713" : "";
    if (column === "Recurring") return value === "True" ? "\u21bb" : "";
    return value;
  }

  function selectRow(event, row, rows) {
    let positions;
    const selected = rows.filter((r) => r.selected).map((r) => r.position);
    if (event.ctrlKey || event.metaKey) {
      positions = selected.includes(row.position) ? selected.filter((p) => p !== row.position) : selected.concat([row.position]);
    } else if (event.shiftKey && rows.some((r) => r.position === anchorRow)) {
      const from = rows.findIndex((r) => r.position === anchorRow), to = rows.indexOf(row);
      positions = rows.slice(Math.min(from, to), Math.max(from, to) + 1).map((r) => r.position);
    } else {
      // A Shift-click whose anchor left the list (another folder, a filter) starts anew here.
      positions = [row.position];
    }
    if (!event.shiftKey || positions.length === 1) anchorRow = row.position;
    // Ctrl-click on the last selected row leaves nothing selected: `select` alone says so.
    send("select", ...positions);
  }

  // The item context menu: Outlook fills its "Context Menu" bar as it opens (the add-in adds
  // its items then), and the page shows that bar at the mouse.
  async function contextMenu(event, row) {
    const at = { clientX: event.clientX, clientY: event.clientY, stopPropagation() {} };
    if (!row.selected) await send("select", row.position);
    const reply = await send("context-menu");
    if (!reply || reply.error) return;
    const response = await fetch("api/state", { headers: { "X-Kovelin-Token": token } });
    if (response.ok) {
      state = await response.json();
      shownVersion = state.version;
      render(true);
    }
    const bar = (state.commandbars || []).find((b) => b.name === "Context Menu");
    openLocalMenu(at, bar ? bar.controls : []);
  }

  // ---- pop-up menus the add-in opens ----

  function popupMenu() {
    if (!state || !state.menu || menuHidden || snapshot && !state.menu.length) return null;
    const build = (items) => {
      const box = el("div", { class: "menu", "data-role": "popup" });
      for (const item of items) {
        if (item.caption === "-") { box.append(el("div", { class: "sep" })); continue; }
        const entry = el("div", { class: "mi" + (item.enabled ? "" : " disabled") + (item.checked ? " checked" : ""),
          "data-caption": plain(item.caption),
          onclick: (e) => { e.stopPropagation(); if (item.items || !item.enabled) return; menuHidden = true; send("menu", item.caption); } },
          plain(item.caption) + (item.items ? "  \u25b8" : ""));
        if (item.items) {
          const sub = build(item.items);
          sub.className = "menu sub";
          entry.append(sub);
        }
        box.append(entry);
      }
      return box;
    };
    const menu = build(state.menu);
    menu.style.left = menuAt.x + "px";
    menu.style.top = menuAt.y + "px";
    return menu;
  }
  document.addEventListener("click", (event) => {
    if (!event.target.closest || !event.target.closest(".menu")) {
      closeLocalMenu();
      if (state && state.menu && !menuHidden && !event.target.closest("[data-role=popup]")) {
        menuHidden = true;
        render(true);
      }
    }
  });

  // ---- modal windows: one renderer per control type ----

  function dialogs() {
    const windows = (state && state.windows) || [];
    if (!windows.length) return null;
    const overlay = el("div", { class: "overlay" });
    windows.forEach((window, i) => {
      const top = i === windows.length - 1;
      const active = state.answering === window.title && top || !!snapshot;
      // While a press of this window is at work (the wizard's analysis) only its buttons answer.
      const busy = !active && top && state.busy === window.title;
      overlay.append(dialog(window, active, i, busy));
    });
    return overlay;
  }

  function dialog(window, active, depth, busy) {
    const title = window.title;
    const size = window.size || [0, 0];
    if (window.kind === "form" && size[0] > 0 && size[1] > 0) return laidOutForm(window, active, depth, busy);
    const box = el("div", { class: "dialog" + (active ? "" : " inactive"), role: "dialog", "data-title": title,
      style: { left: "calc(50% - 220px + " + depth * 24 + "px)", top: 40 + depth * 24 + "px" } });
    box.append(el("div", { class: "titlebar" }, title));
    const body = el("div", { class: "body" });
    const buttons = el("div", { class: "buttons" });
    const answer = (button) => active && send("answer", title, button);
    if (window.kind === "form") {
      stackControls(window.controls, title, active, busy, body, buttons);
    } else if (window.kind === "box") {
      // The box's icon beside its text, as a message box draws it.
      const icon = window.picture ? showPicture(el("div", { class: "boxicon", "data-role": "icon" }), window.picture) : null;
      body.classList.toggle("with-icon", !!icon);
      if (icon) body.append(icon);
      body.append(el("div", { class: "text" }, window.text));
      for (const button of window.buttons) buttons.append(el("button", { "data-button": button, disabled: !active, onclick: () => answer(button) }, button));
    } else if (window.kind === "file") {
      body.append(el("div", {}, (window.save ? "Save as" : "Open") + (window.filter ? " (" + window.filter.split("|")[0] + ")" : "")));
      const input = el("input", { type: "text", value: window.initialDir ? window.initialDir + "/" + (window.fileName || "") : (window.fileName || ""),
        "data-key": title + "/path", style: { width: "360px" } });
      body.append(input);
      buttons.append(el("button", { "data-button": window.save ? "Save" : "Open", disabled: !active, onclick: () => answer(input.value) }, window.save ? "Save" : "Open"));
      buttons.append(el("button", { "data-button": "Cancel", disabled: !active, onclick: () => answer("Cancel") }, "Cancel"));
    } else {
      const select = el("select", { size: 10, "data-key": title + "/folder" }, window.folders.map((path) => el("option", { value: path }, path)));
      body.append(select);
      buttons.append(el("button", { "data-button": "OK", disabled: !active, onclick: () => select.value && answer(select.value) }, "OK"));
      buttons.append(el("button", { "data-button": "Cancel", disabled: !active, onclick: () => answer("Cancel") }, "Cancel"));
    }
    box.append(body, buttons);
    return box;
  }

  // A form not laid out yet (or a control of it without a place) is stacked top to bottom, its
  // buttons in a row below.
  function stackControls(controls, title, active, busy, body, buttons) {
    for (const control of controls) {
      const render = RENDERERS[control.type] || RENDERERS.label;
      const node = render(control, title, active || (busy && control.type === "button"));
      if (!node) continue;
      (control.type === "button" ? buttons : body).append(node);
    }
  }

  // Dialog units to pixels with the dialog font's base units (6 x 13 px), each length rounded
  // on its own as the dialog manager rounds it.
  const unitsX = (units) => Math.floor((units * 6 + 2) / 4);
  const unitsY = (units) => Math.floor((units * 13 + 4) / 8);
  const placed = (control) => Array.isArray(control.bounds) && control.bounds[2] > 0 && control.bounds[3] > 0;

  // A laid-out form: a client area of the form's fixed size with every control at its place.
  // A control the layout has not placed yet is stacked below the client area, where it is
  // still usable and plainly out of place.
  function laidOutForm(window, active, depth, busy) {
    const title = window.title;
    const width = unitsX(window.size[0]), height = unitsY(window.size[1]);
    const box = el("div", { class: "dialog laid-out" + (active ? "" : " inactive"), role: "dialog", "data-title": title,
      style: { left: "calc(50% - " + Math.round(width / 2) + "px + " + depth * 24 + "px)", top: 40 + depth * 24 + "px" } });
    box.append(el("div", { class: "titlebar" }, title));
    const client = el("div", { class: "client", "data-role": "client", style: { width: width + "px", height: height + "px" } });
    const stray = el("div", { class: "body" });
    const strayButtons = el("div", { class: "buttons" });
    const unplaced = [];
    for (const control of window.controls) {
      if (!placed(control)) { unplaced.push(control); continue; }
      const render = PLACED[control.type] || PLACED.label;
      const node = render(control, title, active || (busy && control.type === "button"));
      if (!node) continue;
      const [x, y, w, h] = control.bounds;
      node.classList.add("placed");
      node.dataset.name = control.name;
      Object.assign(node.style, { left: unitsX(x) + "px", top: unitsY(y) + "px", width: unitsX(w) + "px", height: unitsY(h) + "px" });
      client.append(node);
    }
    box.append(client);
    stackControls(unplaced, title, active, busy, stray, strayButtons);
    if (stray.childNodes.length) box.append(stray);
    if (strayButtons.childNodes.length) box.append(strayButtons);
    return box;
  }

  // A picture control shows its picture where the page is served one, else a light frame of
  // its size.
  function pictureBox(c) {
    return showPicture(el("div", { class: "picbox", "data-control": c.name, title: c.tooltip || null }), c.picture);
  }

  // One step of an up-down: the value it would move to, kept within Min..Max.
  function spinTo(c, step) {
    const low = Math.min(c.min, c.max), high = Math.max(c.min, c.max);
    return Math.min(high, Math.max(low, Number(c.value) + step));
  }

  // Renderers of a placed control: each fills the box it is given, the caller places it.
  const PLACED = {
    label: (c) => el("div", { class: "lbl" + (c.enabled ? "" : " disabled"), "data-control": c.name, title: c.tooltip || null },
      el("span", { class: "cap" }, plain(c.caption))),
    frame: (c) => el("div", { class: "grp" + (c.enabled ? "" : " disabled"), "data-control": c.name },
      el("div", { class: "grp-line" }), c.caption ? el("span", { class: "grp-cap" }, plain(c.caption)) : null),
    picture: pictureBox,
    button: (c, title, active) => el("button", { class: "btn" + (c.default ? " default" : ""), "data-button": plain(c.caption) || c.name,
      disabled: !active || !c.enabled, title: c.tooltip || null, onclick: () => send("answer", title, plain(c.caption) || c.name) },
      el("span", { class: "cap" }, plain(c.caption) || c.name)),
    checkbox: (c, title, active) => el("label", { class: "chk" + (c.enabled ? "" : " disabled"), "data-control": c.name, title: c.tooltip || null },
      checkInput(c, title, active), el("span", { class: "cap" }, plain(c.caption))),
    option: (c, title, active) => el("label", { class: "chk" + (c.enabled ? "" : " disabled"), "data-control": c.name, title: c.tooltip || null },
      radioInput(c, title, active), el("span", { class: "cap" }, plain(c.caption))),
    textbox: (c, title, active) => el("div", { class: "edit", "data-control": c.name, title: c.tooltip || null },
      c.multiline
        ? textarea(c, title, active)
        : textInput(c, title, active)),
    listbox: (c, title, active) => el("select", { class: "lst", size: Math.max(c.items.length, 2), "data-control": c.name, disabled: !active || !c.enabled,
      title: c.tooltip || null, onchange: (e) => send("type", title, c.name, e.target.value) },
      listOptions(c)),
    // The rows scroll inside the list's fixed box, under column headers that stay in view.
    listview: (c, title, active) => {
      const table = RENDERERS.listview(c, title, active);
      table.removeAttribute("data-control");
      return el("div", { class: "lvbox" + (c.enabled ? "" : " disabled"), "data-control": c.name, title: c.tooltip || null }, table);
    },
    progress: (c) => {
      const span = Math.max(c.max - c.min, 1);
      const share = Math.min(Math.max((c.value - c.min) / span, 0), 1);
      return el("div", { class: "prog", "data-control": c.name, role: "progressbar", "aria-valuemin": c.min, "aria-valuemax": c.max,
        "aria-valuenow": c.value }, el("div", { class: "prog-fill", style: { width: (share * 100).toFixed(2) + "%" } }));
    },
    // The spin buttons beside the buddy box; the buddy shows the value.
    updown: (c, title, active) => {
      const off = !active || !c.enabled;
      const arrow = (step, glyph, role) => el("button", { class: "spin-" + role, "data-spin": role, tabindex: -1,
        disabled: off || spinTo(c, step) === Number(c.value), onclick: () => send("spin", title, c.name, spinTo(c, step)) }, glyph);
      return el("div", { class: "spin", "data-control": c.name, title: c.tooltip || null }, arrow(1, "\u25b2", "up"), arrow(-1, "\u25bc", "down"));
    },
    tabstrip: (c) => el("div", { class: "tstrip", "data-control": c.name },
      el("div", { class: "tstrip-tabs" }, c.tabs.map((t, i) => el("span", { class: "tstrip-tab" + (i === (c.selected || 1) - 1 ? " selected" : "") }, t))),
      el("div", { class: "tstrip-page" })),
  };

  // The inputs both renderers share.
  const checkInput = (c, title, active) => el("input", { type: "checkbox", checked: c.value === 1, disabled: !active || !c.enabled,
    onchange: (e) => send("type", title, c.name, e.target.checked ? "1" : "0") });
  const radioInput = (c, title, active) => el("input", { type: "radio", name: title + "/" + c.group, checked: c.value,
    disabled: !active || !c.enabled, onchange: () => send("type", title, c.name, "1") });
  const textInput = (c, title, active) => el("input", { type: "text", value: c.text, "data-key": title + "/" + c.name,
    disabled: !active || !c.enabled, onchange: (e) => send("type", title, c.name, e.target.value) });
  const listOptions = (c) => c.items.map((item, i) => el("option", { value: item, selected: i === c.index }, item));

  function textarea(c, title, active) {
    const node = el("textarea", { rows: 8, cols: 40, "data-key": title + "/" + c.name, disabled: !active || !c.enabled,
      onchange: (e) => send("type", title, c.name, e.target.value.replace(/\r?\n/g, "\\r\\n")) });
    node.value = String(c.text || "").replace(/\r\n/g, "\n");
    return node;
  }

  const RENDERERS = {
    label: (c) => c.caption ? el("div", { class: "text", "data-control": c.name }, plain(c.caption)) : null,
    frame: (c) => el("div", { class: "frame", "data-control": c.name }, plain(c.caption)),
    picture: (c) => {
      const box = pictureBox(c);
      Object.assign(box.style, { width: "32px", height: "32px" });
      return box;
    },
    button: (c, title, active) => el("button", { class: c.default ? "default" : null, "data-button": plain(c.caption) || c.name,
      disabled: !active || !c.enabled, title: c.tooltip || null, onclick: () => send("answer", title, plain(c.caption) || c.name) }, plain(c.caption) || c.name),
    checkbox: (c, title, active) => el("label", { "data-control": c.name, title: c.tooltip || null },
      checkInput(c, title, active), " ", plain(c.caption)),
    option: (c, title, active) => el("label", { "data-control": c.name, title: c.tooltip || null },
      radioInput(c, title, active), " ", plain(c.caption)),
    // A multi-line box sends its line breaks as \r\n, as a script types them.
    textbox: (c, title, active) => el("label", { "data-control": c.name }, (c.caption ? plain(c.caption) + " " : ""),
      c.multiline
        ? textarea(c, title, active)
        : textInput(c, title, active)),
    listbox: (c, title, active) => el("select", { size: Math.min(Math.max(c.items.length, 2), 8), "data-control": c.name, disabled: !active || !c.enabled,
      onchange: (e) => send("type", title, c.name, e.target.value) },
      listOptions(c)),
    // An up-down's name is the program's, not the person's: only a caption of its own is shown.
    updown: (c, title, active) => el("label", { "data-control": c.name }, c.caption ? plain(c.caption) + " " : null,
      el("input", { type: "number", min: c.min, max: c.max, value: c.value, disabled: !active || !c.enabled, "data-key": title + "/" + c.name,
        style: { width: "56px" }, onchange: (e) => send("spin", title, c.name, e.target.value) })),
    progress: (c) => el("progress", { "data-control": c.name, max: Math.max(c.max - c.min, 1), value: c.value - c.min }),
    tabstrip: (c) => el("div", { class: "dtabs", "data-control": c.name }, c.tabs.map((t) => el("span", {}, t))),
    listview: (c, title, active) => {
      // The check box sits in the first column, before the row's text, as the list view draws it.
      const head = el("tr", {}, c.columns.map((column) => el("th", {}, column)));
      const rows = c.rows.map((row, i) => el("tr", { class: "lv-row" + (c.selected === i + 1 ? " selected" : ""), "data-row": i + 1, title: row.tooltip || null,
        onclick: (e) => { if (active && c.enabled && e.target.tagName !== "INPUT") send("list", title, "select", i + 1); },
        ondblclick: () => active && c.enabled && send("list", title, "dblclick", i + 1) },
        row.cells.map((cell, column) => el("td", {}, column === 0 && c.checkboxes
          ? el("input", { type: "checkbox", checked: row.checked, disabled: !active || !c.enabled,
              onchange: (e) => send("list", title, e.target.checked ? "check" : "uncheck", i + 1) })
          : null, column === 0 && c.checkboxes && cell ? " " : null, cell))));
      return el("table", { class: "lv", "data-control": c.name }, el("thead", {}, head), el("tbody", {}, rows));
    },
  };

  // ---- what is below the window ----

  function statusBar() {
    const bar = el("div", { class: "statusbar", "data-role": "log" });
    for (const line of (state && state.log) || []) bar.append(line + "\n");
    const error = lastMessage || (state && state.lastError);
    if (error) bar.append(el("span", { class: "error", "data-role": "error" }, error + "\n"));
    setTimeout(() => { bar.scrollTop = bar.scrollHeight; }, 0);
    return bar;
  }

  // A caption the browser's font draws wider than the width table allows is condensed to fit,
  // so every tab keeps the width and place the add-in's layout gave it.
  function fitCaptions(root) {
    for (const tab of root.querySelectorAll(".tab")) {
      const caption = tab.querySelector(".cap");
      const vertical = tab.classList.contains("vertical");
      const room = (vertical ? tab.clientHeight : tab.clientWidth) - 2;
      const needed = vertical ? caption.scrollHeight : caption.scrollWidth;
      if (needed > room && room > 0) {
        caption.style.transform = vertical ? "scaleY(" + room / needed + ")" : "scaleX(" + room / needed + ")";
        caption.style.width = vertical ? null : needed + "px";
        caption.dataset.condensed = (room / needed).toFixed(3);
      }
    }
  }

  // The same for the captions of a laid-out form: the layout gives each the room the width table
  // says it needs; a caption the browser's font draws wider is condensed into that room, a
  // wrapping one until its lines fit the control's height.
  function fitDialogCaptions(root) {
    const condense = (caption, scale, width) => {
      caption.style.transformOrigin = "left top";
      caption.style.transform = "scaleX(" + scale + ")";
      caption.style.width = width + "px";
      caption.style.flex = "none";
      caption.dataset.condensed = scale.toFixed(3);
    };
    for (const caption of root.querySelectorAll(".client .placed .cap, .client .grp-cap")) {
      const box = caption.closest(".placed");
      let room = box.clientWidth, wraps = false;
      if (box.classList.contains("btn")) room -= 8;  // the edge and the focus rectangle
      else if (box.classList.contains("chk")) { room -= 17; wraps = box.clientHeight >= 26; }
      else if (box.classList.contains("grp")) room -= 14;
      else wraps = true;
      if (room <= 0) continue;
      if (!wraps) {
        caption.style.whiteSpace = "nowrap";
        const needed = caption.scrollWidth;
        if (needed > room) condense(caption, room / needed, needed);
        continue;
      }
      caption.style.display = "block";
      const height = box.clientHeight;
      for (let scale = 0.95; caption.scrollHeight > height && scale >= 0.7; scale -= 0.05) condense(caption, scale, room / scale);
    }
  }

  function rememberFocus() {
    const active = document.activeElement;
    if (!active || !active.dataset || !active.dataset.key) return null;
    return { key: active.dataset.key, value: active.value, start: active.selectionStart, end: active.selectionEnd };
  }
  function restoreFocus(focus) {
    if (!focus) return;
    const node = document.querySelector('[data-key="' + CSS.escape(focus.key) + '"]');
    if (!node || node.disabled) return;
    node.value = focus.value;
    node.focus();
    try { node.setSelectionRange(focus.start, focus.end); } catch (error) { /* not a text field */ }
  }

  if (snapshot) {
    document.addEventListener("DOMContentLoaded", () => render(false));
    if (document.readyState !== "loading") render(false);
  } else {
    render(false);
    poll();
    setInterval(poll, 300);
  }
})();
