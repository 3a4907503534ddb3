// The page in a real browser: node page_test.mjs CASE... --page DIR --pokosim PROGRAM
// Each case starts its own Chromium and static server and stops them again.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Browser, serve } from './browser.mjs';

const argv = process.argv.slice(2);
const option = (name) => { const i = argv.indexOf(name); return i >= 0 ? argv.splice(i, 2)[1] : undefined; };
const pageDir = path.resolve(option('--page') || 'build/web/page');
const pokosimProgram = path.resolve(option('--pokosim') || 'build/pokosim/pokosim');
const dumpOption = option('--dump');
const dumpProgram = dumpOption && path.resolve(dumpOption);
// axe-core, installed beside the page by the web build's npm step (web/package.json).
const axeProgram = path.resolve(option('--axe') || path.join(pageDir, '..', 'npm', 'node_modules', 'axe-core', 'axe.min.js'));
// Where the phone case keeps its screenshots (PREFIX-start.png, PREFIX-board.png), if asked.
const shotsPrefix = option('--shots');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'poko-page-test-'));

function pokosim(...args) {
  return execFileSync(pokosimProgram, args.map(String), { cwd: work, encoding: 'utf8', maxBuffer: 1 << 26 });
}
// pokosim's rows without the header.
function rows(csv) { return csv.trimEnd().split('\n').slice(1); }
function file(name, bytes) { const f = path.join(work, name); fs.writeFileSync(f, bytes); return f; }

// One browser, one tab on the page; the tab's console must stay clean.
async function withPage(languages, body) {
  const server = await serve(pageDir);
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage(languages);
    await page.goto(server.url);
    await body(page, server);
    const noise = page.console.filter((m) => ['error', 'warning', 'exception', 'assert'].includes(m.type));
    assert.deepEqual(noise, [], 'the console has errors or warnings');
  } finally {
    await browser.close();
    await server.close();
  }
}
const startBoard = async (page) => {
  await page.clickOn('#begin');
  await page.waitFor('!document.getElementById("board").hidden');
};
// Opens a file through the page's own file input, as the menu's 開く does.
async function openFile(page, f) {
  await page.eval('document.getElementById("notice").open && document.getElementById("notice").close()');
  // Chosen afresh, as the menu's 開く does, so that the same file counts as a new choice.
  const before = await page.eval('document.getElementById("openFile").value = ""; pokopoko.filesRead');
  await page.chooseFiles('#openFile', [f]);
  await page.waitFor(`pokopoko.filesRead > ${before}`, 5000);
}
const text = (page, selector) => page.eval(`document.querySelector(${JSON.stringify(selector)}).textContent`);
const noticeText = (page) => page.eval('document.getElementById("notice").open ? document.querySelector("#notice p").textContent : null');
const saveBytes = async (page) => Buffer.from(await page.eval('Array.from(pokopoko.game.save())'));
// axe-core's serious and critical findings on what the page shows now, one line per element; with
// `frame`, a selector of an iframe, on the document shown inside it (a document of its own, which
// axe-core checks from within), once it has loaded.
async function axeFindings(page, frame) {
  const inside = frame ? `document.querySelector(${JSON.stringify(frame)}).contentWindow` : 'window';
  if (frame) {
    await page.waitFor(`(() => { const w = ${inside}; return !!w && w.location.href !== 'about:blank' && w.document.readyState === 'complete'; })()`, 10000);
  }
  if (!await page.eval(`typeof ${inside}.axe === "object"`)) {
    await page.eval(`${inside}.eval(${JSON.stringify(fs.readFileSync(axeProgram, 'utf8'))});true`);
  }
  return page.eval(`${inside}.axe.run(${inside}.document, { iframes: false, resultTypes: ['violations'] }).then((r) => r.violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .flatMap((v) => v.nodes.map((n) => v.id + ' ' + n.target.join(' ') + ': ' + n.failureSummary.replace(/\\s+/g, ' '))))`);
}
const RUN = { Placing: 0, Placed: 1, Running: 2, Paused: 3, Held: 4, Striking: 5 };
// What a screen reader finds, from Chromium's accessibility tree: each node's role, name and
// description.
const axTree = async (page) => (await page.send('Accessibility.getFullAXTree', {})).nodes
  .filter((n) => !n.ignored).map((n) => ({ role: n.role?.value, name: n.name?.value ?? '', description: n.description?.value ?? '' }));
// What the live region has said since the last call (window.heard), a line each time it spoke.
const heard = (page) => page.eval('window.heard');
const listen = (page) => page.eval(`(() => { const first = !window.heard; window.heard = []; const r = document.getElementById('spoken');
  if (first) new MutationObserver(() => window.heard.push(r.textContent.trim())).observe(r, { childList: true, characterData: true, subtree: true });
  return true; })()`);

