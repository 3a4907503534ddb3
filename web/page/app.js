// The page: the board's controls, windows and menus around the game compiled to WebAssembly.
// Every rule of play is the game's (Game, from pokopoko.js); the page draws what it reports and
// forwards the player's input, as the desktop's windows do.
import { english, texts } from './texts.js';
import { boards, colours } from './design.js';
import { GifRecording, delayFromMs } from './gifrecording.js';

// ---- Language: the browser's list chooses (the first of Japanese or English listed), a saved
// choice overrides; neither listed gives English, as the desktop does. ----
const store = (() => {
  try { const s = window.localStorage; s.getItem('x'); return s; } catch { return null; }
})();
function browserLanguage() {
  for (const l of navigator.languages || [navigator.language || '']) {
    const base = String(l).toLowerCase().split('-')[0];
    if (base === 'ja' || base === 'en') return base;
  }
  return 'en';
}
// A kept choice counts only as one the switch offers.
const keptLanguage = store?.getItem('pokopoko.language');
let lang = ['ja', 'en'].includes(keptLanguage) ? keptLanguage : browserLanguage();

// A text of the game's translations by its context and Japanese source, for texts the game's
// data names (a refusal's phrase, a board's caption).
function tr(context, source) {
  if (lang !== 'en') return source;
  const e = english[context]?.[source];
  return e === undefined ? source : e;
}
// A text by its id (translations/page-texts.tsv); the build fails for an id that has none.
function t(id) {
  const text = texts[id];
  return tr(text.context, text.source);
}
// %1, %2, ... filled in one pass, so that a value holding "%2" is never filled again.
function fill(template, ...args) {
  return template.replace(/%(\d)/g, (m, d) => (args[d - 1] === undefined ? m : String(args[d - 1])));
}
function localNumber(n) {
  return new Intl.NumberFormat(lang === 'en' ? 'en-US' : 'ja-JP').format(n);
}
// A text of the game's face model ({context, source, args, number}) in the page's language.
function textOf(t) {
  if (t.number !== null) return String(t.number);
  return fill(tr(t.context, t.source), ...t.args.map(textOf));
}
// A refusal's phrase (play/faultphrase) in the page's language.
function words(phrase) {
  if (!phrase.text) {
    return /^-?\d+$/.test(phrase.number) ? localNumber(Number(phrase.number)) : phrase.number;
  }
  return fill(tr('poko::FaultWords', phrase.text), ...phrase.args.map(words));
}
// A menu's title "File(&F)" shown as the desktop does: the marked letter underlined, and the key
// it names.
function mnemonic(el, text) {
  const i = text.indexOf('&');
  el.textContent = '';
  if (i < 0 || i + 1 >= text.length) { el.textContent = text; return ''; }
  el.append(text.slice(0, i));
  const u = document.createElement('u');
  u.textContent = text[i + 1];
  el.append(u, text.slice(i + 2));
  return text[i + 1].toLowerCase();
}

// ---- Layouts and colours: the game's own design tables, generated into design.js ----
const kRun = { Placing: 0, Placed: 1, Running: 2, Paused: 3, Held: 4, Striking: 5 };
const LAYOUT = boards;
// The kinds' names, by the window that shows them.
const KIND_LABELS = ['layout.blue', 'layout.red', 'layout.yellow'];
const KIND_LABEL_COLOURS = [1, 2, 3].map((k) => colours[`kind-label-${k}`]);
const SERIES_COLOURS = [0, 1, 2, 3, 4].map((s) => colours[`series-${s}`]);
const LEGEND_COLOURS = [0, 1, 2, 3, 4].map((s) => colours[`legend-${s}`]);

const $ = (id) => document.getElementById(id);
const Change = { Field: 1, Counts: 2, Run: 4, Graph: 8, Timing: 16, StrikeBegan: 32, StrikeEnded: 64 };

let module;
let game;
let onBoard = false;
let censusLog = null;  // rows kept for whoever asks (pokopoko.census)

// ---- Pictures from the game's own data ----
// `crop`: only the top-left crop x crop pixels (a sprite's box shows a cell's worth of it).
function pictureCanvas(canvas, name, index, size, crop) {
  const p = module.picture(name, index);
  if (!p) return;
  canvas.width = crop || p.width;
  canvas.height = crop || p.height;
  canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(p.rgba), p.width, p.height), 0, 0);
  if (size) { canvas.style.width = `${size}px`; canvas.style.height = `${size}px`; }
}

// ---- The field: the game's picture, each of its pixels a whole number of device pixels ----
const field = $('field');
const fieldContext = field.getContext('2d', { alpha: false });
let fieldImage = null;
function drawField() {
  const w = game.width(), h = game.height();
  if (field.width !== w || field.height !== h || !fieldImage) {
    field.width = w; field.height = h;
    fieldImage = new ImageData(w, h);
    sizeField();
  }
  fieldImage.data.set(game.picture());
  fieldContext.putImageData(fieldImage, 0, 0);
}
// The board is zoomed so that a CSS pixel is a whole number of device pixels at any browser
// zoom or screen density: each pixel of the field's art stays a square of whole pixels.
// On a phone (style.css's flow layout) the field fills the width instead: by whole device pixels
// to a pixel of art where that fills most of it, else exactly.
const flowLayout = window.matchMedia('(max-width: 760px), (pointer: coarse)');
function sizeField() {
  const dpr = window.devicePixelRatio || 1;
  const n = Math.max(1, Math.round(dpr));
  const zoom = n / dpr;
  $('board').style.zoom = String(zoom);
  let scale = 1;
  if (flowLayout.matches) {
    const room = (document.documentElement.clientWidth - 24) / zoom;  // the app's and panel's margins
    const whole = Math.floor((room * n) / field.width);
    scale = whole >= 1 && (whole * field.width) / n >= room * 0.8 ? whole / n : room / field.width;
  }
  field.style.width = `${field.width * scale}px`;
  field.style.height = `${field.height * scale}px`;
}
flowLayout.addEventListener('change', () => { if (onBoard) sizeField(); });
window.addEventListener('resize', () => { if (onBoard) sizeField(); });
// The field's logical pixel under a pointer: (0, 0) is cell (0, 0)'s top-left pixel.
function logicalAt(event) {
  // Measured where the pointer is measured: the board's zoom is in both or in neither.
  const r = field.getBoundingClientRect();
  return {
    x: Math.floor(((event.clientX - r.left) * field.width) / r.width) - 2,
    y: Math.floor(((event.clientY - r.top) * field.height) / r.height) - 2,
  };
}

