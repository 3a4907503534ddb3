// Headless Chromium driven through the DevTools protocol on a pipe (no network port, no
// download of a browser), and a static server of the page on 127.0.0.1. Everything started
// here is stopped by close().
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.json': 'application/json', '.png': 'image/png',
};

// Serves `root` on 127.0.0.1 at a free port, with `headers` besides the type; resolves to
// {url, close()}.
export function serve(root, headers = {}) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (!file.startsWith(root)) { res.writeHead(403); res.end(); return; }
    if (file.endsWith('/')) file += 'index.html';
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { ...headers, 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        // Once; a second call finds it closed.
        close: () => new Promise((r) => {
          if (!server.listening) { r(); return; }
          server.closeAllConnections?.();
          server.close(() => r());
        }),
      });
    });
  });
}

export class Browser {
  static async launch({ chromium = process.env.CHROMIUM || '/usr/bin/chromium', width = 1000, height = 760 } = {}) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'poko-chromium-'));
    const args = [
      '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
      '--no-first-run', '--no-default-browser-check', '--disable-gpu', '--disable-extensions',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--mute-audio', `--window-size=${width},${height}`, 'about:blank',
    ];
    if (process.getuid?.() === 0) args.unshift('--no-sandbox');
    const proc = spawn(chromium, args, {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
    });
    let stderr = '';
    proc.stderr.on('data', (d) => { stderr += d; });
    const b = new Browser(proc, profile, () => stderr);
    await b.send('Browser.getVersion');
    return b;
  }

  constructor(proc, profile, stderr) {
    this.proc = proc;
    this.profile = profile;
    this.stderr = stderr;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.exited = new Promise((r) => proc.on('exit', r));
    this.writer = proc.stdio[3];
    let buffer = Buffer.alloc(0);
    proc.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        const message = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        this.dispatch(message);
      }
    });
    proc.on('exit', () => {
      for (const { reject } of this.pending.values()) reject(new Error(`chromium exited\n${this.stderr()}`));
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const p = this.pending.get(message.id);
      if (!p) return;
      this.pending.delete(message.id);
      if (message.error) p.reject(new Error(`${p.method}: ${message.error.message}`));
      else p.resolve(message.result);
      return;
    }
    for (const l of this.listeners) l(message);
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.writer.write(`${JSON.stringify(message)}\0`);
    });
  }

  on(listener) { this.listeners.push(listener); }

  // A tab whose browser languages are `languages` (navigator.languages), e.g. 'ja,en'.
  async newPage(languages = 'ja') {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId);
    await page.init(languages);
    return page;
  }

  async close() {
    try { await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]); } catch { /* gone */ }
    if (this.proc.exitCode === null) this.proc.kill('SIGKILL');
    await this.exited;
    // Its helper processes may write the profile a moment longer.
    for (let tries = 0; ; ++tries) {
      try { fs.rmSync(this.profile, { recursive: true, force: true }); break; } catch (e) {
        if (tries >= 50) throw e;
        await new Promise((r) => setTimeout(r, 100));
      }
    }
  }
}

export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    // Every message of the console and every uncaught error, for the tests to check.
    this.console = [];
    this.events = [];
    browser.on((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled') {
        this.console.push({ type: m.params.type, text: m.params.args.map((a) => a.value ?? a.description).join(' ') });
      } else if (m.method === 'Runtime.exceptionThrown') {
        this.console.push({ type: 'exception', text: m.params.exceptionDetails.exception?.description || m.params.exceptionDetails.text });
      } else if (m.method === 'Log.entryAdded') {
        this.console.push({ type: m.params.entry.level, text: `${m.params.entry.source}: ${m.params.entry.text} ${m.params.entry.url || ''}` });
      }
      this.events.push(m);
    });
  }

  send(method, params) { return this.browser.send(method, params, this.sessionId); }

  async init(languages) {
    const { userAgent } = await this.browser.send('Browser.getVersion');
    await this.send('Network.setUserAgentOverride', { userAgent, acceptLanguage: languages });
    await this.send('Runtime.enable');
    await this.send('Log.enable');
    await this.send('Page.enable');
    await this.send('DOM.enable');
  }

  async goto(url) {
    await this.send('Page.navigate', { url });
    await this.waitFor('document.body && document.body.dataset.ready === "true"');
  }

  async reload() {
    await this.send('Page.reload', {});
    await new Promise((r) => setTimeout(r, 100));
    await this.waitFor('document.body && document.body.dataset.ready === "true"');
  }

  // The value of an expression in the page (awaited when it is a promise, for at most
  // timeoutMs: a promise that never settles fails the test instead of holding it for ever).
  async eval(expression, timeoutMs = 60000) {
    let timer;
    const late = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`${expression}: no answer in ${timeoutMs} ms`)), timeoutMs);
    });
    const r = await Promise.race([
      this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true }), late,
    ]).finally(() => clearTimeout(timer));
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  async waitFor(expression, timeoutMs = 10000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      try { if (await this.eval(expression)) return; } catch { /* not yet */ }
      if (Date.now() > end) throw new Error(`timed out waiting for ${expression}`);
      await new Promise((r) => setTimeout(r, 25));
    }
  }

  // The centre of an element in the page's CSS pixels.
  async centre(selector) {
    const r = await this.eval(`(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
    return { x: r[0], y: r[1] };
  }

  async mouse(type, x, y, button = 'left') {
    await this.send('Input.dispatchMouseEvent', { type, x, y, button, clickCount: type === 'mouseMoved' ? 0 : 1, buttons: type === 'mousePressed' ? 1 : 0 });
  }

  async click(x, y) {
    await this.mouse('mouseMoved', x, y);
    await this.mouse('mousePressed', x, y);
    await this.mouse('mouseReleased', x, y);
  }

  async clickOn(selector) {
    const { x, y } = await this.centre(selector);
    await this.click(x, y);
  }

  async touch(x, y) {
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async key(key, { code, text, modifiers = 0, keyCode } = {}) {
    const base = { key, code: code || key, modifiers, windowsVirtualKeyCode: keyCode };
    await this.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', text, ...base });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...base });
  }

  // Chooses `files` in the file input `selector`.
  async chooseFiles(selector, files) {
    const { root } = await this.send('DOM.getDocument', {});
    const { nodeId } = await this.send('DOM.querySelector', { nodeId: root.nodeId, selector });
    await this.send('DOM.setFileInputFiles', { nodeId, files });
  }

  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }
}