const cases = {
  // A seeded world run in the page gives pokosim's census rows, strikes and all.
  async census() {
    const runs = [
      { args: ['--seed', 7], days: 1500 },           // thirteen strikes in these days
      { args: ['--seed', 3, '--mutation', 'off', '--meteor', 'off', '--red', '20,80,90,50'], days: 400 },
      { args: ['--seed', 11, '--random', 120], days: 300 },
    ];
    await withPage('ja', async (page) => {
      await startBoard(page);
      for (const [i, run] of runs.entries()) {
        const start = file(`start${i}.poko`, '');
        pokosim(...run.args, '--days', 0, '--save', start);
        const expected = rows(pokosim(...run.args, '--days', run.days));
        await openFile(page, start);
        assert.equal(await noticeText(page), null);
        assert.equal(await page.eval('pokopoko.census()'), expected[0], `${run.args}: day 0`);
        const got = await page.eval(`pokopoko.days(${run.days})`);
        assert.deepEqual(got, expected.slice(1), `${run.args}: the census rows`);
      }
    });
  },

  // A world saved in the page continues in pokosim to the byte, and one saved by pokosim in the page.
  async saves() {
    const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
    await withPage('ja', async (page) => {
      await page.browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
      await startBoard(page);
      const start = file('start.poko', '');
      pokosim('--seed', 5, '--days', 0, '--save', start);
      const whole = rows(pokosim('--seed', 5, '--days', 900));
      await openFile(page, start);
      await page.eval('pokopoko.days(600)');
      // Saved through the menu: ﾌｧｲﾙ → 保存.
      await page.clickOn('#menubar .menu:nth-child(1) .menuTitle');
      await page.clickOn('[data-item="save"]');
      const saved = path.join(downloads, '600日目.poko');
      await page.waitFor(`true`);
      for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) await new Promise((r) => setTimeout(r, 50));
      const pageBytes = fs.readFileSync(saved);
      const ref = file('ref600.poko', '');
      pokosim('--seed', 5, '--days', 600, '--save', ref);
      assert.ok(pageBytes.equals(fs.readFileSync(ref)), 'the page saves the bytes pokosim saves');
      assert.deepEqual(rows(pokosim('--load', saved, '--days', 300)).slice(1), whole.slice(601));

      // And back: pokosim's world at day 750 continues in the page.
      const at750 = file('at750.poko', '');
      pokosim('--seed', 5, '--days', 750, '--save', at750);
      await openFile(page, at750);
      assert.equal(await page.eval('pokopoko.census()'), whole[750]);
      assert.deepEqual(await page.eval('pokopoko.days(150)'), whole.slice(751));
    });
  },

  // Placing by clicks, touch and keys; the button's states; the thirtieth turtle ends placement.
  async placing() {
    await withPage('ja', async (page) => {
      await startBoard(page);
      const game = (e) => page.eval(`pokopoko.game.${e}`);
      const field = await page.eval('(() => { const r = document.getElementById("field").getBoundingClientRect(); return { left: r.left, top: r.top, scale: r.width / document.getElementById("field").width }; })()');
      const at = (x, y) => ({ x: field.left + (2 + x * 17 + 8) * field.scale, y: field.top + (2 + y * 17 + 8) * field.scale });
      const clickCell = async (x, y) => { const p = at(x, y); await page.click(p.x, p.y); };
      assert.equal(await text(page, '#run'), '再配置');
      assert.equal(await game('run()'), RUN.Placing);

      // Kinds chosen by their label or picture, then cells clicked.
      await page.clickOn('#kinds .kindLabel[data-kind="2"]');
      await clickCell(3, 4);
      await page.clickOn('#kinds .kindBox[data-kind="3"]');
      await clickCell(5, 4);
      await clickCell(5, 4);  // taken: nothing placed
      assert.deepEqual([await game('kindCount(1)'), await game('kindCount(2)'), await game('kindCount(3)')], [0, 1, 1]);
      assert.equal(await text(page, '#total'), '2');
      assert.equal(await text(page, '#count2'), '1');
      // The inspector under the pointer says what the cell holds.
      const over = at(3, 4);
      await page.mouse('mouseMoved', over.x, over.y);
      assert.match(await text(page, '#inspector'), /^ﾏｽ \(3, 4\)\nRedの親ｶﾞﾒ\n草 \d+$/);
      const empty = at(4, 7);
      await page.mouse('mouseMoved', empty.x, empty.y);
      assert.match(await text(page, '#inspector'), /^ﾏｽ \(4, 7\)\n草 \d+$/);

      // 再配置 during placement clears the field.
      await page.clickOn('#run');
      assert.equal(await game('population()'), 0);
      assert.equal(await text(page, '#run'), '再配置');

      // A finger places too; so does the keyboard (arrows, then Enter).
      await page.clickOn('#kinds .kindLabel[data-kind="1"]');
      const t = at(20, 20);
      await page.touch(t.x, t.y);
      assert.equal(await game('population()'), 1);
      await page.eval('document.getElementById("field").focus()');
      await page.key('ArrowRight', { keyCode: 39 });
      await page.key('Enter', { keyCode: 13, text: '\r' });
      assert.equal(await game('population()'), 2);

      for (let i = 0; await game('population()') < 30; ++i) await clickCell(i % 30, 1 + Math.floor(i / 30));
      assert.equal(await game('run()'), RUN.Placed);
      assert.equal(await text(page, '#run'), 'Start');
      assert.match(await text(page, '#message'), /配置が 完了/);
      await clickCell(30, 10);  // the thirty-first is refused
      assert.equal(await game('population()'), 30);
      assert.equal(await page.eval('document.querySelector("#kinds [data-kind]").disabled'), false);

      await page.clickOn('#run');
      assert.equal(await game('run()'), RUN.Running);
      assert.equal(await text(page, '#run'), 'Stop');
      assert.equal(await page.eval('document.querySelector("#kinds [data-kind]").disabled'), true);
      const running = at(5, 5);
      await page.mouse('mouseMoved', running.x, running.y);
      assert.equal(await page.eval('document.getElementById("inspector").hidden'), true, 'no inspector while time runs');
      await page.waitFor('pokopoko.game.day() >= 1', 3000);
      await page.clickOn('#run');
      assert.equal(await game('run()'), RUN.Paused);
      assert.equal(await text(page, '#run'), 'Start');
      assert.equal(await text(page, '#message'), '時間が止まっています。');
      const day = await game('day()');
      const population = await game('population()');
      await clickCell(34, 24);  // placement is over: a click places nothing
      await new Promise((r) => setTimeout(r, 700));
      assert.equal(await game('day()'), day, 'time stands still while paused');
      assert.equal(await game('population()'), population);
      assert.equal(await text(page, '#day'), String(day));
      assert.equal(await text(page, '#total'), String(population));
    });
  },

  // Every control from the keyboard: the start screen, the menus, the kinds, the field, a window.
  async keyboard() {
    await withPage('ja', async (page) => {
      const game = (e) => page.eval(`pokopoko.game.${e}`);
      const alt = (key) => page.key(key, { code: `Key${key.toUpperCase()}`, modifiers: 1, keyCode: key.toUpperCase().charCodeAt(0) });
      const letter = (key) => page.key(key, { code: `Key${key.toUpperCase()}`, text: key, keyCode: key.toUpperCase().charCodeAt(0) });
      assert.equal(await page.eval('document.activeElement.id'), 'begin');
      await page.key('Enter', { keyCode: 13, text: '\r' });
      await page.waitFor('!document.getElementById("board").hidden');

      await alt('v');  // 表示(V) → 縮小(R)
      assert.equal(await page.eval('document.activeElement.dataset.item'), 'graph');
      await letter('r');
      assert.equal(await game('board()'), 1);

      // The kinds are one Tab stop, the chosen kind; the arrows move the choice and the stop.
      const kindStops = () => page.eval(`[...document.querySelectorAll('#kinds [data-kind]')]
        .filter((b) => b.tabIndex >= 0).map((b) => Number(b.dataset.kind))`);
      assert.deepEqual(await kindStops(), [1]);
      await page.eval(`[...document.querySelectorAll('#kinds [data-kind]')].find((b) => b.tabIndex >= 0).focus()`);
      await page.key('ArrowRight', { keyCode: 39 });
      assert.equal(await game('selectedKind()'), 2);
      assert.equal(await page.eval('document.activeElement.dataset.kind'), '2');
      assert.deepEqual(await kindStops(), [2]);
      await page.key('ArrowLeft', { keyCode: 37 });
      assert.equal(await game('selectedKind()'), 1);
      assert.deepEqual(await kindStops(), [1]);

      await page.eval('document.getElementById("field").focus()');
      await letter('2');
      for (const key of ['ArrowDown', 'ArrowDown', 'ArrowLeft']) await page.key(key, { keyCode: { ArrowDown: 40, ArrowLeft: 37 }[key] });
      await page.key(' ', { code: 'Space', text: ' ', keyCode: 32 });
      assert.deepEqual([await game('kindCount(1)'), await game('kindCount(2)')], [0, 1]);
      assert.deepEqual(await kindStops(), [2], 'the kind chosen on the field takes the Tab');
      assert.equal(await text(page, '#count2'), '1');

      await alt('s');  // 設定(S) → 速度(S)
      await letter('s');
      assert.equal(await page.eval('document.getElementById("speed").open'), true);
      const interval = await game('stepInterval()');
      await page.key('ArrowRight', { keyCode: 39 });
      assert.equal(await game('stepInterval()'), interval + (await game('speedUnit()')));
      await page.key('Escape', { keyCode: 27 });
      assert.equal(await page.eval('document.getElementById("speed").open'), false);

      await alt('f');  // ﾌｧｲﾙ(F) → 始めから(N)
      await letter('n');
      assert.equal(await game('population()'), 0);
    });
  },

  // The menus' windows: conditions set the world's, speed the pace, the graph follows the
  // History, help and about in the page's language.
  async windows() {
    for (const language of ['ja', 'en']) {
      await withPage(language, async (page) => {
        const game = (e) => page.eval(`pokopoko.game.${e}`);
        const item = (name) => page.eval(`document.querySelector('[data-item="${name}"]').click()`);
        await startBoard(page);

        await item('conditions');
        await page.eval(`(() => { const bar = document.querySelector('#conditions fieldset:nth-of-type(2) input[type=range]');
          bar.value = 15; bar.dispatchEvent(new Event('input')); })()`);
        await page.eval(`document.querySelector('#conditions .switches input').click()`);  // mutation off
        assert.equal(await game('condition(2, 0)'), 100, 'nothing changes before OK');
        await page.eval(`document.querySelector('#conditions .conditionsHead .default').click()`);
        assert.deepEqual([await game('condition(2, 0)'), await game('mutation()')], [15, false]);
        await item('conditions');
        await page.eval(`document.querySelector('#conditions .conditionsHead button').click()`);  // 初期設定
        assert.equal(await noticeText(page), language === 'ja' ? '初期設定に戻しますか。' : 'Go back to the default settings?');
        await page.eval(`document.querySelector('#notice .default').click()`);
        assert.deepEqual([await game('condition(2, 0)'), await game('mutation()')], [100, true]);

        await item('speed');
        await page.eval(`(() => { const bar = document.querySelector('#speed input'); bar.value = 3; bar.dispatchEvent(new Event('input')); })()`);
        assert.equal(await game('stepInterval()'), 300);

        const start = file(`graph-${language}.poko`, '');
        pokosim('--seed', 2, '--days', 120, '--save', start);
        await openFile(page, start);
        await item('graph');
        const drawn = await page.eval(`(() => { const c = document.getElementById('plot');
          const d = c.getContext('2d', { willReadFrequently: true }).getImageData(0, 0, c.width, c.height).data;
          let n = 0; for (let i = 0; i < d.length; i += 4) n += d[i] !== 0 || d[i + 1] !== 0 || d[i + 2] !== 0;
          return n; })()`);
        assert.ok(drawn > 400, `the graph drew ${drawn} pixels of lines`);
        await page.eval(`document.querySelector('#graph .default').click()`);

        await item('guide');
        await page.waitFor(`(() => { const d = document.querySelector('#help iframe').contentDocument;
          return d && d.location.pathname.includes('/help/') && d.readyState === 'complete'; })()`);
        assert.equal(await page.eval(`document.querySelector('#help iframe').contentDocument.documentElement.lang`), language);
        await page.eval(`document.querySelector('#help .default').click()`);

        await item('about');
        assert.match(await text(page, '#about .body'), language === 'ja' ? /ぽこぽこどん太 +Version 1\.\d\d/ : /Pokopoko Donta +Version 1\.\d\d/);
      });
    }
  },

  // A strike plays on its own schedule: the button waits, the field shows the flight, and the
  // world comes out as pokosim's.
  async strike() {
    const whole = rows(pokosim('--seed', 7, '--days', 400));
    const strikeDay = whole.findIndex((r) => r.endsWith(',1'));
    assert.ok(strikeDay > 1, 'the seed strikes in its first 400 days');
    const before = file('before.poko', '');
    pokosim('--seed', 7, '--days', strikeDay - 1, '--save', before);
    await withPage('ja', async (page) => {
      await startBoard(page);
      await openFile(page, before);
      await page.eval('pokopoko.game.setStepInterval(20)');
      await page.clickOn('#run');
      await page.waitFor('pokopoko.game.striking()', 5000);
      assert.equal(await page.eval('document.getElementById("run").disabled'), true);
      assert.equal(await text(page, '#run'), 'Stop');
      // Pictures of the flight: the field changes while the meteor falls.
      // The board takes no input while the meteor is in flight: 始めから waits with the rest.
      assert.deepEqual(await page.eval(`(() => { const g = pokopoko.game, held = g.inputHeld();
        document.querySelector('[data-item="new"]').click(); return [held, g.striking()]; })()`), [true, true]);
      const frames = new Set();
      while (await page.eval('pokopoko.game.strikeFalling()')) {
        frames.add(await page.eval('(() => { const c = document.getElementById("field"); return c.toDataURL(); })()'));
        await new Promise((r) => setTimeout(r, 150));
      }
      assert.ok(frames.size >= 3, `the flight showed ${frames.size} pictures`);
      await page.waitFor('!pokopoko.game.striking()', 10000);
      assert.equal(await page.eval('document.getElementById("run").disabled'), false);
      // The crater is blasted as the strike ends; the next day's census counts it.
      const craterDay = await page.eval('pokopoko.game.day()');
      await page.waitFor(`pokopoko.game.day() > ${craterDay}`, 5000);
      await page.clickOn('#run');
      const day = await page.eval('pokopoko.game.day()');
      assert.equal(await page.eval('pokopoko.census().replace(/,[01]$/, "")'), whole[day].replace(/,[01]$/, ''));
    });
    // Saved by pokosim inside the strike, at each of its frames: the page opens the file, plays
    // the rest of the strike when time starts, and goes on with pokosim's rows.
    await withPage('ja', async (page) => {
      await startBoard(page);
      await page.eval('pokopoko.manualClock = true');
      for (const frame of [2, 3, 4]) {
        const saved = strikeDay + frame - 2;
        const inStrike = file(`frame${frame}.poko`, '');
        pokosim('--seed', 7, '--days', saved, '--save', inStrike);
        await openFile(page, inStrike);
        assert.equal(await noticeText(page), null, `frame ${frame}: opened`);
        assert.equal(await page.eval('pokopoko.game.day()'), saved);
        assert.equal(await page.eval('pokopoko.game.run()'), RUN.Paused, `frame ${frame}: time stopped`);
        await page.clickOn('#run');
        assert.equal(await page.eval('pokopoko.game.striking()'), true, `frame ${frame}: the strike plays on`);
        await page.eval('(() => { while (pokopoko.game.striking()) pokopoko.ticks(1); })()');
        assert.equal(await page.eval('pokopoko.game.day()'), strikeDay + 2, `frame ${frame}: its impact days`);
        await page.eval(`(() => { while (pokopoko.game.day() < ${strikeDay + 10}) pokopoko.ticks(1); })()`);
        await page.clickOn('#run');
        assert.equal(await page.eval('pokopoko.census().replace(/,[01]$/, "")'),
          whole[strikeDay + 10].replace(/,[01]$/, ''), `frame ${frame}: day ${strikeDay + 10}`);
      }
    });
  },

  // Every window in both languages, as axe-core sees it: no serious or critical finding.
  async axe() {
    const found = [];
    for (const language of ['ja', 'en']) {
      await withPage(language, async (page) => {
        const check = async (name, frame) => { for (const f of await axeFindings(page, frame)) found.push(`${language} ${name}: ${f}`); };
        const item = (name) => page.eval(`document.querySelector('[data-item="${name}"]').click()`);
        const close = (id) => page.eval(`document.querySelector('#${id} .default').click()`);
        await check('start');
        await startBoard(page);
        await check('board');
        await item('conditions');
        await check('conditions');
        await page.eval(`document.querySelector('#conditions .conditionsHead button').click()`);  // 初期設定: a notice
        await check('notice');
        await page.eval(`document.querySelector('#notice .default').click()`);
        await item('speed');
        await check('speed');
        await item('graph');
        await check('graph');
        await close('graph');
        await item('timeline');
        await check('timeline before the run');
        const world = file('axe.poko', '');
        pokosim('--seed', 2, '--days', 0, '--save', world);
        await openFile(page, world);
        await page.eval(`pokopoko.manualClock = true; document.getElementById('run').click(); pokopoko.ticks(3);
          document.getElementById('run').click()`);
        await page.eval(`document.querySelector('#timeline input').dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowLeft' }))`);
        await check('timeline on an earlier day');
        await page.eval(`document.getElementById('timeline').close()`);
        await item('about');
        await check('about');
        await close('about');
        await item('guide');
        await check('help');
        // The help itself, a document of its own in the window's frame, in the page's language.
        await check('help document', '#help iframe');
        assert.match(await page.eval(`document.querySelector('#help iframe').contentDocument.documentElement.lang`), new RegExp(`^${language}`));
        await close('help');
        await item('mini');
        await page.waitFor('!document.getElementById("board").hidden');
        await check('mini board');
      });
    }
    assert.deepEqual(found, [], 'axe-core finds serious or critical faults');
  },
  // A phone, 390 × 844 at three device pixels to one, held upright and played by finger: nothing
  // scrolls sideways, every control is a finger's size, a tap places and a long press inspects.
  async phone() {
    const server = await serve(pageDir);
    const browser = await Browser.launch();
    try {
      const page = await browser.newPage('ja');
      await page.send('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
      await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
      await page.goto(server.url);
      await page.waitFor('!document.getElementById("start").hidden');
      const game = (e) => page.eval(`pokopoko.game.${e}`);
      const item = (name) => page.eval(`document.querySelector('[data-item="${name}"]').click()`);
      const faults = [];
      const measure = async (where) => {
        // A phone's browser zooms out to show a page wider than itself, widening the window's
        // width with it: the page must fit the phone's 390 px.
        const [wide, room] = await page.eval('[document.documentElement.scrollWidth, window.innerWidth]');
        const phone = await page.eval('screen.width');
        if (wide > Math.min(room, phone)) faults.push(`${where}: ${wide} px wide in ${Math.min(room, phone)}`);
        // A checkbox's target is its label.
        const small = await page.eval(`[...document.querySelectorAll('button, select, input, [role="radio"]')]
          .filter((el) => el.getClientRects().length && !el.closest('[hidden], dialog:not([open])'))
          .map((el) => { const t = el.type === 'checkbox' && el.closest('label') || el; const r = t.getBoundingClientRect();
            return r.width < 44 || r.height < 44 ? (el.id || el.className || el.textContent || el.type) + ' ' + Math.round(r.width) + '×' + Math.round(r.height) : null; })
          .filter(Boolean)`);
        for (const s of small) faults.push(`${where}: ${s} is smaller than a finger`);
      };
      // The language switch heads the page with the top bar: above the start window, or no lower
      // than the board's menu bar, on the first screen, so that nobody scrolls past the field for it.
      const languageOnTop = async (where) => {
        const at = await page.eval(`(() => { const box = (id) => { const r = document.getElementById(id).getBoundingClientRect();
            return { top: r.top + scrollY, bottom: r.bottom + scrollY }; };
          const onBoard = !document.getElementById('board').hidden;
          return { language: box('language'), bar: onBoard ? box('menubar').bottom : box('start').top,
            field: onBoard ? box('field').top : null, screen: innerHeight }; })()`);
        if (at.language.bottom > at.bar || (at.field !== null && at.language.bottom > at.field) || at.language.bottom > at.screen) {
          faults.push(`${where}: the language switch lies at ${Math.round(at.language.top)}–${Math.round(at.language.bottom)} px, the top bar ends at ${Math.round(at.bar)}${at.field === null ? '' : `, the field starts at ${Math.round(at.field)}`}`);
        }
      };
      const shot = async (name) => { if (shotsPrefix) await page.screenshot(`${shotsPrefix}-${name}.png`); };
      // The phone's layout passes axe-core's checks as the desktop's does.
      const look = async (where) => {
        await measure(where);
        for (const f of await axeFindings(page)) faults.push(`${where}: ${f}`);
      };
      await look('start');
      await languageOnTop('start');
      await shot('start');
      await startBoard(page);
      await look('board');
      await languageOnTop('board');
      await shot('board');
      for (const name of ['conditions', 'speed', 'graph', 'timeline', 'about', 'guide']) {
        await item(name);
        await look(name);
        if (name === 'conditions' || name === 'timeline') await shot(name);
        await page.eval(`(document.querySelector('dialog[open] .default') || document.querySelector('dialog[open] header .close')).click()`);
      }
      assert.deepEqual(faults, [], 'the page does not fit a phone');

      // By finger: a kind, then cells; the board's field fits the screen whole.
      const tap = async (selector) => { const c = await page.centre(selector); await page.touch(c.x, c.y); };
      await tap('#kinds .kindBox[data-kind="2"]');
      assert.equal(await game('selectedKind()'), 2);
      const field = await page.eval('(() => { const f = document.getElementById("field"); const r = f.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, scale: r.width / f.width }; })()');
      assert.ok(field.left >= 0 && field.right <= 390, `the field lies across ${field.left}–${field.right}`);
      const at = (x, y) => ({ x: field.left + (2 + x * 17 + 8) * field.scale, y: field.top + (2 + y * 17 + 8) * field.scale });
      for (const [x, y] of [[1, 1], [10, 5], [30, 20]]) { const p = at(x, y); await page.touch(p.x, p.y); }
      assert.equal(await game('kindCount(2)'), 3, 'three taps, three turtles');
      // A long press on a turtle tells what it is and places nothing.
      const p = at(10, 5);
      await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [p] });
      await new Promise((r) => setTimeout(r, 800));
      await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      assert.match(await text(page, '#inspector'), /^ﾏｽ \(10, 5\)\nRedの親ｶﾞﾒ/);
      assert.equal(await page.eval('document.getElementById("inspector").hidden'), false);
      const q = at(12, 12);
      await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [q] });
      await new Promise((r) => setTimeout(r, 800));
      await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      assert.equal(await game('population()'), 3, 'a long press places nothing');
      // The whole game by finger: thirty turtles of each kind in turn, then the run and a pause.
      for (let i = 0; await game('population()') < 30; ++i) {
        if (i % 9 === 0) await tap(`#kinds .kindBox[data-kind="${(i / 9) % 3 + 1}"]`);
        const c = at(2 + (i % 9) * 3, 8 + Math.floor(i / 9) * 3);
        await page.touch(c.x, c.y);
        assert.ok(i < 40, 'thirty taps place thirty turtles');
      }
      assert.ok((await game('kindCount(1)')) > 0 && (await game('kindCount(3)')) > 0, 'each kind placed');
      await tap('#run');
      assert.equal(await game('run()'), RUN.Running, 'a tap on the button runs the world');
      await page.waitFor('pokopoko.game.day() >= 2', 10000);
      await tap('#run');
      assert.equal(await game('run()'), RUN.Paused, 'a second tap pauses it');
      // The narrowest phone the page is made for, the board and the start screen.
      await page.send('Emulation.setDeviceMetricsOverride', { width: 360, height: 740, deviceScaleFactor: 2, mobile: true });
      await page.waitFor('document.getElementById("field").getBoundingClientRect().right <= 360');
      await look('board at 360 px');
      await languageOnTop('board at 360 px');
      for (const name of ['conditions', 'speed', 'graph', 'about', 'guide']) {
        await item(name);
        await look(`${name} at 360 px`);
        await page.eval(`document.querySelector('dialog[open] .default').click()`);
      }
      await page.eval(`document.querySelector('[data-item="close"], [data-item="new"]').click()`);
      await look('start at 360 px');
      assert.deepEqual(faults, [], 'the page does not fit a phone 360 px wide');
      const noise = page.console.filter((m) => ['error', 'warning', 'exception', 'assert'].includes(m.type));
      assert.deepEqual(noise, [], 'the console has errors or warnings');
    } finally {
      await browser.close();
      await server.close();
    }
  },
  // What a screen reader finds, read from Chromium's accessibility tree: the counters with their
  // words, the field's name and description, the graph's latest values, and the news of a run
  // (started, a strike, paused, a kind dying out) in the live region.
  async reader() {
    const tree = axTree;
    const named = async (page, name) => (await tree(page)).find((n) => n.name === name);
    const table = [
      { language: 'ja', kinds: 'カメの数', total: /^合計 [0０] 匹$/, red: 'Red 0 匹', field: 'フィールド', day: '0 日目', graphTotal: '合計数',
        cell: /^ﾏｽ \(\d+, \d+\) 草 \d+$/, news: ['スタートしました', '隕石が落ちてきます', '一時停止しました'], diedOut: 'Red が絶滅しました' },
      { language: 'en', kinds: 'Turtles', total: /^Total [0０]$/, red: 'Red 0', field: 'Field', day: 'Day 0', graphTotal: 'Total',
        cell: /^Cell \(\d+, \d+\) Grass: \d+$/, news: ['Started', 'A meteor is falling', 'Paused'], diedOut: 'Red died out' },
    ];
    const whole = rows(pokosim('--seed', 7, '--days', 400));
    const strikeDay = whole.findIndex((r) => r.endsWith(',1'));
    const beforeStrike = file('reader-strike.poko', '');
    pokosim('--seed', 7, '--days', strikeDay - 1, '--save', beforeStrike);
    // Red dies out on day 64 of this seed.
    const beforeRedDies = file('reader-red.poko', '');
    pokosim('--seed', 12, '--days', 60, '--save', beforeRedDies);
    for (const c of table) {
      await withPage(c.language, async (page) => {
        await page.send('Accessibility.enable');
        await startBoard(page);
        const total = (await tree(page)).find((n) => c.total.test(n.name));
        assert.equal(total?.role, 'status', `${c.language}: a counter named ${c.total}`);
        assert.ok((await tree(page)).some((n) => n.name.startsWith(c.red)), `${c.language}: Red's counter`);
        // The kinds: one group, each kind once, the chosen one checked.
        const radios = await page.send('Accessibility.getFullAXTree', {}).then(({ nodes }) => nodes
          .filter((n) => !n.ignored && n.role?.value === 'radio')
          .map((n) => `${n.name.value}${n.properties.some((p) => p.name === 'checked' && p.value.value === 'true') ? ' ✓' : ''}`));
        assert.deepEqual(radios, ['Blue ✓', 'Red', 'Yellow'], `${c.language}: the kinds`);
        assert.equal((await tree(page)).find((n) => n.role === 'radiogroup')?.name, c.kinds);
        const field = await named(page, c.field);
        assert.equal(field?.role, 'application', `${c.language}: the field`);
        assert.ok(field.description.includes(c.day) && field.description.includes(total.name), `${c.language}: the field tells ${field.description}`);

        // The keyboard's cell is told in the tip's words.
        await listen(page);
        await page.eval('document.getElementById("field").focus()');
        await page.key('ArrowRight', { keyCode: 39 });
        assert.match((await heard(page)).at(-1), c.cell, `${c.language}: the cell the keys moved to`);

        await listen(page);
        await openFile(page, beforeStrike);
        await page.eval('pokopoko.game.setStepInterval(20)');
        await page.clickOn('#run');
        await page.waitFor('pokopoko.game.striking()', 5000);
        await page.waitFor('!pokopoko.game.striking()', 10000);
        await page.clickOn('#run');
        await page.waitFor('window.heard.length >= 3', 3000);
        assert.deepEqual(await heard(page), c.news, `${c.language}: started, a strike, paused`);

        // The graph's picture is read as each series' latest value.
        await page.eval(`document.querySelector('[data-item="graph"]').click()`);
        const day = await page.eval('pokopoko.game.day()');
        const plot = (await tree(page)).find((n) => n.role === 'image' && n.name.startsWith(c.graphTotal));
        assert.ok(plot, `${c.language}: the graph has a text`);
        const [, totalNow, blue, red, yellow, food] = whole[day].split(',');
        assert.match(plot.name, new RegExp(`^${c.graphTotal} ${totalNow}(, |、)\\S+ ${food}(, |、)Blue ${blue}\\1Red ${red}\\1Yellow ${yellow}$`), `${c.language}: day ${day}`);
        await page.eval(`document.querySelector('#graph .default').click()`);

        await openFile(page, beforeRedDies);
        await listen(page);
        await page.eval('pokopoko.days(10)');
        assert.ok((await heard(page)).some((w) => w.includes(c.diedOut)), `${c.language}: ${await heard(page)} tells Red died out`);
      });
    }
  },
  // What the page tells a screen reader is the game's own words, as the desktop's windows tell
  // them: for an opened world, the counters, the field's name and description and the graph's text
  // are the face model's texts for the same world (written by field_dump from the native build),
  // in the page's language. A run stopped after choosing the board in use is paused news, and a
  // new game tells of no kind dying out.
  async words() {
    assert.ok(dumpProgram, 'field_dump is named by --dump');
    const world = file('words.poko', '');
    pokosim('--seed', 12, '--days', 60, '--save', world);
    const [, total, blue, red, yellow, food] = rows(pokosim('--seed', 12, '--days', 60)).at(-1).split(',');
    const dumped = path.join(work, 'words.json');
    execFileSync(dumpProgram, [`open=${world}`, `words=${dumped}`]);
    const core = fs.readFileSync(dumped, 'utf8');
    const table = [
      { language: 'ja', day: '60 日目', total: `合計 ${total} 匹`, red: `Red ${red} 匹`, field: 'フィールド',
        trend: `合計数 ${total}、食物料 ${food}、Blue ${blue}、Red ${red}、Yellow ${yellow}`, news: ['スタートしました', '一時停止しました'] },
      { language: 'en', day: 'Day 60', total: `Total ${total}`, red: `Red ${red}`, field: 'Field',
        trend: `Total ${total}, Food ${food}, Blue ${blue}, Red ${red}, Yellow ${yellow}`, news: ['Started', 'Paused'] },
    ];
    for (const c of table) {
      await withPage(c.language, async (page) => {
        await page.send('Accessibility.enable');
        await startBoard(page);
        await openFile(page, world);
        await page.eval(`document.querySelector('[data-item="graph"]').click()`);
        // The face model's texts in the page's words: the same words the board shows a reader.
        const words = await page.eval(`(() => { const w = ${core}, say = pokopoko.words;
          return { counters: [say(w.day), say(w.total), ...w.kinds.map(say)], field: say(w.fieldName),
            description: say(w.fieldDescription), trend: say(w.trend) }; })()`);
        assert.deepEqual([words.counters[0], words.counters[1], words.counters[3], words.field, words.trend],
          [c.day, c.total, c.red, c.field, c.trend], `${c.language}: the game's words`);
        const nodes = await axTree(page);
        const counters = nodes.filter((n) => n.role === 'status' && /\d/.test(n.name)).map((n) => n.name);
        assert.deepEqual([...counters].sort(), [...words.counters].sort(), `${c.language}: the counters`);
        const field = nodes.find((n) => n.role === 'application');
        assert.deepEqual([field?.name, field?.description], [words.field, words.description], `${c.language}: the field`);
        assert.equal(nodes.find((n) => n.role === 'image' && n.name.includes(blue))?.name, words.trend, `${c.language}: the graph`);
        await page.eval(`document.querySelector('#graph .default').click()`);

        // Started, then held by choosing the board in use, then stopped: the game's news.
        await page.eval('pokopoko.manualClock = true');
        await listen(page);
        await page.clickOn('#run');
        await page.eval(`document.querySelector('[data-item="standard"]').click()`);
        assert.equal(await page.eval('pokopoko.game.run()'), RUN.Held, `${c.language}: held`);
        await page.clickOn('#run');
        assert.equal(await page.eval('pokopoko.game.run()'), RUN.Paused, `${c.language}: stopped`);
        await page.waitFor(`window.heard.length >= ${c.news.length}`, 3000).catch(() => {});
        assert.deepEqual(await heard(page), c.news, `${c.language}: the run's news`);
        // A new game empties the field: nothing died.
        await listen(page);
        await page.eval(`document.querySelector('[data-item="new"]').click()`);
        await page.waitFor('pokopoko.game.population() === 0', 3000);
        await new Promise((r) => setTimeout(r, 300));
        assert.deepEqual(await heard(page), [], `${c.language}: a new game's news`);
      });
    }
  },
  // Japanese or English by the browser's languages, a switch over it that a reload keeps.
  async languages() {
    const table = [
      { languages: 'ja,en-US', expect: { menu: 'ﾌｧｲﾙ(F)', run: '再配置', total: '合計', lang: 'ja' } },
      { languages: 'en-GB,ja', expect: { menu: 'File', run: 'Clear', total: 'Total', lang: 'en' } },
      { languages: 'fr-FR,de', expect: { menu: 'File', run: 'Clear', total: 'Total', lang: 'en' } },
    ];
    for (const { languages, expect } of table) {
      await withPage(languages, async (page) => {
        assert.equal(await page.eval('document.documentElement.lang'), expect.lang, languages);
        assert.equal(await text(page, '#begin'), 'Start');
        await startBoard(page);
        assert.equal(await text(page, '#menubar .menuTitle'), expect.menu, languages);
        assert.equal(await text(page, '#run'), expect.run);
        assert.equal(await text(page, '#lblTotal'), expect.total);
      });
    }
    await withPage('ja', async (page) => {
      await startBoard(page);
      await page.eval('(() => { const s = document.getElementById("language"); s.value = "en"; s.dispatchEvent(new Event("change")); })()');
      assert.equal(await text(page, '#run'), 'Clear');
      assert.match(await text(page, '#message'), /^Choose a kind above/);
      await page.reload();
      assert.equal(await page.eval('pokopoko.language'), 'en', 'the switch outlasts a reload');
      assert.equal(await text(page, '#run'), 'Clear');
    });
  },

  // A file the game cannot take is refused in the page's language, in the desktop's words, and
  // the world stays as it was.
  async badfile() {
    const good = file('good.poko', '');
    pokosim('--seed', 9, '--days', 40, '--save', good);
    const bytes = fs.readFileSync(good);
    const damaged = Buffer.from(bytes); damaged[5000] ^= 1;
    const table = [
      { name: 'damaged.poko', bytes: damaged,
        ja: '「damaged.poko」を開けませんでした。\nチェックサムが合いません。ファイルがこわれています。',
        en: 'Cannot open "damaged.poko".\nThe checksum does not match: the file is damaged.' },
      { name: 'short.poko', bytes: bytes.subarray(0, 5000),
        ja: '「short.poko」を開けませんでした。\nファイルがとちゅうで切れています（11,576 バイトのうち 5,000 バイト）。',
        en: 'Cannot open "short.poko".\nThe file is cut short: 5,000 of 11,576 bytes.' },
      { name: 'notes.txt', bytes: Buffer.from('turtles\n'),
        ja: '「notes.txt」を開けませんでした。\n保存したワールドのファイルではありません。',
        en: 'Cannot open "notes.txt".\nIt is not a saved world.' },
      { name: 'big.poko', bytes: Buffer.alloc(300000, 1),
        ja: '「big.poko」を開けませんでした。\n300,000 バイトあり、保存したワールドにしては大きすぎます。',
        en: 'Cannot open "big.poko".\nIt has 300,000 bytes, more than any saved world.' },
      // One byte past the end: the English counts it as one.
      { name: 'trailing.poko', bytes: Buffer.concat([bytes, Buffer.from('\n')]),
        ja: '「trailing.poko」を開けませんでした。\nワールドの終わりのあとに 1 バイト余分にあります。',
        en: 'Cannot open "trailing.poko".\nBytes left over after the end of the world: 1.' },
    ];
    for (const language of ['ja', 'en']) {
      await withPage(language, async (page) => {
        await startBoard(page);
        await openFile(page, good);
        const kept = await saveBytes(page);
        for (const bad of table) {
          await openFile(page, file(bad.name, bad.bytes));
          assert.equal(await noticeText(page), bad[language], `${bad.name} in ${language}`);
          assert.ok((await saveBytes(page)).equals(kept), `${bad.name}: the world stays as it was`);
          assert.equal(await text(page, '#day'), '40');
        }
      });
    }
  },

  // The graph's plot and the start screen's picture are the renderer's, pixel for pixel, as
  // the desktop shows them: the plot opened on a world, fed day by day across a scroll of its
  // days, closed and opened again; the picture below the name the page writes over it. The
  // board's caption names the window.
  // The timeline: any earlier day of the run by the keys, the bar's pointer and its button, the
  // board then showing that day as pokosim counts it; playing on from it drops the later days,
  // which the graph shows faint; a condition changed on an earlier day stays part of the past.
  async timeline() {
    assert.ok(dumpProgram, '--dump names the field_dump program');
    const seeded = ['--seed', 4, '--meteor', 'off'];  // no strike: each tick is a day
    const start = file('timeline.poko', '');
    pokosim(...seeded, '--days', 0, '--save', start);
    const census = rows(pokosim(...seeded, '--days', 120));  // census[d]: day d
    const native = (what, ...actions) => {
      const dump = path.join(work, 'native.rgba');
      execFileSync(dumpProgram, [`open=${start}`, ...actions, `${what}=${dump}`]);
      return fs.readFileSync(dump);
    };
    const WORDS = {
      ja: { title: 'タイムライン', playOn: 'ここから続ける', day: (d) => `${d} 日目`, to: (d) => `${d} 日目まで`,
        spoken: (d, l) => `${d} 日目（${l} 日目まで）`, notYet: '亀の生活が始まると、過ぎた日をふり返れます。',
        stop: '時間を止めると、過ぎた日に戻れます。', move: 'つまみを動かして、過ぎた日に戻れます。',
        earlier: 'Startで この日から続けます。この日より後の日は なくなります。' },
      en: { title: 'Timeline', playOn: 'Play on from here', day: (d) => `Day ${d}`, to: (d) => `to day ${d}`,
        spoken: (d, l) => `Day ${d} (to day ${l})`, notYet: 'Once the turtles\' life has begun, you can look back on the days gone by.',
        stop: 'Stop time to go back to a day gone by.', move: 'Move the slider to go back to a day gone by.',
        earlier: 'Start plays on from this day. The days after it will be dropped.' },
    };
    for (const language of ['ja', 'en']) {
      const w = WORDS[language];
      await withPage(language, async (page) => {
        const game = (e) => page.eval(`pokopoko.game.${e}`);
        const item = (name) => page.eval(`document.querySelector('[data-item="${name}"]').click()`);
        const shown = () => page.eval(`(() => { const d = document.getElementById('timeline'), bar = d.querySelector('input[type=range]');
          const playOn = d.querySelector('.playOn');
          return { open: d.open, title: d.querySelector('header').firstChild.textContent, name: bar.getAttribute('aria-label'),
            spoken: bar.getAttribute('aria-valuetext'), day: d.querySelector('.shownDay').textContent,
            last: d.querySelector('.lastDay').textContent, hint: d.querySelector('.hint').textContent,
            range: [bar.min, bar.max, bar.value].join(' '), barEnabled: !bar.disabled,
            playOn: playOn.textContent, playOnEnabled: !playOn.disabled }; })()`);
        // The counters as census rows count them: population, the kinds, the day.
        const counters = () => page.eval(`['total', 'count1', 'count2', 'count3', 'day'].map((id) => document.getElementById(id).textContent).join(',')`);
        const counted = (day) => { const c = census[day].split(','); return [c[1], c[2], c[3], c[4], c[0]].join(','); };
        // The window standing on `day` of a past up to `last`, time stopped.
        const stoppedOn = async (day, last, why) => {
          const s = await shown();
          assert.deepEqual([s.day, s.last, s.spoken, s.range, s.barEnabled, s.playOnEnabled, s.hint],
            [w.day(day), w.to(last), w.spoken(day, last), `0 ${last} ${day}`, true, day < last, day < last ? w.earlier : w.move], why);
        };
        const pageBytes = async () => Buffer.from(await page.eval('Array.from(pokopoko.game.save())'));
        // The run button, under the windows where they open.
        const runButton = () => page.eval(`document.getElementById('run').click()`);
        const bar = () => page.eval(`document.querySelector('#timeline input[type=range]').focus()`);

        await startBoard(page);
        await page.eval('pokopoko.manualClock = true');
        await openFile(page, start);
        await item('graph');
        assert.equal(await page.eval(`document.querySelector('[data-item="timeline"]').textContent`), w.title, 'the item of 表示');
        await item('timeline');
        let s = await shown();
        assert.deepEqual([s.open, s.title, s.name, s.spoken, s.day, s.barEnabled, s.playOnEnabled, s.playOn, s.hint],
          [true, w.title, w.title, null, '', false, false, w.playOn, w.notYet], 'before the run has a past');

        await page.eval('pokopoko.days(120)');
        s = await shown();
        assert.deepEqual([s.day, s.last, s.range, s.barEnabled, s.playOnEnabled, s.hint],
          [w.day(120), w.to(120), '0 120 120', false, false, w.stop], 'the window follows the run, shut while time runs');
        await runButton();  // stopped
        await stoppedOn(120, 120, 'time stopped on the latest day');
        // The counters stay in sight beside the window.
        for (const id of ['total', 'count1', 'count2', 'count3', 'day']) {
          assert.equal(await page.eval(`(() => { const r = document.getElementById('${id}').getBoundingClientRect();
            return document.getElementById('timeline').contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2)); })()`),
          false, `the counter ${id} in sight`);
        }

        // The keys: a day, fifty days, the first and the latest day, kept within the past.
        await bar();
        const keys = { ArrowLeft: 37, ArrowRight: 39, ArrowDown: 40, ArrowUp: 38, PageUp: 33, PageDown: 34, Home: 36, End: 35 };
        const table = [
          { keys: ['ArrowLeft'], day: 119 }, { keys: ['ArrowLeft', 'ArrowDown'], day: 117 },
          { keys: ['PageDown'], day: 67 }, { keys: ['PageDown', 'PageDown'], day: 0 }, { keys: ['ArrowLeft'], day: 0 },
          { keys: ['End'], day: 120 }, { keys: ['PageUp', 'ArrowRight'], day: 120 }, { keys: ['Home'], day: 0 },
          { keys: ['ArrowRight', 'ArrowUp'], day: 2 }, { keys: ['PageUp'], day: 52 },
        ];
        for (const c of table) {
          for (const k of c.keys) await page.key(k, { keyCode: keys[k] });
          await stoppedOn(c.day, 120, `${c.keys} to day ${c.day}`);
          assert.equal(await counters(), counted(c.day), `${c.keys}: the counters of day ${c.day}`);
        }
        assert.equal(await page.eval('pokopoko.fieldPixels()'), native('dump', 'button', 'ticks=120', 'button', 'goto=52').toString('base64'),
          'the field of day 52, as the game without windows draws it');

        // The pointer: a click on the bar, then a drag along it.
        const r = await page.eval(`(() => { const b = document.querySelector('#timeline input[type=range]').getBoundingClientRect();
          return { left: b.left, width: b.width, y: b.top + b.height / 2 }; })()`);
        const along = (f) => r.left + r.width * f;
        await page.click(along(0.25), r.y);
        const clicked = Number((await shown()).range.split(' ')[2]);
        assert.ok(clicked > 15 && clicked < 45, `a click a quarter along goes to day ${clicked}`);
        await stoppedOn(clicked, 120, 'clicked');
        assert.equal(await counters(), counted(clicked), `clicked: the counters of day ${clicked}`);
        await page.mouse('mousePressed', along(0.25), r.y);
        for (const f of [0.4, 0.55, 0.7]) await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: along(f), y: r.y, button: 'left', buttons: 1 });
        await page.mouse('mouseReleased', along(0.7), r.y);
        const dragged = Number((await shown()).range.split(' ')[2]);
        assert.ok(dragged > 70 && dragged < 100, `dragged to day ${dragged}`);
        await stoppedOn(dragged, 120, 'dragged');
        assert.equal(await counters(), counted(dragged), `dragged: the counters of day ${dragged}`);

        // Tab reaches the button; it plays on from the day shown, and the later days are dropped.
        await bar();
        for (let i = 0; i < dragged - 52; ++i) await page.key('ArrowLeft', { keyCode: 37 });
        await stoppedOn(52, 120, 'back on day 52');
        await page.key('Tab', { keyCode: 9 });
        assert.equal(await page.eval(`document.activeElement.className`), 'playOn', 'Tab goes on to the button');
        await page.key('Enter', { keyCode: 13, text: '\r' });
        assert.equal(await game('run()'), RUN.Running, 'the button plays on');
        assert.equal(await page.eval('document.activeElement.id'), 'run', 'the keyboard goes to the button that stops time');
        await page.eval('pokopoko.ticks(10)');
        assert.equal(await counters(), counted(62), 'the days played again are the same days');
        s = await shown();
        assert.deepEqual([s.last, s.range, s.barEnabled], [w.to(62), '0 62 62', false], 'the later days dropped');
        // The graph: the run's own lines over the dropped days' faint ones.
        const plot = Buffer.from(await page.eval(`(() => { const c = document.getElementById('plot');
          const d = c.getContext('2d', { willReadFrequently: true }).getImageData(0, 0, c.width, c.height).data;
          let text = ''; for (let i = 0; i < d.length; i += 0x8000) text += String.fromCharCode(...d.subarray(i, i + 0x8000));
          return btoa(text); })()`), 'base64');
        const expectedPlot = native('graphdump', 'graph', 'button', 'ticks=120', 'button', 'goto=52', 'button', 'ticks=10');
        assert.ok(plot.equals(expectedPlot), 'the plot as the game without windows draws it');
        const straight = native('graphdump', 'graph', 'button', 'ticks=62');
        let faint = 0;
        for (let i = 0; i < plot.length; i += 4) faint += plot.readUInt32BE(i) !== straight.readUInt32BE(i);
        assert.ok(faint > 100, `the dropped days show: ${faint} pixels more than a run without them`);

        // A condition changed on an earlier day: the run branches there, and coming back to the
        // days after it, they are the days the new condition made.
        await runButton();  // stopped on day 62
        // The condition window open over another day closes: its values are that day's.
        await item('conditions');
        await bar();
        await page.key('Home', { keyCode: 36 });
        assert.equal(await page.eval(`document.getElementById('conditions').open`), false, 'the condition window closes');
        for (let i = 0; i < 30; ++i) await page.key('ArrowRight', { keyCode: 39 });
        await stoppedOn(30, 62, 'day 30');
        await item('conditions');
        await page.eval(`(() => { const bar = document.querySelector('#conditions fieldset:nth-of-type(2) input[type=range]');
          bar.value = 0; bar.dispatchEvent(new Event('input')); })()`);
        await page.eval(`document.querySelector('#conditions .conditionsHead .default').click()`);
        assert.equal(await game('condition(2, 0)'), 0);
        await stoppedOn(30, 30, 'the days after the change dropped');
        const branch = file(`branch-${language}.poko`, await pageBytes());
        await runButton();
        await page.eval('pokopoko.ticks(20)');
        await runButton();
        await stoppedOn(50, 50, 'twenty days on from the change');
        for (const day of [31, 45, 50]) {
          await page.eval(`(() => { const bar = document.querySelector('#timeline input[type=range]');
            bar.value = ${day}; bar.dispatchEvent(new Event('input')); })()`);
          await stoppedOn(day, 50, `day ${day} by the bar`);
          const then = file('then.poko', '');
          pokosim('--load', branch, '--days', day - 30, '--save', then);
          assert.ok((await pageBytes()).equals(fs.readFileSync(then)), `day ${day}: the world the changed condition made`);
        }

        // A reader hears a kind die out as the run goes on, not as the bar goes over that day.
        const dying = file(`dying-${language}.poko`, '');
        pokosim('--seed', 4, '--meteor', 'off', '--red', '100,0,100,0', '--days', 0, '--save', dying);
        await openFile(page, dying);
        const spoken = () => page.eval(`document.getElementById('spoken').textContent`);
        const diedOut = language === 'ja' ? 'Red が絶滅しました' : 'Red died out';
        await page.eval('pokopoko.days(70)');
        assert.match(await spoken(), new RegExp(diedOut), 'the run tells it');
        await runButton();
        await bar();
        for (const k of ['Home', 'End', 'Home', 'End']) await page.key(k, { keyCode: keys[k] });
        await stoppedOn(70, 70, 'over the days and back');
        assert.doesNotMatch(await spoken(), new RegExp(diedOut), 'the bar does not tell it again');

        // Escape closes it and the keyboard goes back to where it was.
        await page.eval(`document.getElementById('field').focus()`);
        await item('timeline');
        assert.equal(await page.eval('document.activeElement.type'), 'range', 'the bar takes the keyboard');
        await page.key('Escape', { keyCode: 27 });
        assert.equal(await page.eval(`document.getElementById('timeline').open`), false, 'Escape closes the window');
        // The window's close event comes after the key, in a task of its own.
        await page.waitFor(`document.activeElement.id === 'field'`, 2000).catch(() => {});
        assert.equal(await page.eval('document.activeElement.id'), 'field', 'the keyboard is back on the board');
      });
    }
  },
  async graph() {
    assert.ok(dumpProgram, '--dump names the field_dump program');
    const world = file('graph.poko', '');
    pokosim('--seed', 3, '--meteor', 'off', '--days', 380, '--save', world);
    const native = (...actions) => {
      const dump = path.join(work, 'native.rgba');
      execFileSync(dumpProgram, [...actions, `${actions.length ? 'graphdump' : 'startdump'}=${dump}`]);
      return fs.readFileSync(dump);
    };
    await withPage('ja', async (page) => {
      // Read through a copy: the page's own canvases stay ones the browser need not read back.
      const canvasBytes = async (id) => Buffer.from(await page.eval(`(() => { const c = document.getElementById('${id}');
        const copy = document.createElement('canvas'); copy.width = c.width; copy.height = c.height;
        const g = copy.getContext('2d', { willReadFrequently: true }); g.drawImage(c, 0, 0);
        const d = g.getImageData(0, 0, c.width, c.height).data;
        let text = ''; for (let i = 0; i < d.length; i += 0x8000) text += String.fromCharCode(...d.subarray(i, i + 0x8000));
        return btoa(text); })()`), 'base64');
      const start = native();
      const title = await canvasBytes('title');
      assert.equal(title.length, start.length, 'the start picture\'s size');
      const below = 100 * 357 * 4;
      assert.ok(title.subarray(below).equals(start.subarray(below)), 'the start picture below the name');
      assert.ok(!title.subarray(0, below).equals(start.subarray(0, below)), 'the name is written over the sky');

      await startBoard(page);
      await page.eval('pokopoko.manualClock = true');
      await openFile(page, world);
      const openGraph = () => page.eval(`document.querySelector('[data-item="graph"]').click()`);
      const steps = [
        { name: 'opened on day 380', page: openGraph, actions: ['graph'], axis: '0 200 400' },
        { name: 'ten days on', page: () => page.eval('document.getElementById("run").click(); pokopoko.ticks(10)'), actions: ['button', 'ticks=10'], axis: '0 200 400' },
        { name: 'across the scroll at day 400', page: () => page.eval('pokopoko.ticks(30)'), actions: ['ticks=30'], axis: '50 250 450' },
        { name: 'closed for five days and opened again', page: async () => { await page.eval('document.getElementById("graph").close(); pokopoko.ticks(5)'); await openGraph(); }, actions: ['ticks=5', 'graph'], axis: '50 250 450' },
      ];
      const actions = [`open=${world}`];
      for (const step of steps) {
        await step.page();
        actions.push(...step.actions);
        const expected = native(...actions);
        const got = await canvasBytes('plot');
        assert.equal(got.length, expected.length, `${step.name}: the plot's size`);
        let differ = 0;
        for (let i = 0; i < got.length; i += 4) differ += got.readUInt32BE(i) !== expected.readUInt32BE(i);
        assert.equal(differ, 0, `${step.name}: pixels unlike the desktop's plot`);
        assert.equal(await page.eval(`[...document.querySelectorAll('#graph .axis span')].map((s) => s.textContent).join(' ')`), step.axis, `${step.name}: the axis`);
      }
      // The window's title is the board's caption, which the page's texts do not write over.
      assert.equal(await page.eval('document.title'), 'ぽこぽこどん太');
      await page.eval(`document.querySelector('[data-item="mini"]').click()`);
      assert.match(await page.eval('document.title'), /^ぽこぽこどん太 +mini$/);
    });
  },

  // The field canvas shows, pixel for pixel, the picture the game's renderer draws natively for
  // the same actions: standard and mini, placing, running, inside a strike.
  async canvas() {
    assert.ok(dumpProgram, '--dump names the field_dump program');
    const placing = file('placing.poko', '');
    pokosim('--seed', 3, '--random', 12, '--days', 0, '--save', placing);
    const placed = file('placed.poko', '');
    pokosim('--seed', 5, '--days', 0, '--save', placed);
    const whole = rows(pokosim('--seed', 7, '--days', 400));
    const strikeDay = whole.findIndex((r) => r.endsWith(',1'));
    const before = file('before.poko', '');
    pokosim('--seed', 7, '--days', strikeDay - 1, '--save', before);
    const table = [
      { name: 'standard, placing under the pointer', size: 0, world: placing, move: [10, 10] },
      { name: 'mini, placing under the pointer', size: 1, world: placing, move: [20, 3] },
      { name: 'standard, running', size: 0, world: placed, run: true, ticks: 60 },
      { name: 'mini, running', size: 1, world: placed, run: true, ticks: 60 },
      { name: 'standard, the meteor falling', size: 0, world: before, run: true, ticks: 300 },
      { name: 'standard, the impact', size: 0, world: before, run: true, ticks: 345 },
      { name: 'mini, the meteor falling', size: 1, world: before, run: true, ticks: 250 },
      // On screens of 1.5 and 1.25 device pixels to a CSS pixel, a click places where it points.
      { name: 'standard at 150 %, a click', size: 0, world: placing, press: [7, 9], scale: 1.5 },
      { name: 'mini at 125 %, a click', size: 1, world: placing, press: [30, 20], scale: 1.25 },
      // The other board, chosen from the menu, shows its field at once, with no day drawn since.
      { name: 'standard paused, then mini', size: 0, world: placed, run: true, ticks: 30, pause: true, then: 1 },
      { name: 'mini paused, then standard', size: 1, world: placed, run: true, ticks: 30, pause: true, then: 0 },
      { name: 'standard placing, then mini', size: 0, world: placing, move: [10, 10], then: 1 },
      { name: 'mini placing, then standard', size: 1, world: placing, move: [20, 3], then: 0 },
    ];
    await withPage('ja', async (page) => {
      await startBoard(page);
      await page.eval('pokopoko.manualClock = true');
      for (const c of table) {
        const cell = c.size ? 5 : 17;
        const actions = [`size=${c.size}`, `open=${c.world}`];
        await page.send('Emulation.setDeviceMetricsOverride', { width: 1000, height: 760, deviceScaleFactor: c.scale || 1, mobile: false });
        // Through the page's own menu and button.
        await page.clickOn('#menubar .menu:nth-child(2) .menuTitle');
        await page.clickOn(`[data-item="${c.size ? 'mini' : 'standard'}"]`);
        await openFile(page, c.world);
        const at = c.move || c.press;
        if (at) {
          const [x, y] = at;
          const lx = x * cell + (cell >> 1), ly = y * cell + (cell >> 1);
          actions.push(`move=${lx},${ly}`);
          const r = await page.eval('(() => { const f = document.getElementById("field"); const r = f.getBoundingClientRect(); return { left: r.left, top: r.top, scale: r.width / f.width }; })()');
          // Each pixel of the field a square of whole device pixels.
          const devicePixels = r.scale * (c.scale || 1);
          assert.equal(devicePixels, Math.round(devicePixels), `${c.name}: ${devicePixels} device pixels a field pixel`);
          const px = r.left + (lx + 2.5) * r.scale, py = r.top + (ly + 2.5) * r.scale;
          await page.mouse('mouseMoved', px, py);
          if (c.press) {
            actions.push(`press=${lx},${ly}`);
            await page.mouse('mousePressed', px, py);
            await page.mouse('mouseReleased', px, py);
          }
        }
        if (c.run) { actions.push('button'); await page.clickOn('#run'); }
        if (c.ticks) { actions.push(`ticks=${c.ticks}`); await page.eval(`pokopoko.ticks(${c.ticks})`); }
        if (c.pause) { actions.push('button'); await page.clickOn('#run'); }
        if (c.then !== undefined) {
          actions.push(`size=${c.then}`);
          await page.clickOn('#menubar .menu:nth-child(2) .menuTitle');
          await page.clickOn(`[data-item="${c.then ? 'mini' : 'standard'}"]`);
        }
        const dump = path.join(work, 'field.rgba');
        execFileSync(dumpProgram, [...actions, `dump=${dump}`]);
        const expected = fs.readFileSync(dump);
        const got = Buffer.from(await page.eval('pokopoko.fieldPixels()'), 'base64');
        assert.equal(got.length, expected.length, `${c.name}: the picture's size`);
        const differ = got.findIndex((b, i) => b !== expected[i]);
        assert.equal(differ, -1, `${c.name}: pixel ${differ >> 2} differs`);
        // The board takes no input while the meteor falls: it lands before the next case's menus.
        await page.eval('while (pokopoko.game.inputHeld()) pokopoko.ticks(1)');
        if (c.run) await page.eval('pokopoko.game.striking() || pokopoko.game.pressButton()');
      }
    });
  },

  // A game in progress survives a reload.
  async reload() {
    await withPage('ja', async (page) => {
      const game = (e) => page.eval(`pokopoko.game.${e}`);
      await startBoard(page);
      const start = file('start.poko', '');
      pokosim('--seed', 4, '--days', 0, '--save', start);
      await openFile(page, start);
      await page.eval('pokopoko.days(77)');
      await page.eval('pokopoko.game.chooseSize(1)');
      const before = await saveBytes(page);
      await page.eval('pokopoko.game.pressButton()');  // stop
      await page.reload();
      assert.equal(await page.eval('document.getElementById("board").hidden'), false);
      assert.equal(await page.eval('pokopoko.game.board()'), 1, 'on the mini board');
      assert.ok((await saveBytes(page)).equals(before), 'the same world after the reload');
      assert.equal(await text(page, '#day'), '77');

      // What the storage holds may be spoilt: no error, the start screen or a fresh placement.
      const spoilt = [
        { world: '%%% not base64', board: false },
        { world: Buffer.from('POKOPOKO WORLD\nshort').toString('base64'), board: true },
      ];
      for (const { world, board } of spoilt) {
        if (await page.eval('document.getElementById("board").hidden')) await startBoard(page);
        // Spoilt after the page keeps its game as it goes.
        await page.eval(`(() => { const spoil = () => localStorage.setItem('pokopoko.world', ${JSON.stringify(world)});
          addEventListener('pagehide', spoil); document.addEventListener('visibilitychange', spoil); })()`);
        await page.send('Page.reload', {});
        await new Promise((r) => setTimeout(r, 300));
        await page.waitFor('document.body.dataset.ready === "true"');
        assert.equal(await page.eval('!document.getElementById("board").hidden'), board, world);
        if (board) assert.deepEqual([await game('run()'), await game('population()')], [RUN.Placing, 0]);
      }
    });
  },

  // The menus open over every tool window and work there, and so do the board's keys, whatever
  // window has the keyboard; only a window that waits for an answer holds them back.
  async menus() {
    const start = file('menus.poko', '');
    pokosim('--seed', 6, '--days', 12, '--save', start);
    const table = [
      { window: 'conditions' },
      { window: 'speed' },
      { window: 'graph', screenshot: true },
      { window: 'help' },
      { window: 'help', inFrame: true },
    ];
    await withPage('ja', async (page) => {
      const game = (e) => page.eval(`pokopoko.game.${e}`);
      const item = (name) => page.eval(`document.querySelector('[data-item="${name}"]').click()`);
      const ctrl = (key) => page.key(key, { code: `Key${key.toUpperCase()}`, modifiers: 2, keyCode: key.toUpperCase().charCodeAt(0) });
      const alt = (key) => page.key(key, { code: `Key${key.toUpperCase()}`, modifiers: 1, keyCode: key.toUpperCase().charCodeAt(0) });
      const chooserOpened = () => page.events.filter((m) => m.method === 'Page.fileChooserOpened').length;
      const downloads = [];
      page.browser.on((m) => { if (m.method === 'Browser.downloadWillBegin') downloads.push(m.params.suggestedFilename); });
      const downloadDir = fs.mkdtempSync(path.join(work, 'menus-'));
      await page.browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloadDir, eventsEnabled: true });
      await page.send('Page.setInterceptFileChooserDialog', { enabled: true });
      await startBoard(page);
      await openFile(page, start);
      // The other board takes the run over running: the day stays for the saved file's name.
      await page.eval('pokopoko.manualClock = true');
      const openWindow = async (c) => {
        await item(c.window === 'help' ? 'guide' : c.window);
        if (c.window === 'help') {
          await page.waitFor(`(() => { const d = document.querySelector('#help iframe').contentDocument;
            return d && d.location.pathname.includes('/help/') && d.readyState === 'complete'; })()`);
        }
        if (c.inFrame) {
          await page.eval(`document.querySelector('#help iframe').focus()`);
          await page.eval(`document.querySelector('#help iframe').contentDocument.querySelector('a').focus()`);
        }
        assert.equal(await page.eval(`document.getElementById('${c.window}').open`), true);
      };
      for (const c of table) {
        const name = `${c.window}${c.inFrame ? ' (in its page)' : ''}`;
        await openWindow(c);
        // 表示 → 縮小 by the pointer: the item is what lies at its place, and choosing it works.
        await page.clickOn('#menubar .menu:nth-child(2) .menuTitle');
        const mini = await page.centre('[data-item="mini"]');
        // Where the window opens, it lies under the menu.
        assert.equal(await page.eval(`(() => { const r = document.getElementById('${c.window}').getBoundingClientRect();
          return r.left < ${mini.x} && ${mini.x} < r.right && r.top < ${mini.y} && ${mini.y} < r.bottom; })()`), true, `${name}: the window lies under 縮小`);
        assert.equal(await page.eval(`document.elementFromPoint(${mini.x}, ${mini.y})?.closest('[data-item]')?.dataset.item`), 'mini', `${name}: 縮小 lies over the window`);
        if (c.screenshot) await page.screenshot(path.join(process.env.POKO_SHOTS || work, 'menu-over-graph.png'));
        await page.click(mini.x, mini.y);
        assert.equal(await game('board()'), 1, `${name}: 縮小 chose the mini board`);
        await item('standard');

        // Alt+letter opens its menu from inside the window.
        await openWindow(c);
        await alt('f');
        assert.equal(await page.eval(`document.querySelector('.menuItems:not([hidden])')?.previousElementSibling.textContent`), 'ﾌｧｲﾙ(F)', `${name}: Alt+F`);
        await page.key('Escape', { keyCode: 27 });
        assert.equal(await page.eval(`document.querySelector('.menuItems:not([hidden])')`), null, `${name}: Escape closes the menu`);

        // Ctrl+O asks for a file, Ctrl+S saves the world (not the web page).
        await openWindow(c);
        const chosen = chooserOpened();
        await ctrl('o');
        for (let i = 0; i < 40 && chooserOpened() === chosen; ++i) await new Promise((r) => setTimeout(r, 50));
        assert.equal(chooserOpened(), chosen + 1, `${name}: Ctrl+O opens the file chooser`);
        await openWindow(c);
        const saved = downloads.length;
        await ctrl('s');
        for (let i = 0; i < 40 && downloads.length === saved; ++i) await new Promise((r) => setTimeout(r, 50));
        assert.deepEqual(downloads.slice(saved), ['12日目.poko'], `${name}: Ctrl+S saves the world`);
        await page.eval(`document.getElementById('${c.window}').close()`);
      }
      // A window waiting for an answer holds the keys back: the world is not saved under it.
      await item('about');
      const saved = downloads.length;
      await ctrl('s');
      await alt('f');
      await new Promise((r) => setTimeout(r, 300));
      assert.equal(downloads.length, saved, 'Ctrl+S under the about window');
      assert.equal(await page.eval(`document.querySelector('.menuItems:not([hidden])')`), null, 'Alt+F under the about window');
    });
  },

  // Escape closes the window on top, wherever the keyboard is, and the keyboard goes back to
  // where it was; the inspector follows the keyboard's cell; a refused file leaves the windows
  // and what they hold as they were.
  async escape() {
    await withPage('ja', async (page) => {
      const item = (name) => page.eval(`document.querySelector('[data-item="${name}"]').click()`);
      const escape = () => page.key('Escape', { keyCode: 27 });
      const open = () => page.eval(`[...document.querySelectorAll('dialog[open]')].map((d) => d.id).sort().join(',')`);
      const focused = () => page.eval('document.activeElement.id || document.activeElement.dataset.item || document.activeElement.tagName');
      await startBoard(page);
      const table = [
        { name: 'the focus on the board, one window', windows: ['graph'], focus: 'field', closes: ['graph'] },
        { name: 'two windows, the later on top', windows: ['conditions', 'graph'], closes: ['graph', 'conditions'] },
        { name: 'two windows, the first one touched', windows: ['graph', 'conditions'], touch: 'graph', closes: ['graph', 'conditions'] },
        { name: 'in the help\'s page', windows: ['guide'], inFrame: true, closes: ['help'] },
        { name: 'a window that waits for an answer', windows: ['speed', 'about'], closes: ['about', 'speed'] },
      ];
      for (const c of table) {
        for (const w of c.windows) await item(w);
        if (c.touch) {
          // Moved aside, where the pointer can reach it under the other.
          await page.eval(`document.getElementById('${c.touch}').style.inset = '260px auto auto 420px'`);
          await page.clickOn(`#${c.touch} header`);
        }
        if (c.focus) await page.eval(`document.getElementById('${c.focus}').focus()`);
        if (c.inFrame) {
          await page.waitFor(`document.querySelector('#help iframe').contentDocument?.readyState === 'complete' && document.querySelector('#help iframe').contentDocument.location.pathname.includes('/help/')`);
          await page.eval(`document.querySelector('#help iframe').focus()`);
          await page.eval(`document.querySelector('#help iframe').contentDocument.querySelector('a').focus()`);
        }
        let left = (await open()).split(',').filter(Boolean);
        for (const w of c.closes) {
          await escape();
          left = left.filter((x) => x !== w);
          assert.equal(await open(), left.sort().join(','), `${c.name}: Escape closes ${w}`);
        }
        assert.equal(await focused(), 'field', `${c.name}: the keyboard is back on the board`);
      }

      // The keyboard's cell shows its tip, as the pointer's does, and it follows the cell.
      await page.eval('document.getElementById("field").focus()');
      await page.key('ArrowRight', { keyCode: 39 });
      const tip = () => page.eval('document.getElementById("inspector").hidden ? null : document.getElementById("inspector").textContent');
      assert.match(await tip() || '', /^ﾏｽ \(18, 12\)\n草 \d+$/);
      await page.key('Enter', { keyCode: 13, text: '\r' });
      assert.match(await tip() || '', /^ﾏｽ \(18, 12\)\n.+\n/);
      const place = await page.eval(`(() => { const t = document.getElementById('inspector').getBoundingClientRect();
        const f = document.getElementById('field').getBoundingClientRect();
        return [t.left - f.left, t.top - f.top]; })()`);
      assert.ok(Math.abs(place[0] - (18 * 17 + 8 + 2 + 12)) < 4 && Math.abs(place[1] - (12 * 17 + 8 + 2 + 16)) < 4, `the tip stands at ${place}`);
      await page.eval('document.getElementById("run").focus()');
      assert.equal(await tip(), null, 'the tip leaves with the keyboard');
      // A click gives the field the keyboard, but the tip stays the pointer's.
      const f = await page.eval('(() => { const r = document.getElementById("field").getBoundingClientRect(); return [r.left, r.top]; })()');
      await page.click(f[0] + 2 + 5 * 17 + 8, f[1] + 2 + 6 * 17 + 8);
      assert.equal(await focused(), 'field');
      assert.match(await tip() || '', /^ﾏｽ \(5, 6\)\n.+\n/, 'the tip of the cell clicked, a turtle placed there');

      // A refused file: the condition window stays open with the changes not yet confirmed.
      await item('conditions');
      await page.eval(`(() => { const bar = document.querySelector('#conditions fieldset:nth-of-type(2) input[type=range]');
        bar.value = 15; bar.dispatchEvent(new Event('input')); })()`);
      await openFile(page, file('refused.poko', 'not a world'));
      assert.notEqual(await noticeText(page), null, 'the file is refused');
      await page.eval('document.getElementById("notice").close()');
      assert.equal(await page.eval('document.getElementById("conditions").open'), true, 'the condition window stays');
      assert.equal(await page.eval(`document.querySelector('#conditions fieldset:nth-of-type(2) input[type=range]').value`), '15');
      await page.eval(`document.querySelector('#conditions .conditionsHead .default').click()`);
      assert.equal(await page.eval('pokopoko.game.condition(2, 0)'), 15, 'its changes are still there to confirm');
      // A file that opens brings its own conditions: the window closes.
      await item('conditions');
      const good = file('opened.poko', '');
      pokosim('--seed', 6, '--days', 3, '--save', good);
      await openFile(page, good);
      assert.equal(await page.eval('document.getElementById("conditions").open'), false);
    });
  },

  // A reload takes the run up again as it stood: stopped, running, or held (the board in use
  // chosen while it ran, so that the button still stops).
  async resume() {
    const start = file('resume.poko', '');
    pokosim('--seed', 4, '--days', 5, '--save', start);
    const placing = file('resume-placing.poko', '');
    pokosim('--seed', 4, '--random', 12, '--days', 0, '--save', placing);
    const table = [
      { name: 'placing', size: 0, world: placing, steps: [], run: RUN.Placing },
      { name: 'placed', size: 1, steps: ['new', 'place 30'], run: RUN.Placed },
      { name: 'stopped', size: 0, steps: [], run: RUN.Paused },
      { name: 'running', size: 0, steps: ['button'], run: RUN.Running },
      { name: 'held', size: 0, steps: ['button', 'standard'], run: RUN.Held },
      { name: 'held on the mini board', size: 1, steps: ['button', 'mini'], run: RUN.Held },
    ];
    await withPage('ja', async (page) => {
      const game = (e) => page.eval(`pokopoko.game.${e}`);
      await startBoard(page);
      for (const c of table) {
        await page.eval(`document.querySelector('[data-item="${c.size ? 'mini' : 'standard'}"]').click()`);
        await openFile(page, c.world || start);
        for (const step of c.steps) {
          if (step === 'button') await page.clickOn('#run');
          else if (step === 'place 30') {
            for (let i = 0; i < 30; ++i) await page.eval(`pokopoko.game.press(${(i % 10) * 15 + 2}, ${Math.floor(i / 10) * 15 + 2})`);
          } else await page.eval(`document.querySelector('[data-item="${step}"]').click()`);
        }
        assert.equal(await game('run()'), c.run, `${c.name}: before the reload`);
        const before = await saveBytes(page);
        await page.reload();
        assert.equal(await game('run()'), c.run, `${c.name}: after the reload`);
        assert.equal(await game('board()'), c.size, `${c.name}: the board`);
        if (c.run === RUN.Placing || c.run === RUN.Placed) {
          assert.ok((await saveBytes(page)).equals(before), `${c.name}: the same placement`);
          continue;
        }
        if (c.run !== RUN.Paused) await page.clickOn('#run');
        assert.equal(await game('run()'), RUN.Paused, `${c.name}: the button stops it`);
      }
    });
  },

  // What the storage keeps may be spoilt: a value the windows cannot set is left out, and the
  // page starts as it would without it.
  async spoilt() {
    const start = file('spoilt.poko', '');
    pokosim('--seed', 8, '--days', 30, '--save', start);
    const board = (fields) => JSON.stringify({ on: true, size: 0, interval: 500, run: 'stopped', ...fields });
    const table = [
      // The values the windows set are taken.
      { name: 'a speed of the speed window', board: board({ interval: 300 }), expect: { interval: 300 } },
      { name: 'a mini speed', board: board({ size: 1, interval: 600 }), expect: { size: 1, interval: 600 } },
      { name: 'English chosen', language: 'en', expect: { language: 'en' } },
      // The others are not.
      { name: '3 ms a day', board: board({ interval: 3 }), expect: { interval: 500 } },
      { name: 'between two settings', board: board({ interval: 250 }), expect: { interval: 500 } },
      { name: 'past the slowest', board: board({ interval: 1100 }), expect: { interval: 500 } },
      { name: 'a standard speed on mini', board: board({ size: 1, interval: 300 }), expect: { size: 1, interval: 1000 } },
      { name: 'a speed as text', board: board({ interval: '300' }), expect: { interval: 500 } },
      { name: 'a speed in a list', board: board({ interval: [300] }), expect: { interval: 500 } },
      { name: 'no such board', board: board({ size: 2 }), expect: { size: 0 } },
      { name: 'a board as text', board: board({ size: '1' }), expect: { size: 0 } },
      { name: 'no such run', board: board({ run: 'striking' }), expect: { run: RUN.Paused } },
      { name: 'a run as true', board: board({ run: true }), expect: { run: RUN.Paused } },
      { name: 'on the board as text', board: board({ on: 'no' }), expect: { screen: 'start' } },
      { name: 'a board that is a number', board: '7', expect: { screen: 'start' } },
      { name: 'a board that is a list', board: '[true, 0]', expect: { screen: 'start' } },
      { name: 'a board cut short', board: '{"on": true', expect: { screen: 'start' } },
      { name: 'a language the switch lacks', language: 'xx', expect: { language: 'ja' } },
      { name: 'a language in capitals', language: 'EN', expect: { language: 'ja' } },
    ];
    await withPage('ja', async (page) => {
      const game = (e) => page.eval(`pokopoko.game.${e}`);
      for (const c of table) {
        // A sound game, kept; then spoilt after the page keeps it as it goes.
        await page.eval(`(() => { const clear = () => localStorage.clear();
          addEventListener('pagehide', clear); document.addEventListener('visibilitychange', clear); })()`);
        await page.reload();
        await startBoard(page);
        await openFile(page, start);
        const spoil = [];
        if (c.board) spoil.push(['pokopoko.board', c.board]);
        if (c.language) spoil.push(['pokopoko.language', c.language]);
        await page.eval(`(() => { const spoil = () => { for (const [k, v] of ${JSON.stringify(spoil)}) localStorage.setItem(k, v); };
          addEventListener('pagehide', spoil); document.addEventListener('visibilitychange', spoil); })()`);
        await page.reload();
        const want = { screen: 'board', size: 0, interval: c.expect.size ? 1000 : 500, run: RUN.Paused, language: 'ja', ...c.expect };
        const got = { screen: (await page.eval('document.getElementById("board").hidden')) ? 'start' : 'board', language: await page.eval('pokopoko.language') };
        if (got.screen === 'board') Object.assign(got, { size: await game('board()'), interval: await game('stepInterval()'), run: await game('run()') });
        else Object.assign(got, { size: want.size, interval: want.interval, run: want.run });
        assert.deepEqual(got, want, c.name);
        if (got.screen === 'board') assert.equal(await text(page, '#day'), '30', `${c.name}: the kept world`);
        assert.deepEqual([await page.eval('document.documentElement.lang'), await page.eval('document.getElementById("language").value')], [want.language, want.language], `${c.name}: the switch`);
      }
    });
  },

  // ﾌｧｲﾙ → 録画 in the page gives a GIF whose frames decode to pokosim --gif's for the same
  // world and days: each day, the impact frames of a strike, on either board.
  async record() {
    const { GifReader } = createRequire(import.meta.url)(path.join(pageDir, 'omggif.js'));
    // The pictures a GIF shows, one for each image that is shown for some time.
    const shown = (bytes) => {
      const gif = new GifReader(new Uint8Array(bytes));
      const screen = new Uint8Array(gif.width * gif.height * 4);
      const frames = [];
      for (let i = 0; i < gif.numFrames(); ++i) {
        const info = gif.frameInfo(i);
        assert.ok(info.disposal <= 1, `image ${i} is not disposed of`);
        gif.decodeAndBlitFrameRGBA(i, screen);
        if (info.delay > 0) frames.push({ delay: info.delay, pixels: Buffer.from(screen) });
      }
      return { width: gif.width, height: gif.height, frames };
    };
    const whole = rows(pokosim('--seed', 7, '--days', 400));
    const strikeDay = whole.findIndex((r) => r.endsWith(',1'));
    const table = [
      { name: 'standard, from a placement', args: ['--seed', 5], from: 0, days: 25, size: 0 },
      { name: 'standard, over a strike', args: ['--seed', 7], from: strikeDay - 2, days: 5, size: 0, strike: true },
      { name: 'mini, over a strike', args: ['--seed', 7], from: strikeDay - 1, days: 4, size: 1, strike: true },
    ];
    const downloads = fs.mkdtempSync(path.join(work, 'record-'));
    await withPage('ja', async (page) => {
      await page.browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
      await startBoard(page);
      await page.eval('pokopoko.manualClock = true');
      const menuItem = async (name) => {
        await page.clickOn('#menubar .menu:nth-child(1) .menuTitle');
        await page.clickOn(`[data-item="${name}"]`);
      };
      for (const [n, c] of table.entries()) {
        const start = file(`record${n}.poko`, '');
        pokosim(...c.args, '--days', c.from, '--save', start);
        const ref = path.join(work, `record${n}.gif`);
        pokosim('--load', start, '--days', c.days, '--gif', ref, ...(c.size ? ['--gif-board', 'mini'] : []));
        await page.eval(`document.querySelector('[data-item="${c.size ? 'mini' : 'standard'}"]').click()`);
        await openFile(page, start);
        await menuItem('record');
        assert.equal(await page.eval(`document.querySelector('[data-item="record"]').getAttribute('aria-checked')`), 'true', `${c.name}: 録画 is checked`);
        const strikes = (await page.eval(`pokopoko.days(${c.days})`)).filter((r) => r.endsWith(',1')).length;
        assert.equal(strikes > 0, !!c.strike, `${c.name}: a strike in the days recorded`);
        await menuItem('record');
        const saved = path.join(downloads, `${c.from}日目から.gif`);
        for (let i = 0; i < 100 && !fs.existsSync(saved); ++i) await new Promise((r) => setTimeout(r, 50));
        const got = shown(fs.readFileSync(saved));
        const want = shown(fs.readFileSync(ref));
        assert.deepEqual([got.width, got.height], [want.width, want.height], `${c.name}: the size`);
        assert.deepEqual(got.frames.map((f) => f.delay), want.frames.map((f) => f.delay), `${c.name}: the frames and their times`);
        got.frames.forEach((f, i) => assert.ok(f.pixels.equals(want.frames[i].pixels), `${c.name}: frame ${i} differs`));
        assert.equal(await page.eval(`document.querySelector('[data-item="record"]').getAttribute('aria-checked')`), 'false');
        if (await page.eval('pokopoko.game.run()') === RUN.Running) await page.eval('pokopoko.game.pressButton()');
      }
      // Nothing recorded makes no file, and says so.
      await menuItem('record');
      await menuItem('record');
      assert.equal(await noticeText(page), `録画のあいだに1日も進まなかったので、「${await page.eval('pokopoko.game.day()')}日目から.gif」は作っていません。`);
      await page.eval('document.getElementById("notice").close()');
      // Leaving the page while frames are recorded asks first; staying keeps the recording.
      await menuItem('record');
      await page.eval('pokopoko.days(2)');
      const asked = () => page.events.filter((m) => m.method === 'Page.javascriptDialogOpening' && m.params.type === 'beforeunload').length;
      await page.send('Page.reload', {});
      for (let i = 0; i < 100 && asked() === 0; ++i) await new Promise((r) => setTimeout(r, 50));
      assert.equal(asked(), 1, 'the browser asks before the recording is lost');
      await page.send('Page.handleJavaScriptDialog', { accept: false });
      assert.equal(await page.eval(`document.querySelector('[data-item="record"]').getAttribute('aria-checked')`), 'true');
    });
  },

  // Visited once, the page works with its server gone: a fresh tab opens the game, its help
  // too, and every file the build put in the page is there.
  async offline() {
    const files = [];
    const walk = (dir) => {
      for (const e of fs.readdirSync(path.join(pageDir, dir), { withFileTypes: true })) {
        const name = dir ? `${dir}/${e.name}` : e.name;
        if (e.isDirectory()) walk(name); else files.push(name);
      }
    };
    walk('');
    await withPage('ja', async (page, server) => {
      // The one visit: nothing is opened, the help least of all.
      await page.eval('navigator.serviceWorker.ready.then(() => true)', 10000);
      await server.close();
      const tab = await page.browser.newPage('ja');
      await tab.goto(server.url);
      await startBoard(tab);
      assert.equal(await tab.eval('typeof pokopoko.game.run()'), 'number');
      await tab.eval(`document.querySelector('[data-item="guide"]').click()`);
      await tab.waitFor(`(() => { const d = document.querySelector('#help iframe').contentDocument;
        return d && d.readyState === 'complete' && d.querySelector('h1') !== null; })()`);
      const missing = await tab.eval(`Promise.all(${JSON.stringify(files)}.map((f) =>
        fetch(f).then((r) => (r.ok ? null : f), () => f))).then((all) => all.filter(Boolean))`);
      assert.deepEqual(missing, [], 'files of the page not kept for offline use');
      const noise = tab.console.filter((m) => ['error', 'exception'].includes(m.type));
      assert.deepEqual(noise, [], 'the offline tab has errors');
    });
  },
};

const chosen = argv.length ? argv : Object.keys(cases);
let failed = 0;
for (const name of chosen) {
  if (!cases[name]) { console.error(`no case ${name}`); failed++; continue; }
  const t0 = Date.now();
  try {
    await cases[name]();
    console.log(`ok ${name} (${Date.now() - t0} ms)`);
  } catch (e) {
    failed++;
    console.log(`FAILED ${name}: ${e.stack || e}`);
  }
}
fs.rmSync(work, { recursive: true, force: true });
process.exit(failed ? 1 : 0);