// ---- Sound: the desktop's beep ----
let audio = null;
function beep() {
  try {
    audio = audio || new AudioContext();
    const o = audio.createOscillator(), g = audio.createGain();
    o.frequency.value = 880; g.gain.value = 0.05;
    o.connect(g).connect(audio.destination);
    o.start(); o.stop(audio.currentTime + 0.08);
  } catch { /* no sound here */ }
}

// ---- The clock: the game says when it wants its timer; the page tells it the time passed ----
let timer = null;
let calledAt = 0;
// Starts the timer over for `wanted` microseconds (-1: none).
function arm(wanted) {
  clearTimeout(timer);
  timer = null;
  if (window.pokopoko.manualClock || wanted < 0) return;
  timer = setTimeout(onTimer, wanted / 1000);
}
// The timing changed: counted from now.
function schedule() {
  calledAt = performance.now();
  arm(game.wanted());
}
// Every tick that is due runs now: the meteor's flight pauses less than the browser's timers.
function onTimer() {
  timer = null;
  const now = performance.now();
  const elapsedUs = (now - calledAt) * 1000;
  calledAt = now;
  const wanted = game.timer(elapsedUs, 2000);
  if (recorded) takeFrames();
  show(game.changes());
  arm(wanted);
}
function tickOnce() {
  game.tick();
  if (recorded) takeFrames();
  const c = game.changes();
  if (censusLog && (c & Change.Counts)) censusLog.push(censusRow(c));
  return c;
}
function censusRow(c) {
  return [game.day(), game.population(), game.kindCount(1), game.kindCount(2), game.kindCount(3),
    game.food(), game.growth(), c & Change.StrikeBegan ? 1 : 0].join(',');
}
// After any input: show what changed and ask the clock again.
function after() {
  if (recorded) takeFrames();
  const c = game.changes();
  show(c);
  if (c & Change.Timing) schedule();
}

// ---- What the board shows: the game's face model, worded ----
function showRun() {
  const v = game.view();
  const button = $('run');
  button.textContent = textOf(v.runCaption);
  button.disabled = !v.runEnabled;
  if ($('message')) $('message').textContent = game.board() === 0 ? textOf(v.message) : '';
  for (const b of document.querySelectorAll('#kinds [data-kind]')) b.disabled = !v.placementOpen;
  markKinds(v.selectedKind);
  field.setAttribute('aria-disabled', String(!v.placementOpen));
  field.classList.toggle('placing', v.placing);
  showRecording(v.recordChecked);
}
function showCounts() {
  const c = game.counters();
  const spoken = game.spokenCounts();
  // Each counter is read with the game's words (the total as "Total 418"); the labels beside it
  // are for the eye.
  const counter = (el, value, words) => {
    el.textContent = value;
    el.setAttribute('aria-label', textOf(words));
  };
  counter($('total'), c.total, spoken.total);
  counter($('day'), c.day, spoken.day);
  for (let k = 1; k <= 3; ++k) counter($(`count${k}`), c.kindCounts[k - 1], spoken.kinds[k - 1]);
  field.setAttribute('aria-label', textOf(spoken.fieldName));
  $('fieldWords').textContent = textOf(spoken.fieldDescription);
}
// The news of a run, in the game's words, told through the page's live region: started, paused,
// a strike, a kind dying out.
function say(words) {
  const region = $('spoken');
  // A region is read when its text changes: the same words twice are said twice.
  region.textContent = region.textContent === words ? `${words}\u00a0` : words;
}
function tellNews() {
  const news = game.news();
  if (news.length) say(news.map(textOf).join(' '));
}
// The kinds are one Tab stop, as a radio group is: the chosen kind takes the Tab and the arrows
// move the choice (a picture beside its label never takes the keyboard).
function markKinds(selected) {
  for (const b of document.querySelectorAll('#kinds [data-kind]')) {
    const chosen = Number(b.dataset.kind) === selected;
    b.setAttribute('aria-checked', String(chosen));
    if (b.getAttribute('aria-hidden') !== 'true') b.tabIndex = chosen ? 0 : -1;
  }
}
function showKind() {
  markKinds(game.selectedKind());
}
let savedAt = 0;
function show(c) {
  if (!onBoard) return;
  if (c & Change.Field) drawField();
  if (c & Change.Counts) showCounts();
  tellNews();
  if (c & Change.Run) { showRun(); keep(); }
  if (c & Change.Graph) drawGraph();
  if (c & (Change.Counts | Change.Run)) showTimeline();
  if ((c & Change.Counts) && performance.now() - savedAt > 2000) keep();
}

