// The page of `kovelin-sim serve` in a real headless Chromium: a person's session, step by step,
// each step checked against what the simulator shows and kept as a screenshot in artifacts/.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, writeFileSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const sim = process.env.KOVELIN_SIM || path.resolve(here, "../../build/bin/kovelin-sim");
const artifacts = path.join(here, "artifacts");
const PROJECTS = "\\\\Personal Folders\\Projects";

let server, url, context, page, profile, userData;

function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn(sim, ["--profile", profile, "serve"], { stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    const timer = setTimeout(() => reject(new Error("serve printed no address: " + out)), 20000);
    child.stdout.on("data", (data) => {
      out += data;
      const found = out.match(/http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]+/);
      if (found) {
        clearTimeout(timer);
        resolve({ child, url: found[0] });
      }
    });
    child.stderr.on("data", (data) => process.stderr.write(data));
    child.on("exit", (code) => reject(new Error("serve ended with " + code + ": " + out)));
  });
}

async function shot(name) {
  await page.screenshot({ path: path.join(artifacts, name + ".png"), fullPage: true });
}

// The state the page was last drawn from has settled once no window waits and nothing changes.
async function state() {
  return page.evaluate(async () => {
    const token = new URLSearchParams(location.search).get("token");
    const response = await fetch("api/state", { headers: { "X-Kovelin-Token": token } });
    return response.json();
  });
}

// Each drawn tab against the add-in's layout (the width table's widths): the box has the
// layout's size and place, and its caption fits inside it. Returns what disagrees.
async function tabsDisagree(target) {
  return target.evaluate(async () => {
    let shown = window.KOVELIN_SNAPSHOT;
    if (!shown) {
      const token = new URLSearchParams(location.search).get("token");
      shown = await (await fetch("api/state", { headers: { "X-Kovelin-Token": token } })).json();
    }
    const bars = ["top", "right", "bottom", "left"];
    const wrong = [];
    let drawn = 0;
    shown.tabs.strips.forEach((strip, bar) => strip.tabs.forEach((tab, i) => {
      const node = document.querySelector(`.tab[data-bar=${bars[bar]}][data-tab="${i + 1}"]`);
      if (!node) return wrong.push(`${bars[bar]} ${i + 1} not drawn`);
      ++drawn;
      // Positions in twips come as fractions of a pixel; the browser draws them on whole ones.
      const near = (a, b) => Math.abs(a - b) <= 1;
      if (!near(node.offsetWidth, tab.width) || !near(node.offsetHeight, tab.height) ||
          !near(node.offsetLeft, tab.left) || !near(node.offsetTop, tab.top)) {
        wrong.push(`${tab.caption}: ${node.offsetLeft},${node.offsetTop} ${node.offsetWidth}x${node.offsetHeight}` +
                   ` for ${tab.left},${tab.top} ${tab.width}x${tab.height}`);
      }
      const caption = node.querySelector(".cap").getBoundingClientRect();
      const box = node.getBoundingClientRect();
      if (caption.width > box.width + 0.5 || caption.height > box.height + 0.5) wrong.push(`${tab.caption} is cut`);
    }));
    if (!drawn) wrong.push("no tab drawn");
    return wrong;
  });
}

