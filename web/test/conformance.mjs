// The scripted game of tests/data/conformance.script played in the page, written as the desktop's
// transcript is (tests/conformance_test.cpp), and compared with it line for line.
//   node conformance.mjs --page DIR --script FILE --desktop DIR
// DIR of --desktop holds the desktop's transcript and the worlds it opened and saved.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { Browser, serve } from './browser.mjs';

const argv = process.argv.slice(2);
const option = (name) => { const i = argv.indexOf(name); return i >= 0 ? argv[i + 1] : undefined; };
const pageDir = path.resolve(option('--page') || 'build/web/page');
const scriptFile = path.resolve(option('--script') || 'tests/data/conformance.script');
const desktopDir = path.resolve(option('--desktop') || 'build/release/tests/conformance');

const actions = fs.readFileSync(scriptFile, 'utf8').split('\n')
  .filter((l) => l.trim() && !l.startsWith('#')).map((l) => l.trim().split(/\s+/));
const desktop = fs.readFileSync(path.join(desktopDir, 'desktop.transcript'), 'utf8').trimEnd().split('\n');

// FNV-1a over the R, G, B, A bytes, as the desktop's test hashes its picture.
function pictureHash(base64) {
  let h = 2166136261;
  for (const b of Buffer.from(base64, 'base64')) h = Math.imul(h ^ b, 16777619) >>> 0;
  return h.toString(16).padStart(8, '0');
}
const oneLine = (text) => text.replaceAll('\n', '\\n');
// A text of the game's face model as its Japanese source words it, numbers plain.
const plain = (t) => (t.number !== null ? String(t.number)
  : t.source.replace(/%(\d)/g, (m, d) => (t.args[d - 1] ? plain(t.args[d - 1]) : m)));
// The timeline as the transcript writes it: "-" while the run has no past, else what a reader
// hears for the bar, and whether the bar and the button take input.
const timelineField = ({ available, spoken, enabled, playOn }) =>
  `${available ? spoken : '-'}${enabled ? '' : ' (disabled)'}${playOn ? ' playon' : ''}`;

const KEYS = {
  left: ['ArrowLeft', 37], right: ['ArrowRight', 39], up: ['ArrowUp', 38], down: ['ArrowDown', 40],
  place: ['Enter', 13, '\r'], 1: ['1', 49, '1'], 2: ['2', 50, '2'], 3: ['3', 51, '3'],
};