// ---- The board ----
function buildBoard() {
  const size = game.board();
  const L = LAYOUT[size];
  const w = 35 * L.cell + L.panelWidth, h = 25 * L.cell + 35;
  const panel = $('panel');
  panel.style.width = `${w}px`;
  panel.style.height = `${h}px`;
  panel.style.fontSize = `${L.font}pt`;
  $('board').dataset.size = size ? 'mini' : 'standard';
  document.title = tr('poko::BoardLayout', L.caption);
  const place = (el, r) => {
    if (!r) { el.hidden = true; return; }
    el.hidden = false;
    Object.assign(el.style, { left: `${r.x}px`, top: `${r.y}px`, width: `${r.w}px`, height: `${r.h}px` });
  };
  for (const id of ['lblTurtles', 'lblTotal', 'total', 'unitTotal', 'lblDay', 'day', 'unitDay']) place($(id), L.labels[id]);
  $('lblDay').textContent = tr('poko::BoardLayout', L.dayText);
  for (const id of ['kindsFrame', 'dayFrame']) {
    const [outer, inner] = L.frames[id];
    place($(id), outer);
    $(id).classList.toggle('rounded', id === 'dayFrame' && L.dayFrameRounded);
    $(id).style.outline = inner ? '1px solid var(--ink)' : '';
    $(id).style.outlineOffset = inner ? `${inner.x - outer.x - 1}px` : '';
    $(id).style.outlineOffset = inner ? `-${inner.x - outer.x + 1}px` : '';
  }
  const kinds = $('kinds');
  kinds.textContent = '';
  L.kinds.forEach((k, i) => {
    const kind = i + 1;
    if (k.label) {
      const b = document.createElement('button');
      b.className = 'kindLabel';
      b.dataset.kind = kind;
      b.setAttribute('role', 'radio');
      b.textContent = t(KIND_LABELS[i]);
      b.style.background = KIND_LABEL_COLOURS[i];
      place(b, k.label);
      kinds.append(b);
    }
    const box = document.createElement('button');
    box.className = 'kindBox';
    box.dataset.kind = kind;
    box.setAttribute('role', 'radio');
    box.setAttribute('aria-label', t(KIND_LABELS[i]));
    // Beside its label the picture is the same choice again: a reader meets each kind once.
    if (k.label) { box.tabIndex = -1; box.setAttribute('aria-hidden', 'true'); }
    const c = document.createElement('canvas');
    c.className = 'pixels';
    pictureCanvas(c, 'sprite', kind, 0, 17);
    box.append(c);
    place(box, k.box);
    kinds.append(box);
    const count = document.createElement('output');
    count.className = 'counter';
    count.id = `count${kind}`;
    count.setAttribute('aria-live', 'off');
    place(count, k.count);
    const unit = document.createElement('span');
    unit.className = 'label unit';
    unit.setAttribute('aria-hidden', 'true');
    unit.textContent = t('layout.unit-turtles');
    place(unit, k.unit);
    kinds.append(count, unit);
  });
  place($('run'), L.run);
  $('run').style.fontSize = `${L.runFont}pt`;
  if (L.message) place($('message'), L.message); else $('message').hidden = true;
  const pic = $('picture');
  pictureCanvas(pic, L.picture.kind, 0, L.picture.size);
  pic.style.left = `${L.picture.x}px`;
  pic.style.top = `${L.picture.y}px`;
  const fw = 35 * L.cell + 5, fh = 25 * L.cell + 5;
  field.style.left = `${w - fw - L.rightMargin}px`;
  field.style.top = `${h - fh - 15}px`;
  buildMenus();
  translateStatic();
  drawField();
  showCounts();
  showRun();
  showKind();
}

function openBoard(size) {
  $('start').hidden = true;
  $('board').hidden = false;
  onBoard = true;
  game.openBoard(size);
  buildBoard();
  after();
}

// ---- Menus ----
let openMenu = null;
function buildMenus() {
  const bar = $('menubar');
  bar.textContent = '';
  const size = game.board();
  const menus = [
    [t('board.file'), [
      [t('board.new-game'), 'new', newGame],
      [t('board.open'), 'open', chooseFile, 'Ctrl+O'],
      [t('board.save'), 'save', saveWorld, 'Ctrl+S'],
      [t('board.record'), 'record', recordField, null, recorded !== null],
      null,
      [t('board.exit'), 'exit', closeBoard],
    ]],
    [t('board.view'), [
      [t('board.trend-graph'), 'graph', openGraph],
      [t('board.standard'), 'standard', () => chooseSize(0), null, size === 0],
      [t('board.mini'), 'mini', () => chooseSize(1), null, size === 1],
      [t('timeline.timeline'), 'timeline', openTimeline],
    ]],
    [t('board.settings'), [
      [t('board.conditions'), 'conditions', openConditions],
      [t('board.speed'), 'speed', openSpeed],
    ]],
    [t('board.help'), [
      [t('board.game-guide'), 'guide', () => openHelp()],
      null,
      [t('board.about'), 'about', openAbout],
    ]],
  ];
  for (const [title, items] of menus) {
    const wrap = document.createElement('div');
    wrap.className = 'menu';
    // The bar's items are the titles; their wrappers are no part of the menu's structure.
    wrap.setAttribute('role', 'none');
    const head = document.createElement('button');
    head.className = 'menuTitle';
    head.setAttribute('role', 'menuitem');
    head.setAttribute('aria-haspopup', 'true');
    head.setAttribute('aria-expanded', 'false');
    const key = mnemonic(head, title);
    if (key) head.dataset.key = key;
    const list = document.createElement('div');
    list.className = 'menuItems';
    list.setAttribute('role', 'menu');
    list.hidden = true;
    for (const item of items) {
      if (!item) { list.append(document.createElement('hr')); continue; }
      const [text, name, act, shortcut, checked] = item;
      const b = document.createElement('button');
      b.setAttribute('role', checked === undefined ? 'menuitem' : name === 'record' ? 'menuitemcheckbox' : 'menuitemradio');
      if (checked !== undefined) b.setAttribute('aria-checked', String(checked));
      b.dataset.item = name;
      const caption = document.createElement('span');
      const k = mnemonic(caption, text);
      if (k) b.dataset.key = k;
      b.append(caption);
      if (shortcut) { const s = document.createElement('kbd'); s.textContent = shortcut; b.append(s); }
      b.addEventListener('click', () => { closeMenus(); if (!held()) act(); });
      list.append(b);
    }
    head.addEventListener('click', () => (openMenu === wrap ? closeMenus() : showMenu(wrap)));
    head.addEventListener('mouseenter', () => { if (openMenu && openMenu !== wrap) showMenu(wrap); });
    wrap.append(head, list);
    bar.append(wrap);
  }
}
function showMenu(wrap, focusFirst) {
  closeMenus();
  openMenu = wrap;
  wrap.querySelector('.menuItems').hidden = false;
  wrap.querySelector('.menuTitle').setAttribute('aria-expanded', 'true');
  if (focusFirst) wrap.querySelector('.menuItems button').focus();
}
function closeMenus() {
  if (!openMenu) return;
  openMenu.querySelector('.menuItems').hidden = true;
  openMenu.querySelector('.menuTitle').setAttribute('aria-expanded', 'false');
  openMenu = null;
}
document.addEventListener('pointerdown', (e) => { if (openMenu && !openMenu.contains(e.target)) closeMenus(); });
// The keys of the board and its menus, wherever the keyboard is: on the board, in a tool window
// over it, or in the help's page. Only a window that waits for an answer (a modal one) holds
// them back.
function onKey(e) {
  if (e.key === 'Escape') {
    if (openMenu) {
      const head = openMenu.querySelector('.menuTitle');
      closeMenus();
      head.focus();
    } else {
      // The window on top closes, as its close box would; the focus goes back where it was.
      const top = topWindow();
      if (!top) return;
      top.close();
    }
    e.preventDefault();
    return;
  }
  if (!onBoard) return;
  const shortcut = e.ctrlKey && !e.altKey && !e.metaKey && ['o', 's'].includes(e.key.toLowerCase());
  if (shortcut) e.preventDefault();  // never the browser's own open or save of the web page
  if (document.querySelector('dialog:modal') || held()) return;
  if (shortcut) {
    closeMenus();
    if (e.key.toLowerCase() === 'o') chooseFile(); else saveWorld();
    return;
  }
  if (e.altKey && !e.ctrlKey && !e.metaKey) {
    const key = e.code.startsWith('Key') ? e.code.slice(3).toLowerCase() : e.key.toLowerCase();
    const head = [...document.querySelectorAll('#menubar .menuTitle')].find((h) => h.dataset.key === key);
    if (head) { e.preventDefault(); showMenu(head.parentElement, true); }
    return;
  }
  if (!openMenu) return;
  const items = [...openMenu.querySelectorAll('.menuItems button')];
  const at = items.indexOf(document.activeElement);
  const menus = [...document.querySelectorAll('#menubar .menu')];
  const m = menus.indexOf(openMenu);
  if (e.key === 'ArrowDown') items[(at + 1) % items.length].focus();
  else if (e.key === 'ArrowUp') items[(at - 1 + items.length) % items.length].focus();
  else if (e.key === 'ArrowRight') showMenu(menus[(m + 1) % menus.length], true);
  else if (e.key === 'ArrowLeft') showMenu(menus[(m - 1 + menus.length) % menus.length], true);
  else {
    const item = items.find((b) => b.dataset.key === e.key.toLowerCase());
    if (item) item.click(); else return;
  }
  e.preventDefault();
}
document.addEventListener('keydown', onKey);