// A dialog drawn from its form's layout, against the state it was drawn from: the client area
// has the form's size, and every control the state names sits at its place, inside that area.
// Dialog units become pixels with the dialog font's base units (6 x 13). Returns what disagrees.
async function layoutDisagrees(target, title) {
  return target.evaluate(async (title) => {
    let shown = window.KOVELIN_SNAPSHOT;
    // The page redraws from a poll: compare with the state of the version it shows.
    for (let tries = 0; !shown && tries < 50; ++tries) {
      const token = new URLSearchParams(location.search).get("token");
      const next = await (await fetch("api/state", { headers: { "X-Kovelin-Token": token } })).json();
      if (String(next.version) === document.body.dataset.version) shown = next;
      else await new Promise((resolve) => setTimeout(resolve, 100));
    }
    if (!shown) return ["the page does not settle on a state"];
    const form = (shown.windows || []).find((w) => w.title === title);
    if (!form) return [`no window "${title}" in the state`];
    if (!(form.size && form.size[0] > 0 && form.size[1] > 0)) return [`"${title}" has no layout`];
    const px = (units) => Math.floor((units * 6 + 2) / 4);
    const py = (units) => Math.floor((units * 13 + 4) / 8);
    const box = [...document.querySelectorAll(".dialog")].find((d) => d.dataset.title === title);
    const client = box && box.querySelector(":scope > .client");
    if (!client) return [`"${title}" is drawn without a client area`];
    const wrong = [];
    const area = client.getBoundingClientRect();
    if (area.width !== px(form.size[0]) || area.height !== py(form.size[1])) {
      wrong.push(`the client area is ${area.width}x${area.height}, the layout's ${px(form.size[0])}x${py(form.size[1])}`);
    }
    const near = (a, b) => Math.abs(a - b) <= 0.5;
    for (const control of form.controls) {
      const node = [...client.children].find((child) => child.dataset.name === control.name);
      if (!node) {
        wrong.push(`${control.name} is not drawn in the client area`);
        continue;
      }
      const r = node.getBoundingClientRect();
      const [x, y, w, h] = control.bounds;
      if (!near(r.left - area.left, px(x)) || !near(r.top - area.top, py(y)) || !near(r.width, px(w)) || !near(r.height, py(h))) {
        wrong.push(`${control.name} is at ${r.left - area.left},${r.top - area.top} ${r.width}x${r.height}` +
                   ` for ${px(x)},${py(y)} ${px(w)}x${py(h)}`);
      }
      if (r.left < area.left - 0.5 || r.top < area.top - 0.5 || r.right > area.right + 0.5 || r.bottom > area.bottom + 0.5) {
        wrong.push(`${control.name} leaves the dialog`);
      }
    }
    for (const child of box.children) {
      if (child !== client && !child.classList.contains("titlebar")) {
        wrong.push(`drawn outside the client area: ${child.textContent.slice(0, 60)}`);
      }
    }
    return wrong;
  }, title);
}

// The window waiting for an answer kept as a picture (artifacts/dialog-NAME.png), then checked
// against its layout.
async function checkDialog(name) {
  const title = (await state()).answering;
  // Each new state redraws the window: the picture is cut from the page where the box is.
  const clip = await page.evaluate((title) => {
    const box = [...document.querySelectorAll(".dialog")].find((d) => d.dataset.title === title);
    const r = box ? box.getBoundingClientRect() : null;
    return r && { x: r.left, y: r.top, width: r.width, height: r.height };
  }, title);
  assert.ok(clip, `"${title}" is not drawn`);
  await page.screenshot({ path: path.join(artifacts, "dialog-" + name + ".png"), clip });
  assert.deepEqual(await layoutDisagrees(page, title), [], title);
}

async function waitForWindow(titlePart) {
  const dialog = page.locator(".dialog:not(.inactive)", { hasText: titlePart }).last();
  await dialog.waitFor({ timeout: 15000 });
  return dialog;
}

async function noWindows() {
  await page.waitForFunction(() => !document.querySelector(".dialog"), null, { timeout: 15000 });
}

async function transcript() {
  return page.evaluate(async () => {
    const token = new URLSearchParams(location.search).get("token");
    return (await fetch("api/transcript", { headers: { "X-Kovelin-Token": token } })).text();
  });
}

before(async () => {
  rmSync(artifacts, { recursive: true, force: true });
  mkdirSync(artifacts, { recursive: true });
  profile = mkdtempSync(path.join(tmpdir(), "kovelin-browser-"));
  userData = mkdtempSync(path.join(tmpdir(), "kovelin-chromium-"));
  ({ child: server, url } = await startServer());
  context = await chromium.launchPersistentContext(userData, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    viewport: { width: 1280, height: 860 },
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  });
  page = context.pages()[0] || (await context.newPage());
  await page.goto(url);
  await page.locator(".tree .node", { hasText: "Projects" }).waitFor();
});

after(async () => {
  if (context) await context.close();
  if (server) {
    const ended = new Promise((resolve) => server.on("exit", resolve));
    server.kill("SIGTERM");
    await ended;
  }
  rmSync(userData, { recursive: true, force: true });
  rmSync(profile, { recursive: true, force: true });
});

test("the page refuses a request without the session's token", async () => {
  const status = await page.evaluate(async () => (await fetch("api/state", { credentials: "omit" })).status);
  assert.equal(status, 403);
});

