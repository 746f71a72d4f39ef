// A small stand-in for a browser page: just what the page scripts touch
// (window, location, document.referrer, sessionStorage, the page API and
// message events), with every effect recorded for the tests to look at.
import fs from "node:fs";
import vm from "node:vm";

const scriptPath = process.env.TOVRI_BRIDGE_JS;
if (!scriptPath) throw new Error("TOVRI_BRIDGE_JS must name the generated bridge.js");
export const BRIDGE_SCRIPT = fs.readFileSync(scriptPath, "utf8");
export const PLATFORM_DOMAIN = process.env.TOVRI_PLATFORM_DOMAIN || "tovri.ir";
export const PANEL = "https://web.tovri.ir/app/merovane?standalone=1&sv=1.0.0.3";

export class FakeStorage {
  constructor(items = {}) {
    this.items = new Map(Object.entries(items));
  }
  getItem(key) {
    return this.items.has(key) ? this.items.get(key) : null;
  }
  setItem(key, value) {
    this.items.set(key, String(value));
  }
}

// Settles every promise chain that is ready, across the vm boundary too.
export function settle() {
  return new Promise((resolve) => setImmediate(resolve));
}

// Options: href (the document address), panelUrl (undefined leaves
// __TQ_PANEL_URL unset), referrer, storage (an object, or "throws"), now
// (a function giving Date.now()), subFrame, and api: a function
// (name, args) => reply, or null for no page API at all.
export function loadPage(options = {}) {
  const href = options.href ?? PANEL;
  const url = new URL(href);
  const page = {
    calls: [],      // page API calls: {name, args}
    replaced: [],   // location.replace targets
    posted: [],     // postMessage to the window itself: {data, origin}
    listeners: [],
  };
  const win = {
    addEventListener(type, listener) {
      page.listeners.push({ type, listener });
    },
    postMessage(data, origin) {
      page.posted.push({ data: structuredClone(data), origin });
    },
    location: {
      get href() {
        return url.href;
      },
      get origin() {
        return url.origin;
      },
      replace(target) {
        page.replaced.push(target);
      },
    },
    document: options.referrerThrows
      ? Object.defineProperty({}, "referrer", { get() { throw new Error("no referrer"); } })
      : { referrer: options.referrer ?? "" },
    URL,
    Date: { now: options.now ?? (() => 1_700_000_000_000) },
  };
  if (options.storage === "throws") {
    Object.defineProperty(win, "sessionStorage", { get() { throw new Error("SecurityError"); } });
  } else {
    win.sessionStorage = options.storage ?? new FakeStorage();
  }
  if (options.panelUrl !== undefined) win.__TQ_PANEL_URL = options.panelUrl;
  const api = options.api === undefined ? () => Promise.resolve(true) : options.api;
  if (api !== null) {
    win.__SHELL__ = {
      invoke(name, args) {
        page.calls.push({ name, args: JSON.parse(JSON.stringify(args)) });
        return api(name, args);
      },
    };
  }
  win.window = win;
  win.top = options.subFrame ? {} : win;
  page.window = win;
  page.context = vm.createContext(win);
  page.run = () => vm.runInContext(BRIDGE_SCRIPT, page.context);
  page.run();
  // Delivers a message event the way the browser does; returns whether the
  // listener threw (it never should).
  page.message = (data, origin, source = null) => {
    for (const { type, listener } of page.listeners) {
      if (type === "message") listener({ data, origin, source });
    }
  };
  page.names = () => page.calls.map((c) => c.name);
  return page;
}

// A source window (an embedded frame) that records what it is sent.
export function fakeSource() {
  const source = { posted: [] };
  source.postMessage = (data, origin) => source.posted.push({ data: structuredClone(data), origin });
  return source;
}