// ---- Board actions ----
function newGame() {
  closeTools();
  game.newGame();
  after();
}
function chooseSize(size) {
  const before = game.board();
  // The recording is of this board's field: it ends with it, its file whole.
  if (size !== before) endRecording();
  game.chooseSize(size);
  // The other board replaces this one, and the windows over it close with it.
  if (game.board() !== before) {
    closeTools();
    buildBoard();
  }
  after();
  keep();
}
function closeBoard() {
  endRecording();
  closeTools();
  clearTimeout(timer);
  timer = null;
  onBoard = false;
  keep();
  $('board').hidden = true;
  showStart();
}
// The board takes no input while the meteor is in flight.
const held = () => game.inputHeld();
$('run').addEventListener('click', () => { if (held()) return; game.pressButton(); after(); });
$('kinds').addEventListener('click', (e) => {
  const b = e.target.closest('[data-kind]');
  if (!b || b.disabled || held()) return;
  game.chooseKind(Number(b.dataset.kind));
  showKind();
});
$('kinds').addEventListener('keydown', (e) => {
  const step = { ArrowDown: 1, ArrowRight: 1, ArrowUp: 2, ArrowLeft: 2 }[e.key];
  if (!step || held()) return;
  e.preventDefault();
  const kind = ((game.selectedKind() - 1 + step) % 3) + 1;
  game.chooseKind(kind);
  showKind();
  document.querySelector(`#kinds [data-kind="${kind}"][tabindex="0"]`)?.focus();
});