test("a post without the header is refused even with the page's cookie", async () => {
  const status = await page.evaluate(async () => (await fetch("api/action", {
    method: "POST", headers: { "Content-Type": "text/plain" }, body: JSON.stringify({ command: "key", args: ["alt+*"] }),
  })).status);
  assert.equal(status, 403);
});

test("the first-entry prompt answered Yes opens the wizard, walked to Finish", async () => {
  await page.locator(".tree .node", { hasText: "Projects" }).click();
  const prompt = await waitForWindow("Activation");
  await shot("01-first-entry-prompt");
  await checkDialog("first-entry-prompt");
  await prompt.locator("button[data-button=Yes]").click();
  let wizard = await waitForWindow("Folder Wizard (Projects)");
  await shot("02-wizard-first-step");
  // Two bars only: Right and Left off.
  await wizard.locator("[data-control='chkTabs(1)'] input").uncheck();
  await page.waitForFunction(() => document.querySelector("[data-control='chkTabs(1)'] input:not(:checked)"));
  await wizard.locator("[data-control='chkTabs(3)'] input").uncheck();
  await page.waitForFunction(() => document.querySelector("[data-control='chkTabs(3)'] input:not(:checked)"));
  for (let step = 0; step < 12; ++step) {
    const current = await state();
    if (!current.answering) break;
    const dialog = await waitForWindow(current.answering);
    const finish = dialog.locator("button[data-button=Finish]:not([disabled])");
    const version = current.version;
    if (step === 2) await shot("03-wizard-results");
    await checkDialog("wizard-" + (step + 1));
    await ((await finish.count()) ? finish : dialog.locator("button[data-button='Next>']")).click();
    await page.waitForFunction((v) => Number(document.body.dataset.version) > v, version);
  }
  await noWindows();
  await page.locator(".tab[data-bar=top]").first().waitFor();
  await shot("04-tabs-after-wizard");
  const top = await page.locator(".tab[data-bar=top]").allInnerTexts();
  assert.equal(top[0], "All");
  assert.ok(top.length > 2, "the wizard proposed tabs: " + top.join(", "));
  assert.equal(await page.locator(".tab[data-bar=bottom]").first().innerText(), "All");
  assert.equal(await page.locator(".tab[data-bar=right]").count(), 0);
  assert.deepEqual(await tabsDisagree(page), []);
});

test("a proposed tab shows the items the stand-in's filter engine selects", async () => {
  const tab = page.locator(".tab[data-bar=top][data-tab='2']");
  const caption = await tab.innerText();
  await tab.click();
  await page.locator(".tab.selected[data-bar=top][data-tab='2']").waitFor();
  await shot("05-proposed-tab-selected");
  const rows = await page.locator("tr.item-row").count();
  assert.ok(rows > 0 && rows < 40, caption + " shows " + rows + " rows");
  // The session's script, replayed by the script runner on a fresh profile, counts the same.
  const script = await transcript();
  writeFileSync(path.join(artifacts, "session.txt"), script);
  const replay = path.join(artifacts, "replay.txt");
  writeFileSync(replay, script + "show items\n");
  const fresh = mkdtempSync(path.join(tmpdir(), "kovelin-replay-"));
  try {
    const output = execFileSync(sim, ["--profile", fresh, "script", replay], { encoding: "utf8" });
    assert.match(output, new RegExp("items: " + rows + "\\n"));
  } finally {
    rmSync(fresh, { recursive: true, force: true });
  }
});