async function play(page) {
  const game = (e) => page.eval(`pokopoko.game.${e}`);
  const item = (name) => page.eval(`document.querySelector('[data-item="${name}"]').click()`);
  const clickCell = async (x, y) => {
    const p = await page.eval(`(() => { const f = document.getElementById('field'); const r = f.getBoundingClientRect();
      const s = r.width / f.width, c = pokopoko.game.cell();
      return { x: r.left + (2 + ${x} * c + (c >> 1) + 0.5) * s, y: r.top + (2 + ${y} * c + (c >> 1) + 0.5) * s }; })()`);
    await page.click(p.x, p.y);
  };
  // Time as the page's timer runs it, tick by tick.
  const days = (n) => page.eval(`(() => { const g = pokopoko.game; const until = g.day() + ${n};
    for (let i = 0; i < 100000; ++i) { if (g.day() >= until && !g.striking()) return true;
      if (g.nextTick() < 0) return false; pokopoko.ticks(1); } return false; })()`);
  const strike = () => page.eval(`(() => { const g = pokopoko.game;
    for (let i = 0; i < 200000 && !g.striking(); ++i) { if (g.nextTick() < 0) return false; pokopoko.ticks(1); }
    while (g.strikeFalling()) pokopoko.ticks(1); return g.striking(); })()`);
  const open = async (name) => {
    const before = await page.eval('document.getElementById("openFile").value = ""; pokopoko.filesRead');
    await page.chooseFiles('#openFile', [path.join(desktopDir, `${name}.poko`)]);
    await page.waitFor(`pokopoko.filesRead > ${before}`, 5000);
    assert.equal(await page.eval('document.getElementById("notice").open'), false, `${name} refused`);
  };

  const shown = () => page.eval(`(() => {
    const $ = (id) => document.getElementById(id), g = pokopoko.game;
    const run = $('run'), kinds = [...document.querySelectorAll('#kinds .kindBox')];
    const checked = kinds.find((b) => b.getAttribute('aria-checked') === 'true');
    const f = pokopoko.fieldPixels();
    return { run: run.textContent, runEnabled: !run.disabled, message: $('message').textContent,
      placementOpen: !kinds[0].disabled && $('field').getAttribute('aria-disabled') !== 'true',
      kind: checked ? Number(checked.dataset.kind) : 0,
      counts: [$('total'), $('count1'), $('count2'), $('count3'), $('day')].map((e) => e.textContent).join(','),
      board: g.board(), interval: g.stepInterval(), field: f,
      // The window's own bar and button where it is open; else the game's view of them.
      timeline: $('timeline').open ? (() => { const bar = $('timeline').querySelector('input[type=range]');
        return { available: bar.hasAttribute('aria-valuetext'), spoken: bar.getAttribute('aria-valuetext'),
          enabled: !bar.disabled, playOn: !$('timeline').querySelector('.playOn').disabled }; })() : null,
      timelineView: g.timeline() };
  })()`).then((s) => ({ ...s, timeline: s.timeline || { available: s.timelineView.available,
    spoken: plain(s.timelineView.spoken), enabled: s.timelineView.enabled, playOn: s.timelineView.playOnEnabled } }));
  const line = (action, s) => `${action} | run=${oneLine(s.run)}${s.runEnabled ? '' : ' (disabled)'} | message=${oneLine(s.message)}`
    + ` | placement=${s.placementOpen ? 'open' : 'shut'} | kind=${s.kind} | counts=${s.counts} | board=${s.board}`
    + ` | interval=${s.interval} | field=${pictureHash(s.field)} | timeline=${timelineField(s.timeline)}`;

  await page.eval('pokopoko.manualClock = true');
  const lines = [];
  for (const [verb, ...args] of actions) {
    if (verb === 'start') {
      await page.clickOn('#begin');
      await page.waitFor('!document.getElementById("board").hidden');
    } else if (verb === 'open') {
      await open(args[0]);
    } else if (verb === 'kind') {
      await page.clickOn(`#kinds .kindBox[data-kind="${args[0]}"]`);
    } else if (verb === 'click') {
      await clickCell(Number(args[0]), Number(args[1]));
    } else if (verb === 'focus') {
      await page.eval('document.getElementById("field").blur(); document.getElementById("field").focus()');
    } else if (verb === 'key') {
      const [key, keyCode, text] = KEYS[args[0]];
      await page.key(key, { keyCode, text, code: /^\d$/.test(key) ? `Digit${key}` : key });
    } else if (verb === 'fill') {
      for (let i = 0; (await game('population()')) < 30 && i < 40; ++i) {
        await page.clickOn(`#kinds .kindBox[data-kind="${1 + (i % 3)}"]`);
        await clickCell(2 + ((i * 3) % 31), 2 + Math.floor(i / 10) * 7);
      }
    } else if (verb === 'button') {
      await page.clickOn('#run');
    } else if (verb === 'days') {
      assert.ok(await days(Number(args[0])), 'time stands still');
    } else if (verb === 'strike') {
      assert.ok(await strike(), 'no strike');
    } else if (verb === 'size') {
      await item(args[0]);
    } else if (verb === 'speed') {
      await item('speed');
      await page.eval(`(() => { const bar = document.querySelector('#speed input'); bar.value = ${args[0]};
        bar.dispatchEvent(new Event('input')); document.getElementById('speed').close(); })()`);
    } else if (verb === 'save') {
      // The page's bytes are the desktop's file.
      const bytes = Buffer.from(await page.eval('Array.from(pokopoko.game.save())'));
      assert.deepEqual(bytes, fs.readFileSync(path.join(desktopDir, 'saved.poko')), 'the saved world');
    } else if (verb === 'new') {
      await item('new');
    } else if (verb === 'timeline') {
      await item('timeline');
      assert.ok(await page.eval(`document.getElementById('timeline').open`), 'the timeline window opens');
    } else if (verb === 'back') {
      // The bar's own key, as often as days back.
      await page.eval(`document.querySelector('#timeline input[type=range]').focus()`);
      for (let i = 0; i < Number(args[0]); ++i) await page.key('ArrowLeft', { keyCode: 37 });
    } else if (verb === 'playon') {
      await page.clickOn('#timeline .playOn');
    } else if (verb === 'condition') {
      const [kind, row, value] = args.map(Number);
      await item('conditions');
      await page.eval(`(() => { const bar = document.querySelectorAll('#conditions fieldset')[${kind - 1}]
        .querySelectorAll('input[type=range]')[${row}];
        bar.value = ${value}; bar.dispatchEvent(new Event('input')); })()`);
      await page.eval(`document.querySelector('#conditions .conditionsHead .default').click()`);
    } else {
      throw new Error(`no action ${verb}`);
    }
    lines.push(line([verb, ...args].join(' '), await shown()));
  }
  return lines;
}

const server = await serve(pageDir);
const browser = await Browser.launch();
let failed = false;
try {
  const page = await browser.newPage('ja');
  await page.goto(server.url);
  const lines = await play(page);
  for (let i = 0; i < Math.max(lines.length, desktop.length); ++i) {
    assert.equal(lines[i], desktop[i], `action ${i + 1}: the page shows otherwise than the desktop`);
  }
  const noise = page.console.filter((m) => ['error', 'warning', 'exception', 'assert'].includes(m.type));
  assert.deepEqual(noise, [], 'the console has errors or warnings');
  console.log(`ok conformance (${lines.length} actions)`);
} catch (e) {
  failed = true;
  console.log(`FAILED conformance: ${e.stack || e}`);
} finally {
  await browser.close();
  await server.close();
}
process.exit(failed ? 1 : 0);