// Placement: a mouse, a pen or a finger on the field.
field.addEventListener('pointermove', (e) => {
  if (e.pointerType === 'touch' || held()) return;
  const p = logicalAt(e);
  showInspector({ ...p, clientX: e.clientX, clientY: e.clientY });
  game.pointerMoved(p.x, p.y);
  after();
});
// A finger lifted leaves the field too; its tip stays until the next touch.
field.addEventListener('pointerleave', (e) => {
  if (e.pointerType === 'touch') return;
  game.pointerLeft(); showInspector(null); after();
});
// `at`: the field's logical pixel and the point of the window it lies at; null hides the tip.
function showInspector(at) {
  const tip = $('inspector');
  const lines = at && game.inspector(at.x, at.y);
  if (!lines) { tip.hidden = true; return; }
  tip.textContent = lines.map(textOf).join('\n');
  tip.hidden = false;
  tip.style.left = `${at.clientX + window.scrollX + 12}px`;
  tip.style.top = `${at.clientY + window.scrollY + 16}px`;
}
// A finger places when it lifts; held on the field, it shows the tip instead and places nothing.
const LONG_PRESS_MS = 500;
let pressTimer = null;
field.addEventListener('pointerdown', (e) => {
  if (e.button !== 0 || held()) return;
  e.preventDefault();
  if (e.pointerType === 'touch') {
    const p = logicalAt(e);
    const at = { ...p, clientX: e.clientX, clientY: e.clientY };
    clearTimeout(pressTimer);
    pressTimer = setTimeout(() => { pressTimer = null; showInspector(at); }, LONG_PRESS_MS);
    return;
  }
  field.focus();
  place(e);
});
field.addEventListener('pointerup', (e) => {
  if (e.pointerType !== 'touch' || pressTimer === null) return;
  clearTimeout(pressTimer);
  pressTimer = null;
  if (held()) return;
  field.focus();
  place(e);
});
field.addEventListener('pointercancel', () => { clearTimeout(pressTimer); pressTimer = null; });
function place(e) {
  const p = logicalAt(e);
  game.pointerMoved(p.x, p.y);
  if (!game.press(p.x, p.y)) beep();
  // The tip is the pointer's again (the focus just took it to the keyboard's cell), and tells
  // what now stands there.
  showInspector({ ...p, clientX: e.clientX, clientY: e.clientY });
  after();
}
// The keyboard's cell (the game's cursor): the arrows move it, Enter or Space places a turtle
// there, 1-3 choose the kind.
function pointKeyCell() {
  const { x, y } = game.cursorPoint();
  game.pointerMoved(x, y);
  // The tip shows what the cell holds, as it does under the pointer, at the cell's middle.
  const r = field.getBoundingClientRect();
  const scale = r.width / field.width;
  showInspector({ x, y, clientX: r.left + (x + 2.5) * scale, clientY: r.top + (y + 2.5) * scale });
}
field.addEventListener('focus', () => { pointKeyCell(); after(); });
field.addEventListener('blur', () => { game.pointerLeft(); showInspector(null); after(); });
const FIELD_KEYS = { ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down', Enter: 'place', ' ': 'place', 1: '1', 2: '2', 3: '3' };
field.addEventListener('keydown', (e) => {
  const key = FIELD_KEYS[e.key];
  if (!key) return;
  e.preventDefault();
  if (held()) return;
  if (!game.key(key)) beep();
  pointKeyCell();  // the tip tells what now stands there
  showKind();
  after();
  // A reader hears the cell the keys moved to, in the tip's words.
  if (!$('inspector').hidden) say($('inspector').textContent.replace(/\n/g, ' '));
});

// ---- Recording: the file menu's record item starts, and again ends it and hands the GIF over ----
// The frames are the desktop's and pokosim --gif's: the field after each day, and each impact
// frame of a strike instead of its day. The file is named by the day it starts from.
let recorded = null;  // {gif, name}
function recordField() {
  if (recorded) { endRecording(); return; }
  recorded = {
    gif: new GifRecording(game.width(), game.height()),
    name: textOf(game.recordingName()),
  };
  game.setRecording(true);
  after();
}
function takeFrames() {
  const n = game.frameCount();
  for (let i = 0; i < n; ++i) {
    const delay = delayFromMs(game.frameDelayMs(i));
    recorded.gif.add(game.framePixels(i), delay);
  }
  if (n) game.clearFrames();
}
function endRecording() {
  if (!recorded) return;
  takeFrames();
  game.setRecording(false);
  const { gif, name } = recorded;
  recorded = null;
  after();
  if (gif.frames === 0) {
    notice(t('game.pokopoko-donta'), fill(t('recording.no-day-passed-while'), name));
    return;
  }
  download(gif.finish(), name);
}
// Leaving the page would lose the frames recorded: the browser asks first.
window.addEventListener('beforeunload', (e) => {
  if (recorded && recorded.gif.frames > 0) { e.preventDefault(); e.returnValue = ''; }
});
function showRecording(checked) {
  document.querySelector('[data-item="record"]')?.setAttribute('aria-checked', String(checked));
}
function download(blob, name) {
  const a = document.createElement('a');
  a.href = URL.createObjectURL(blob);
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
}

// ---- Saved worlds ----
function saveWorld() {
  const bytes = game.view().saveAllowed ? game.save() : [];
  if (!bytes.length) { beep(); return; }
  download(new Blob([bytes], { type: 'application/x-pokopoko-world' }), textOf(game.saveName()));
}
function chooseFile() {
  $('openFile').value = '';
  $('openFile').click();
}
$('openFile').addEventListener('change', async () => {
  const file = $('openFile').files[0];
  if (!file) return;
  // Read up to one byte past the largest saved world, as the desktop reads a file.
  const bytes = new Uint8Array(await file.slice(0, 256 * 1024 + 1).arrayBuffer());
  openBytes(bytes, file.name, file.size);
  ++filesRead;
});
let filesRead = 0;
function openBytes(bytes, name, size) {
  const refused = game.open(bytes, size);
  if (refused) {
    const why = fill(t('files.cannot-open'), name, words(refused.phrase));
    notice(t('game.pokopoko-donta'), why);
    return false;
  }
  // The opened world's conditions replace those the window shows.
  closeTools(['conditions']);
  after();
  drawGraph();
  keep();
  return true;
}

// ---- Kept over a reload: the world, the board and the speed ----
function keep() {
  if (!store || !game) return;
  savedAt = performance.now();
  const bytes = game.save();
  if (!bytes.length) return;  // inside a strike: the last kept world stays
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  try {
    store.setItem('pokopoko.world', btoa(text));
    store.setItem('pokopoko.board', JSON.stringify({ on: onBoard, size: game.board(), interval: game.stepInterval(), run: keptRun() }));
  } catch { /* storage full or refused: the game goes on */ }
}
// Where the run stands, as a reload takes it up again: running (a strike too), held (the board
// in use chosen while it ran: the button still stops) or stopped.
function keptRun() {
  const run = game.run();
  if (run === kRun.Running || run === kRun.Striking) return 'running';
  if (run === kRun.Held) return 'held';
  return 'stopped';
}
// What a reload takes from the storage, each value only as the windows could have set it; any
// other is left out, and the page starts as it would without it.
function keptBoard() {
  let board;
  try { board = JSON.parse(store?.getItem('pokopoko.board') || 'null'); } catch { return null; }
  if (board === null || typeof board !== 'object' || board.on !== true) return null;
  return {
    size: board.size === 1 ? 1 : 0,
    interval: board.interval,
    run: ['running', 'held'].includes(board.run) ? board.run : 'stopped',
  };
}
function restore() {
  const world = store?.getItem('pokopoko.world');
  const board = keptBoard();
  if (!world || !board) return false;
  let bytes;
  try {
    const text = atob(world);
    bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  } catch {
    return false;  // not what this page keeps: the start screen
  }
  openBoard(board.size);
  // A kept world this version refuses: a fresh placement instead.
  if (game.open(bytes, bytes.length)) { game.newGame(); after(); return true; }
  // The speed window's settings, in the steps of this board.
  const setting = typeof board.interval === 'number' ? board.interval / game.speedUnit() : NaN;
  if (Number.isInteger(setting)) game.setSpeed(setting);
  if (board.run !== 'stopped' && (game.run() === kRun.Paused || game.run() === kRun.Placed)) {
    game.pressButton();
    // Held: the board in use chosen again while it runs.
    if (board.run === 'held') game.chooseSize(board.size);
  }
  after();
  return true;
}
window.addEventListener('pagehide', keep);
document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') keep(); });

// ---- Windows ----
function dialogTitle(d, text) {
  const h = document.createElement('header');
  h.textContent = text;
  const x = document.createElement('button');
  x.className = 'close';
  x.setAttribute('aria-label', '×');
  x.textContent = '×';
  x.addEventListener('click', () => d.close());
  h.append(x);
  d.append(h);
}
// The open windows lie over one another in the order they were last opened or touched; the menus
// lie over them all (style.css).
let windowsRaised = 0;
function raise(d) {
  d.style.zIndex = String(20 + ++windowsRaised);
}
// The window the keyboard's Escape closes: one waiting for an answer, else the one on top.
function topWindow() {
  const modal = document.querySelector('dialog:modal');
  if (modal) return modal;
  let top = null;
  for (const d of document.querySelectorAll('dialog.tool[open]')) {
    if (!top || Number(d.style.zIndex) > Number(top.style.zIndex)) top = d;
  }
  return top;
}
// Opens a window, noting what had the focus so that closing it gives the focus back.
function showWindow(d, modal) {
  if (!d.contains(document.activeElement)) d.returnFocus = document.activeElement;
  raise(d);
  if (modal) { if (!d.open) d.showModal(); } else if (!d.open) d.show();
}
for (const d of document.querySelectorAll('dialog.tool')) {
  d.addEventListener('pointerdown', () => raise(d));
  d.addEventListener('focusin', () => { if (!d.matches(':modal')) raise(d); });
  // Whether the window held the keyboard as it closed: the browser may give the focus to an
  // element of its own choosing before the close event comes (where it stood when the window
  // first opened), which is no move of the player's.
  const close = d.close.bind(d);
  d.close = (value) => { d.heldFocus = d.contains(document.activeElement); close(value); };
  d.addEventListener('close', () => {
    const now = document.activeElement;
    const held = d.heldFocus;
    d.heldFocus = false;
    if (!held && now && now !== document.body && !d.contains(now)) return;  // the player moved on
    const back = d.returnFocus;
    d.returnFocus = null;
    const usable = (el) => el?.isConnected && el.getClientRects().length > 0 && !el.closest('dialog:not([open])') && !el.disabled;
    if (usable(back)) back.focus();
    else if (onBoard) field.focus();
    else if (!$('start').hidden) $('begin').focus();
  });
}
function tool(id, title) {
  const d = $(id);
  d.textContent = '';
  dialogTitle(d, title);
  const body = document.createElement('div');
  body.className = 'body';
  d.append(body);
  return body;
}
function closeTools(ids = ['conditions', 'speed', 'graph', 'timeline']) {
  for (const id of ids) if ($(id).open) $(id).close();
}
function button(text, onClick, cls) {
  const b = document.createElement('button');
  b.textContent = text;
  if (cls) b.className = cls;
  b.addEventListener('click', onClick);
  return b;
}
function notice(title, text, onOk, cancel) {
  const body = tool('notice', title);
  const p = document.createElement('p');
  p.textContent = text;
  const row = document.createElement('div');
  row.className = 'buttons';
  const ok = button(t('about.ok'), () => { $('notice').close(); onOk?.(); }, 'default');
  row.append(ok);
  if (cancel) row.append(button(cancel, () => $('notice').close()));
  body.append(p, row);
  showWindow($('notice'), true);
  ok.focus();
}

function openConditions() {
  const body = tool('conditions', t('conditions.pokopoko-donta'));
  const head = document.createElement('div');
  head.className = 'conditionsHead';
  const h = document.createElement('h2');
  h.textContent = t('conditions.conditions');
  const bars = [];
  const mutation = document.createElement('input'), meteor = document.createElement('input');
  const load = () => {
    bars.forEach((row, i) => row.forEach((bar, r) => { bar.value = game.condition(i + 1, r); bar.dispatchEvent(new Event('input')); }));
    mutation.checked = game.mutation();
    meteor.checked = game.meteor();
  };
  // The defaults are in force at once, whatever happens to the window afterwards.
  const defaults = button(t('conditions.defaults'), () => notice(t('conditions.change-settings'), t('conditions.go-back-to-the'), () => { game.defaultConditions(); load(); after(); keep(); }, 'Cancel'));
  const ok = button(t('conditions.ok'), () => {
    bars.forEach((row, i) => game.setConditions(i + 1, ...row.map((b) => Number(b.value))));
    game.setSwitches(mutation.checked, meteor.checked);
    $('conditions').close();
    // On a day gone back to, the run branches: the timeline and the graph show it.
    after();
    keep();
  }, 'default');
  head.append(h, defaults, ok);
  const panels = document.createElement('div');
  panels.className = 'panels';
  const rowNames = ['conditions.aggression', 'conditions.grouping', 'conditions.activity', 'conditions.egg-rate'];
  for (let i = 0; i < 3; ++i) {
    const panel = document.createElement('fieldset');
    panel.style.background = SERIES_COLOURS[i + 2];
    const legend = document.createElement('legend');
    legend.textContent = t(['conditions.blue', 'conditions.red', 'conditions.yellow'][i]);
    const sprite = document.createElement('canvas');
    sprite.className = 'pixels';
    pictureCanvas(sprite, 'sprite', i + 1, 0, 17);
    legend.append(sprite);
    panel.append(legend);
    const row = [];
    rowNames.forEach((name) => {
      const label = document.createElement('label');
      const caption = document.createElement('span');
      caption.textContent = t(name);
      const value = document.createElement('output');
      const bar = document.createElement('input');
      bar.type = 'range'; bar.min = 0; bar.max = 100; bar.step = 1;
      bar.addEventListener('input', () => { value.textContent = bar.value; });
      label.append(caption, value, bar);
      panel.append(label);
      row.push(bar);
    });
    bars.push(row);
    panels.append(panel);
  }
  const switches = document.createElement('div');
  switches.className = 'switches';
  for (const [box, text] of [[mutation, 'conditions.mutation'], [meteor, 'conditions.meteor-strikes']]) {
    box.type = 'checkbox';
    const l = document.createElement('label');
    l.append(box, t(text));
    switches.append(l);
  }
  body.append(head, panels, switches);
  load();
  showWindow($('conditions'));
  bars[0][0].focus();
}

function openSpeed() {
  const body = tool('speed', t('speed.speed'));
  const p = document.createElement('p');
  p.textContent = t('speed.choose-a-speed-from');
  const ok = button(t('speed.ok'), () => $('speed').close(), 'default');
  const bar = document.createElement('input');
  bar.type = 'range'; bar.min = module.speedMin; bar.max = module.speedMax; bar.step = 1;
  bar.setAttribute('aria-label', t('speed.speed'));
  bar.value = game.speedSetting();
  bar.addEventListener('input', () => { game.setSpeed(Number(bar.value)); after(); keep(); });
  const scale = document.createElement('div');
  scale.className = 'scale';
  scale.innerHTML = '<span></span><span></span>';
  scale.children[0].textContent = `${t('speed.fast')} 1`;
  scale.children[1].textContent = `10 ${t('speed.slow')}`;
  const top = document.createElement('div');
  top.className = 'row';
  top.append(p, ok);
  body.append(top, scale, bar);
  showWindow($('speed'));
  bar.focus();
}

// The run's past: a bar over its days, the day shown and the latest, what the window tells the
// player, and the button that plays on from the day shown. Every word and state is the game's
// (game.timeline()); moving the bar shows that day as an opened world.
function openTimeline() {
  const v = game.timeline();
  const body = tool('timeline', textOf(v.title));
  const days = document.createElement('div');
  days.className = 'days';
  const shown = document.createElement('output');
  shown.className = 'shownDay';
  const last = document.createElement('span');
  last.className = 'lastDay';
  days.append(shown, last);
  const bar = document.createElement('input');
  bar.type = 'range'; bar.step = 1;
  bar.addEventListener('input', () => goToDay(Number(bar.value)));
  // The keys move by the game's steps: a day, fifty days, the first or the latest day.
  bar.addEventListener('keydown', (e) => {
    const view = game.timeline();
    const steps = { ArrowLeft: -view.stepDays, ArrowDown: -view.stepDays, ArrowRight: view.stepDays,
      ArrowUp: view.stepDays, PageDown: -view.pageDays, PageUp: view.pageDays }[e.key];
    const to = steps !== undefined ? game.timelineStep(steps)
      : e.key === 'Home' ? view.first : e.key === 'End' ? view.last : null;
    if (to === null || e.altKey || e.ctrlKey || e.metaKey) return;
    e.preventDefault();
    goToDay(to);
  });
  const hint = document.createElement('p');
  hint.className = 'hint';
  const row = document.createElement('div');
  row.className = 'buttons';
  const playOn = button('', () => {
    if (held() || !game.timeline().playOnEnabled) return;
    game.pressButton();
    after();
    // The window takes no input while time runs: the keyboard goes to the button that stops it.
    if (playOn.disabled && document.activeElement === playOn) $('run').focus();
  }, 'playOn');
  row.append(playOn);
  body.append(days, bar, hint, row);
  showWindow($('timeline'));
  showTimeline();
  if (!bar.disabled) bar.focus(); else if (!playOn.disabled) playOn.focus();
}
function goToDay(index) {
  if (held()) return;
  const v = game.timeline();
  if (!v.enabled || index === v.shown) { showTimeline(); return; }
  game.goTo(index);
  // That day's conditions replace those the window shows, as an opened world's do.
  closeTools(['conditions']);
  after();
}
// The window as the game's past stands: called with the counters, so it follows the run.
function showTimeline() {
  const d = $('timeline');
  if (!d.open) return;
  const bar = d.querySelector('input[type=range]');
  if (!bar) return;
  const v = game.timeline();
  const name = textOf(v.title);
  bar.setAttribute('aria-label', name);
  bar.min = v.first; bar.max = v.last;
  bar.value = v.shown;
  bar.disabled = !v.enabled;
  if (v.available) bar.setAttribute('aria-valuetext', textOf(v.spoken)); else bar.removeAttribute('aria-valuetext');
  d.querySelector('.shownDay').textContent = v.available ? textOf(v.shownDay) : '';
  d.querySelector('.lastDay').textContent = v.available ? textOf(v.lastDay) : '';
  d.querySelector('.hint').textContent = textOf(v.hint);
  const playOn = d.querySelector('.playOn');
  playOn.textContent = textOf(v.playOn);
  playOn.disabled = !v.playOnEnabled;
}

// The graph's series as its legend lists them: the series' number and its name.
const GRAPH_SERIES = [[1, 'graph.food'], [0, 'graph.total'], [2, 'graph.blue'], [3, 'graph.red'], [4, 'graph.yellow']];
function openGraph() {
  const body = tool('graph', t('graph.graph'));
  const top = document.createElement('div');
  top.className = 'row';
  const h = document.createElement('h2');
  h.textContent = t('graph.pokopoko-trends');
  top.append(h, button(t('graph.ok'), () => $('graph').close(), 'default'));
  const plotRow = document.createElement('div');
  plotRow.className = 'plotRow';
  const legends = document.createElement('ul');
  GRAPH_SERIES.forEach(([s, text]) => {
    const li = document.createElement('li');
    li.textContent = t(text);
    li.style.background = LEGEND_COLOURS[s];
    legends.append(li);
  });
  const plot = document.createElement('canvas');
  plot.id = 'plot';
  plot.width = game.graphWidth(); plot.height = game.graphHeight();
  graphImage = null;
  plot.className = 'pixels';
  plot.setAttribute('role', 'img');
  legends.setAttribute('aria-hidden', 'true');
  plotRow.append(legends, plot);
  const axis = document.createElement('div');
  axis.className = 'axis';
  axis.innerHTML = '<span></span><span></span><span></span>';
  const axisName = document.createElement('div');
  axisName.className = 'axisName';
  axisName.textContent = t('graph.elapsed-days');
  body.append(top, plotRow, axis, axisName);
  $('graph').addEventListener('close', () => game.closeGraph(), { once: true });
  game.openGraph();
  showWindow($('graph'));
  drawGraph();
}
// The plot is the game's, drawn as the desktop draws it; only what changed is put on the canvas,
// from an ImageData over the game's own memory.
let graphImage = null;
function drawGraph() {
  const plot = $('plot');
  if (!plot || !$('graph').open) return;
  const area = game.graphChanged();
  if (area) {
    const bytes = game.graphPixels();
    if (!graphImage || graphImage.data.buffer !== bytes.buffer) {
      graphImage = new ImageData(new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length), plot.width, plot.height);
    }
    plot.getContext('2d', { alpha: false }).putImageData(graphImage, 0, 0, area.x, area.y, area.width, area.height);
  }
  // What the lines show, for a reader: each series' latest value (the plot's heights are scaled).
  plot.setAttribute('aria-label', textOf(game.trendValues()));
  const spans = document.querySelectorAll('#graph .axis span');
  if (spans[0].textContent !== String(game.graphOrigin())) {
    const days = game.graphAxis();
    spans.forEach((s, i) => { s.textContent = days[i]; });
  }
}