test("a sender tab is created from the item context menu", async () => {
  // The add-in's entries on the item context menu are a general option.
  await page.locator("button[data-caption='Zenquor Options']").click();
  await page.locator("[data-role=local-menu] .mi", { hasText: "Kovelin Organizer Options" }).click();
  const options = await waitForWindow("Kovelin Organizer Options");
  await options.locator("[data-control=chkContextMenu] input").check();
  await page.waitForFunction(() => document.querySelector("[data-control=chkContextMenu] input:checked"));
  await shot("06-general-options");
  await checkDialog("general-options");
  await options.locator("button[data-button=OK]").click();
  await noWindows();
  await page.locator(".tab[data-bar=top][data-tab='1']").click();
  // The list is redrawn from the same state as the selected tab.
  await page.locator(".tab.selected[data-bar=top][data-tab='1']").waitFor();
  const captions = await page.locator(".tab[data-bar=top]").allInnerTexts();
  const senders = await page.locator("tr.item-row td:nth-child(4)").allInnerTexts();
  const index = senders.findIndex((name) => !captions.includes(name));
  assert.ok(index >= 0, "a sender without a tab");
  const sender = senders[index];
  const row = page.locator("tr.item-row").nth(index);
  await row.click({ button: "right" });
  const parent = page.locator("[data-role=local-menu] > .mi", { hasText: "Create Tab by Sender" });
  await parent.hover();
  const entry = parent.locator(".mi", { hasText: "Upper Tab Bar" });
  await entry.waitFor();
  await shot("07-item-context-menu");
  await entry.click();
  await page.waitForFunction((n) => document.querySelectorAll(".tab[data-bar=top]").length !== n, captions.length);
  const after = await page.locator(".tab[data-bar=top]").allInnerTexts();
  await shot("08-sender-tab");
  assert.deepEqual(after, captions.concat([sender]));
});

test("a row too narrow for its tabs shows arrows that move its first tab, as the control's", async () => {
  const width = await page.locator("input[data-role=width]").inputValue();
  const first = page.locator(".tab[data-bar=top][data-tab='1']");
  await page.locator("input[data-role=width]").fill("240");
  await page.locator("button.cb", { hasText: "Resize" }).click();
  const forward = page.locator(".arrow[data-bar=top][data-arrow=forward]");
  await forward.waitFor();
  assert.equal(await page.locator(".arrow.disabled[data-bar=top][data-arrow=back]").count(), 1);
  const before = await first.evaluate((tab) => parseFloat(tab.style.left));
  await forward.click();
  await page.waitForFunction(() => parseFloat(document.querySelector(".tab[data-bar=top][data-tab='1']").style.left) < 0);
  // The second tab now starts the row where the first did, and a click there selects it.
  assert.equal(await page.locator(".tab[data-bar=top][data-tab='2']").evaluate((tab) => parseFloat(tab.style.left)), before);
  assert.equal(await page.locator(".arrow.disabled[data-bar=top][data-arrow=back]").count(), 0);
  await shot("09-row-scrolled");
  await page.locator("input[data-role=width]").fill(width);
  await page.locator("button.cb", { hasText: "Resize" }).click();
  await page.waitForFunction(() => !document.querySelector(".arrow[data-bar=top]"));
  assert.equal(await first.evaluate((tab) => parseFloat(tab.style.left)), before);
});

test("a bar dragged to the left edge moves there", async () => {
  const strip = page.locator(".strip[data-bar=bottom]");
  const box = await strip.boundingBox();
  const control = await page.locator("[data-role=control]").boundingBox();
  await page.mouse.move(box.x + box.width - 5, box.y + 3);
  await page.mouse.down();
  await page.mouse.move(control.x + 60, control.y + control.height / 2, { steps: 5 });
  await page.mouse.move(control.x + 4, control.y + control.height / 2, { steps: 5 });
  await page.mouse.up();
  await page.locator(".tab[data-bar=left]").first().waitFor();
  await shot("09-bar-dragged-left");
  assert.equal(await page.locator(".tab[data-bar=bottom]").count(), 0);
  assert.equal(await page.locator(".tab[data-bar=left]").first().innerText(), "All");
});

test("the folder options page opens in Properties and Cancel leaves it", async () => {
  await page.locator(".tree .node", { hasText: "Projects" }).click({ button: "right" });
  await page.locator("[data-role=local-menu] .mi", { hasText: "Properties" }).click();
  const dialog = await waitForWindow("Projects Properties");
  await shot("10-folder-options-page");
  await checkDialog("folder-options-page");
  assert.equal(await dialog.locator("[data-control=chkEnabled] input").isChecked(), true);
  await dialog.locator("[data-control=chkEnabled] input").uncheck();
  await page.waitForFunction(() => document.querySelector("[data-control=chkEnabled] input:not(:checked)"));
  await dialog.locator("button[data-button=Cancel]").click();
  await noWindows();
  // Cancel kept the folder's bars.
  assert.ok((await page.locator(".tab[data-bar=top]").count()) > 1);
  await shot("11-after-cancel");
});

test("a keyword list is edited in a box of several lines and keeps its line breaks", async () => {
  await page.locator("button[data-caption='Zenquor Options']").click();
  await page.locator("[data-role=local-menu] .mi", { hasText: "Kovelin Organizer Options" }).click();
  const options = await waitForWindow("Kovelin Organizer Options");
  await options.locator("button", { hasText: "Customize keyword lists" }).click();
  const lists = await waitForWindow("Customize Keyword Lists");
  const words = lists.locator("textarea[data-key$='/txtWords']");
  await words.waitFor();
  assert.match(await words.inputValue(), /^Invoice\/Bill\nBudget\n/);
  await words.fill("Quote/Offer\nTender");
  await words.blur();
  await page.waitForFunction(async () => {
    const token = new URLSearchParams(location.search).get("token");
    const text = await (await fetch("api/transcript", { headers: { "X-Kovelin-Token": token } })).text();
    return text.includes('txtWords "Quote/Offer\\r\\nTender"');
  }, null, { timeout: 15000 });
  await shot("12-keyword-lists");
  await checkDialog("keyword-lists");
  await lists.locator("button[data-button=Cancel]").click();
  const back = await waitForWindow("Kovelin Organizer Options");
  await back.locator("button[data-button=Cancel]").click();
  await noWindows();
});

test("keys, the tab menu, Ctrl and Shift selection and the view box", async () => {
  await page.locator(".tab[data-bar=top][data-tab='2']").click();
  await page.locator(".tab.selected[data-bar=top][data-tab='2']").waitFor();
  // Alt+* shows all again; Alt+/ opens the folder menu.
  await page.keyboard.press("Alt+NumpadMultiply");
  await page.locator(".tab.selected[data-bar=top][data-tab='1']").waitFor();
  await page.keyboard.press("Alt+NumpadDivide");
  await page.locator("[data-role=popup]").waitFor();
  await shot("13-folder-menu");
  await page.locator(".tree").click({ position: { x: 100, y: 700 } });
  await page.locator("[data-role=popup]").waitFor({ state: "detached" });

  await page.locator(".tab[data-bar=top][data-tab='2']").click({ button: "right" });
  await page.locator("[data-role=popup] .mi", { hasText: "Manage this Tab Bar" }).click();
  const manage = await waitForWindow("Manage Upper Tab Bar");
  await manage.locator("tr.lv-row[data-row='2']").click();
  await manage.locator("tr.lv-row.selected[data-row='2']").waitFor();
  await shot("14-manage-tab-bar");
  await checkDialog("manage-tab-bar");
  await manage.locator("button[data-button=Cancel]").click();
  await noWindows();

  const rows = page.locator("tr.item-row");
  const positions = await rows.evaluateAll((all) => all.slice(0, 5).map((r) => r.dataset.position));
  await rows.nth(0).click();
  await page.locator(`tr.item-row.selected[data-position='${positions[0]}']`).waitFor();
  await rows.nth(2).click({ modifiers: ["Control"] });
  await page.waitForFunction(() => document.querySelectorAll("tr.item-row.selected").length === 2);
  await rows.nth(4).click({ modifiers: ["Shift"] });
  await page.waitForFunction(() => document.querySelectorAll("tr.item-row.selected").length === 3);
  const selected = await page.locator("tr.item-row.selected").evaluateAll((all) => all.map((r) => r.dataset.position));
  assert.deepEqual(selected, positions.slice(2, 5));

  const views = await page.locator("select[data-role=view] option").allInnerTexts();
  await page.locator("select[data-role=view]").selectOption(views[1]);
  // The box changes at once; the add-in switches the view when its queued action is taken.
  await page.waitForFunction(async (v) => {
    const token = new URLSearchParams(location.search).get("token");
    const shown = await (await fetch("api/state", { headers: { "X-Kovelin-Token": token } })).json();
    return shown.folder.view === v;
  }, views[1], { timeout: 15000 });
  assert.equal(await page.locator("select[data-role=view]").inputValue(), views[1]);
  const script = await transcript();
  for (const line of ["key alt+*", "key alt+/", "tab-menu top 2", 'menu "&Manage this Tab Bar..."',
                      "view " + (views[1].includes(" ") ? `"${views[1]}"` : views[1])]) {
    assert.ok(script.includes(line + "\n"), line + " in\n" + script);
  }
});