function openAbout() {
  const body = tool('about', t('about.about'));
  const icon = document.createElement('canvas');
  icon.className = 'pixels';
  pictureCanvas(icon, 'icon', 0);
  const text = document.createElement('div');
  const p1 = document.createElement('p'), p2 = document.createElement('p');
  p1.textContent = fill(t('about.pokopoko-donta-version'), module.version());
  p2.textContent = t('about.copyright');
  text.append(p1, p2);
  const ok = button(t('about.ok'), () => $('about').close(), 'default');
  const row = document.createElement('div');
  row.className = 'row';
  row.append(icon, text, ok);
  body.append(row);
  showWindow($('about'), true);
  ok.focus();
}

function openHelp() {
  const body = tool('help', t('help.pokopoko-donta-help'));
  const frame = document.createElement('iframe');
  frame.src = lang === 'en' ? 'help/pokopoko_en.html' : 'help/pokopoko.html';
  frame.title = t('help.pokopoko-donta-help');
  const row = document.createElement('div');
  row.className = 'buttons';
  const close = button(t('help.close'), () => $('help').close(), 'default');
  row.append(close);
  // The help's page has the keyboard of its own: the board's keys reach the board from there too.
  frame.addEventListener('load', () => {
    try { frame.contentWindow.addEventListener('keydown', onKey); } catch { /* another origin */ }
  });
  body.append(frame, row);
  showWindow($('help'));
  close.focus();
}