test("the tab menu's rename and folder options dialogs are drawn from their layouts", async () => {
  await page.locator(".tab[data-bar=top][data-tab='2']").click({ button: "right" });
  await page.locator("[data-role=popup] .mi", { hasText: "Rename" }).click();
  const rename = await waitForWindow("Rename Tab");
  await checkDialog("rename");
  await rename.locator("button[data-button=Cancel]").click();
  await noWindows();
  await page.locator(".tab[data-bar=top][data-tab='2']").click({ button: "right" });
  await page.locator("[data-role=popup] .mi", { hasText: "Folder Options" }).click();
  const properties = await waitForWindow("Projects Properties");
  await checkDialog("folder-options-from-tab-menu");
  await properties.locator("button[data-button=Cancel]").click();
  await noWindows();
});

test("the tab bar, the command bar and a message box show the pictures the page is served", async () => {
  // Each named picture is a loaded image, no plain square standing in for it.
  const loaded = (selector) => page.waitForFunction((s) => {
    const image = document.querySelector(s);
    return !!image && image.complete && image.naturalWidth > 0;
  }, selector, { timeout: 15000 });
  await loaded("[data-role=showall] img");
  await loaded("[data-role=folder-menu] img");
  await loaded("button.cb[data-caption=Tabs] img");
  await page.locator(".tab[data-bar=top][data-tab='2']").click({ button: "right" });
  await page.locator("[data-role=popup] .mi", { hasText: "Delete" }).click();
  const confirm = await waitForWindow("Delete Tab");
  await loaded(".dialog [data-role=icon] img");
  const clip = await confirm.boundingBox();
  await page.screenshot({ path: path.join(artifacts, "dialog-delete-tab.png"), clip });
  await confirm.locator("button[data-button=No]").click();
  await noWindows();
});