// ---- The start screen ----
// The picture is the game's; the name is written over it in the page's language and type.
function drawTitle() {
  const c = $('title');
  const p = module.startPicture();
  c.width = p.width; c.height = p.height;
  const g = c.getContext('2d');
  g.putImageData(new ImageData(new Uint8ClampedArray(p.rgba), p.width, p.height), 0, 0);
  const name = t('start.pokopoko-donta');
  c.setAttribute('aria-label', name);
  const family = getComputedStyle(c).fontFamily;
  let size = p.namePixels;
  g.font = `bold ${size}px ${family}`;
  while (g.measureText(name).width > p.width - p.nameMargin && size > 12) {
    size -= 2;
    g.font = `bold ${size}px ${family}`;
  }
  const hex = (rgb) => `#${rgb.toString(16).padStart(6, '0')}`;
  g.textAlign = 'center'; g.textBaseline = 'alphabetic';
  g.lineJoin = 'round'; g.lineCap = 'round'; g.lineWidth = p.nameOutlineWidth;
  g.strokeStyle = hex(p.nameOutline);
  g.strokeText(name, p.width / 2, p.nameBaseline);
  g.fillStyle = hex(p.nameFill);
  g.fillText(name, p.width / 2, p.nameBaseline);
}
function showStart() {
  document.title = t('start.pokopoko-donta');
  drawTitle();
  $('start').hidden = false;
  $('begin').focus();
}
$('begin').addEventListener('click', () => openBoard(0));
$('guide').addEventListener('click', () => openHelp());