test("a snapshot is drawn by the page's own code, its tabs where the layout puts them", async () => {
  const folder = mkdtempSync(path.join(tmpdir(), "kovelin-snapshot-"));
  const file = path.join(artifacts, "snapshot.html");
  const script = path.join(folder, "snapshot.txt");
  writeFileSync(script, [
    "start",
    'answer "Kovelin Organizer - Activation" No',
    `enter "${PROJECTS}"`,
    "wait 200",
    'answer "Kovelin Organizer - Folder Wizard (Projects)" Cancel',
    'click "Tab&s"',
    "wait 300",
    `snapshot "${file}"`,
    "quit",
  ].join("\n") + "\n");
  try {
    execFileSync(sim, ["--profile", path.join(folder, "profile"), "script", script], { encoding: "utf8" });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
  const picture = await context.newPage();
  try {
    await picture.goto("file://" + file);
    await picture.locator(".tab.selected").first().waitFor();
    await picture.screenshot({ path: path.join(artifacts, "12-snapshot.png"), fullPage: true });
    assert.deepEqual(await tabsDisagree(picture), []);
    assert.ok((await picture.locator("tr.item-row").count()) > 0);
  } finally {
    await picture.close();
  }
});

// A page of its own drawing one form window from a state written here, by the page's own code
// as a snapshot carries it (artifacts/NAME.html).
async function drawnForm(form, name) {
  const shown = { version: 1, running: false, stores: [], windows: [form], explorers: [], folder: null, tabs: null, menu: null };
  const source = path.join(here, "..", "..", "app", "page");
  const file = path.join(artifacts, name + ".html");
  writeFileSync(file, "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><style>\n" + readFileSync(path.join(source, "page.css"), "utf8") +
    "</style></head>\n<body class=\"snapshot\">\n<div id=\"app\"></div>\n<script>window.KOVELIN_SNAPSHOT = " +
    JSON.stringify(shown).replace(/<\//g, "<\\/") + ";</script>\n<script>\n" + readFileSync(path.join(source, "page.js"), "utf8") +
    "</script>\n</body></html>\n");
  const drawn = await context.newPage();
  await drawn.goto("file://" + file);
  return drawn;
}

test("a laid-out form is drawn at its fixed size, each control at its place, a long list scrolling inside", async () => {
  // A form of every kind of control, drawn by the page's own code from a state written here.
  const rows = Array.from({ length: 217 }, (_, i) => ({ cells: ["Sender " + (i + 1), String(300 - i)], checked: i % 3 === 0, tooltip: "" }));
  const control = (type, name, bounds, more) => ({ type, name, caption: "", tooltip: "", enabled: true, bounds, ...more });
  const form = {
    kind: "form", title: "Kovelin Organizer - Layout Sample", size: [260, 190],
    controls: [
      control("frame", "fraBars", [7, 7, 120, 62], { caption: "Tab Bars" }),
      control("checkbox", "chkUpper", [14, 18, 100, 10], { caption: "&Upper Tab Bar", value: 1 }),
      control("option", "optMode(0)", [14, 31, 100, 10], { caption: "Senders", value: true, group: "optMode" }),
      control("label", "lblLong", [14, 44, 106, 18], { caption: "A label long enough to wrap onto a second line" }),
      control("textbox", "txtMax", [7, 76, 40, 14], { text: "10", multiline: false }),
      control("updown", "UpDownMax", [47, 76, 10, 14], { min: 1, max: 99, value: 10 }),
      control("listbox", "lstLists", [64, 76, 63, 30], { items: Array.from({ length: 30 }, (_, i) => "List " + i), index: 2 }),
      control("textbox", "txtWords", [7, 112, 120, 30], { text: Array.from({ length: 20 }, (_, i) => "Word " + i).join("\r\n"), multiline: true }),
      control("picture", "PicW(1)", [7, 148, 32, 20], { picture: "not-there" }),
      control("progress", "pBar", [44, 148, 83, 10], { min: 0, max: 200, value: 50 }),
      control("tabstrip", "tbsOptions", [134, 7, 119, 24], { tabs: ["Kovelin Organizer"] }),
      control("listview", "lsvResult", [134, 36, 119, 128], { checkboxes: true, columns: ["Tab", "Items"], rows, selected: 3 }),
      control("button", "cmdOK", [149, 169, 50, 14], { caption: "OK", default: true }),
      control("button", "cmdCancel", [203, 169, 50, 14], { caption: "Cancel", cancel: true }),
    ],
  };
  const picture = await drawnForm(form, "layout-sample");
  try {
    const dialog = picture.locator(".dialog");
    await dialog.waitFor();
    await picture.waitForFunction(() => !document.querySelector(".picbox img"));
    await dialog.screenshot({ path: path.join(artifacts, "dialog-layout-sample.png") });
    assert.deepEqual(await layoutDisagrees(picture, form.title), []);
    const list = await picture.locator("[data-control=lsvResult]").evaluate((box) => ({ height: box.clientHeight, content: box.scrollHeight,
      rows: box.querySelectorAll("tr.lv-row").length, checked: box.querySelectorAll("tr.lv-row input:checked").length }));
    assert.deepEqual({ rows: list.rows, checked: list.checked }, { rows: 217, checked: 73 });
    assert.ok(list.content > 10 * list.height, `the rows scroll inside the list: ${list.content} px in ${list.height}`);
    // The up-down is arrows beside its buddy, never its name; at neither end both arrows work.
    assert.doesNotMatch(await dialog.innerText(), /UpDownMax/);
    assert.equal(await picture.locator("[data-control=UpDownMax] button:not([disabled])").count(), 2);
    // A picture the page is not served is a light frame of its size, no grey square.
    assert.equal(await picture.locator("[data-control='PicW(1)']").evaluate((box) => getComputedStyle(box).backgroundColor), "rgba(0, 0, 0, 0)");
    // Labels wrap inside their box; buttons keep their captions in view.
    assert.equal(await picture.locator("[data-control=lblLong]").evaluate((label) => label.scrollHeight <= label.clientHeight), true);
  } finally {
    await picture.close();
  }
});

test("a form with controls not placed yet stacks them below its client area", async () => {
  const form = {
    kind: "form", title: "Half Laid Out", size: [100, 40],
    controls: [
      { type: "button", name: "cmdOK", caption: "OK", tooltip: "", enabled: true, default: true, bounds: [43, 19, 50, 14] },
      { type: "label", name: "lblLater", caption: "Not placed yet", tooltip: "", enabled: true, bounds: [0, 0, 0, 0] },
    ],
  };
  const picture = await drawnForm(form, "layout-half");
  try {
    await picture.locator(".dialog [data-control=lblLater]").waitFor();
    assert.deepEqual(await layoutDisagrees(picture, form.title), ["lblLater is not drawn in the client area", "drawn outside the client area: Not placed yet"]);
  } finally {
    await picture.close();
  }
});