// ---- Language ----
function translateStatic() {
  document.documentElement.lang = lang;
  for (const el of document.querySelectorAll('[data-text]')) el.textContent = t(el.dataset.text);
  // Each language by its own name.
  for (const option of $('language').options) option.textContent = new Intl.DisplayNames([option.value], { type: 'language' }).of(option.value);
  $('language').value = lang;
  $('kinds').setAttribute('aria-label', t('layout.turtles'));
  if (onBoard) showCounts();
}
$('language').addEventListener('change', () => {
  lang = $('language').value;
  store?.setItem('pokopoko.language', lang);
  closeTools(['conditions', 'speed', 'graph', 'timeline', 'about', 'help']);
  translateStatic();
  if (onBoard) buildBoard(); else showStart();
});

// ---- Start ----
async function main() {
  module = await window.PokopokoModule();
  game = new module.Game(26.0, 100);
  translateStatic();
  if (!restore()) showStart();
  // Offline once loaded: the page's files kept by a service worker, where the browser allows one.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(() => { /* the page works without it */ });
  }
  window.pokopoko.readyAt = performance.now();
  document.body.dataset.ready = 'true';
}

// For scripts and tests: the game, and the page's own tick for running days without waiting.
window.pokopoko = {
  get game() { return game; },
  get language() { return lang; },
  // Runs `days` censuses through the page's tick, as the clock would, and gives their rows.
  days(days) {
    censusLog = [];
    if (game.run() === kRun.Placed || game.run() === kRun.Paused) { game.pressButton(); after(); }
    let changes = 0;
    while (censusLog.length < days && game.nextTick() >= 0) changes |= tickOnce();
    show(changes);
    schedule();
    const rows = censusLog;
    censusLog = null;
    return rows;
  },
  census() { return censusRow(0); },
  // A text of the game's face model ({context, source, args, number}) in the page's words.
  words(text) { return textOf(text); },
  // One day as the clock runs it (a tick, or a strike's whole schedule) and its picture shown;
  // for the benchmark.
  day() {
    const day = game.day();
    let changes = 0;
    while (game.day() === day && game.nextTick() >= 0) changes |= tickOnce();
    show(changes | Change.Field);
  },
  readyAt: 0,
  // Set, the page's clock stands still and only ticks() and day() move time (tests, benchmark).
  manualClock: false,
  ticks(n) {
    let changes = 0;
    for (let i = 0; i < n && game.nextTick() >= 0; ++i) changes |= tickOnce();
    show(changes);
  },
  // The field canvas's own pixels, R, G, B, A, base64.
  fieldPixels() {
    // Read through a copy: the field's own canvas stays one the browser need not read back.
    const copy = document.createElement('canvas');
    copy.width = field.width; copy.height = field.height;
    const g = copy.getContext('2d', { willReadFrequently: true });
    g.drawImage(field, 0, 0);
    const data = g.getImageData(0, 0, field.width, field.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    return btoa(text);
  },
  // Files chosen and read, opened or refused.
  get filesRead() { return filesRead; },
  openBytes,
};

main();
