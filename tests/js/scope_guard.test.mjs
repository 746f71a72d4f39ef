import { describe, test } from "node:test";
import assert from "node:assert/strict";

import { FakeStorage, loadPage, PANEL } from "./fake_page.mjs";

const ROOT = "https://web.tovri.ir/";
const BOUNCE_KEY = "tovri.scope.bounce";

// scopeTarget is pure, so one loaded page serves every row.
const scopeTarget = loadPage().window.__tqScopeTarget;

describe("scopeTarget", () => {
  const cases = [
    // [start, here, referrer, expected]
    [PANEL, ROOT, "", PANEL],
    [PANEL, "https://web.tovri.ir", "", PANEL],
    [PANEL, "https://web.tovri.ir/index.html", "", PANEL],
    [PANEL, "https://web.tovri.ir/index.htm", "", PANEL],
    [PANEL, "https://web.tovri.ir/home", "", PANEL],
    [PANEL, "https://web.tovri.ir/?lang=fa#top", "", PANEL],
    [PANEL, "https://web.tovri.ir/#auth", "", PANEL],
    // Sign-in and hand-off routes stay, with or without a value.
    [PANEL, "https://web.tovri.ir/?auth", "", ""],
    [PANEL, "https://web.tovri.ir/?auth=1", "", ""],
    [PANEL, "https://web.tovri.ir/?x=1&next=%2Fapp", "", ""],
    [PANEL, "https://web.tovri.ir/?ticket=abc", "", ""],
    [PANEL, "https://web.tovri.ir/?redirect", "", ""],
    [PANEL, "https://web.tovri.ir/home?share=", "", ""],
    [PANEL, "https://web.tovri.ir/?tovri_sso=1", "", ""],
    [PANEL, "https://web.tovri.ir/?signin", "", ""],
    [PANEL, "https://web.tovri.ir/?login=1", "", ""],
    // Inside the window's own panel.
    [PANEL, "https://web.tovri.ir/app/merovane", "", ""],
    [PANEL, "https://web.tovri.ir/app/merovane?standalone=1", ROOT, ""],
    [PANEL, "https://web.tovri.ir/app/merovane/level/2", ROOT, ""],
    // Another panel: only when the launcher's entry page opened it.
    [PANEL, "https://web.tovri.ir/app/merovanex", "", ""],
    [PANEL, "https://web.tovri.ir/app/merovanex", ROOT, PANEL],
    [PANEL, "https://web.tovri.ir/app/other", "", ""],
    [PANEL, "https://web.tovri.ir/app/other", ROOT, PANEL],
    [PANEL, "https://web.tovri.ir/app/other", "https://web.tovri.ir/home", PANEL],
    [PANEL, "https://web.tovri.ir/app/other", "https://web.tovri.ir/?auth=1", PANEL],
    [PANEL, "https://web.tovri.ir/app/other?auth=1", ROOT, ""],
    [PANEL, "https://web.tovri.ir/app/other", "https://app.tovri.ir/", ""],
    [PANEL, "https://web.tovri.ir/app/other", "https://web.tovri.ir/app/x", ""],
    [PANEL, "https://web.tovri.ir/app/other", "not a url", ""],
    // Other origins.
    [PANEL, "https://app.tovri.ir/", "", ""],
    [PANEL, "https://web.tovri.ir:8443/", "", ""],
    [PANEL, "http://web.tovri.ir/", "", ""],
    // Not launcher entry paths.
    [PANEL, "https://web.tovri.ir/HOME", "", ""],
    [PANEL, "https://web.tovri.ir/home/", "", ""],
    [PANEL, "https://web.tovri.ir//", "", ""],
    [PANEL, "https://web.tovri.ir/index.html/", "", ""],
    // Starts that are not guarded.
    ["https://web.tovri.ir/", ROOT, "", ""],
    ["https://web.tovri.ir/apps/x", ROOT, "", ""],
    ["https://web.tovri.ir/app/", ROOT, "", ""],
    ["https://web.tovri.ir/app/browser", ROOT, "", ""],
    ["https://web.tovri.ir/app/browser/tab?x=1", ROOT, "", ""],
    ["", ROOT, "", ""],
    [PANEL, "not a url", "", ""],
    // The start's serialised form comes back.
    ["https://WEB.tovri.ir:443/app/merovane/", ROOT, "", "https://web.tovri.ir/app/merovane/"],
    ["https://web.tovri.ir/app/browserx", ROOT, "", "https://web.tovri.ir/app/browserx"],
  ];
  for (const [start, here, referrer, expected] of cases) {
    test(`${start} | ${here} | ${referrer || "-"}`, () => {
      assert.equal(scopeTarget(start, here, referrer), expected);
    });
  }

  test("has no side effect", () => {
    const storage = new FakeStorage();
    const page = loadPage({ panelUrl: PANEL, href: "https://web.tovri.ir/app/merovane", storage });
    assert.equal(page.window.__tqScopeTarget(PANEL, ROOT, ""), PANEL);
    assert.deepEqual(page.replaced, []);
    assert.equal(storage.items.size, 0);
  });
});

describe("guard", () => {
  test("sends a launcher arrival back to the start address", () => {
    const storage = new FakeStorage();
    const page = loadPage({ panelUrl: PANEL, href: ROOT, storage, now: () => 5000 });
    assert.deepEqual(page.replaced, [PANEL]);
    assert.equal(storage.getItem(BOUNCE_KEY), '{"n":1,"t":5000}');
    page.run();
    assert.equal(page.replaced.length, 1, "once per document");
  });

  test("uses the referrer, and an unreadable one counts as none", () => {
    const opened = loadPage({ panelUrl: PANEL, href: "https://web.tovri.ir/app/other", referrer: ROOT });
    assert.deepEqual(opened.replaced, [PANEL]);
    const unreadable = loadPage({ panelUrl: PANEL, href: "https://web.tovri.ir/app/other", referrerThrows: true });
    assert.deepEqual(unreadable.replaced, []);
    const root = loadPage({ panelUrl: PANEL, href: ROOT, referrerThrows: true });
    assert.deepEqual(root.replaced, [PANEL]);
  });

  test("never navigates a sub-frame, yet defines __tqScopeTarget there", () => {
    const page = loadPage({ panelUrl: PANEL, href: ROOT, subFrame: true });
    assert.deepEqual(page.replaced, []);
    assert.equal(page.window.__tqScopeTarget(PANEL, ROOT, ""), PANEL);
  });

  test("a window without a start address is left alone", () => {
    for (const panelUrl of [undefined, "", 42, null]) {
      const page = loadPage({ panelUrl, href: ROOT });
      assert.deepEqual(page.replaced, [], String(panelUrl));
      assert.equal(typeof page.window.__tqScopeTarget, "function");
    }
  });

  test("a page inside the panel is left alone and counts no bounce", () => {
    const storage = new FakeStorage();
    const page = loadPage({ panelUrl: PANEL, href: PANEL, storage });
    assert.deepEqual(page.replaced, []);
    assert.equal(storage.items.size, 0);
  });
});

describe("storage limiter", () => {
  test("three quick bounces, then the window stays until 15 s have passed", () => {
    const storage = new FakeStorage();
    let now = 1_000_000;
    const arrive = () => loadPage({ panelUrl: PANEL, href: ROOT, storage, now: () => now }).replaced.length;
    assert.equal(arrive(), 1);
    now += 2000;
    assert.equal(arrive(), 1);
    now += 2000;
    assert.equal(arrive(), 1);
    const third = now;
    now += 2000;
    assert.equal(arrive(), 0, "the fourth arrival stays");
    assert.equal(storage.getItem(BOUNCE_KEY), `{"n":3,"t":${third}}`);
    now = third + 15000;
    assert.equal(arrive(), 1, "15 s after the third bounce");
    assert.equal(storage.getItem(BOUNCE_KEY), `{"n":1,"t":${now}}`);
  });

  test("reads the stored record by its rules", () => {
    const now = 50_000;
    const cases = [
      // [stored text, bounces?, count stored after]
      [JSON.stringify({ n: 3, t: now - 14999 }), false, 3],
      [JSON.stringify({ n: 3, t: now - 15000 }), true, 1],
      [JSON.stringify({ n: 2.9, t: now }), true, 3],
      [JSON.stringify({ n: 4294967298, t: now }), true, 3],  // ToInt32 gives 2
      [JSON.stringify({ n: "3", t: now }), true, 1],
      [JSON.stringify({ n: 3, t: String(now) }), true, 1],
      [JSON.stringify({ n: 3 }), true, 1],
      ["null", true, 1],
      ["0", true, 1],
      ["", true, 1],
    ];
    for (const [stored, bounces, count] of cases) {
      const storage = new FakeStorage({ [BOUNCE_KEY]: stored });
      const page = loadPage({ panelUrl: PANEL, href: ROOT, storage, now: () => now });
      assert.equal(page.replaced.length, bounces ? 1 : 0, stored);
      assert.equal(JSON.parse(storage.getItem(BOUNCE_KEY)).n, count, stored);
    }
  });
});

describe("fallback limiter", () => {
  const broken = [
    ["storage that cannot be reached", () => "throws"],
    ["a stored record that is not JSON", () => new FakeStorage({ [BOUNCE_KEY]: "{n:1" })],
    ["storage that refuses writes", () => Object.assign(new FakeStorage(), { setItem() { throw new Error("quota"); } })],
  ];
  const cases = [
    // [here, expected target or null for staying]
    [ROOT, PANEL + "&tqb=1"],
    ["https://web.tovri.ir/?tqb=1", PANEL + "&tqb=2"],
    ["https://web.tovri.ir/?x=1&tqb=1#a", PANEL + "&tqb=2"],
    ["https://web.tovri.ir/?tqb=2", null],
    ["https://web.tovri.ir/?tqb=17", null],
    ["https://web.tovri.ir/?xtqb=5", PANEL + "&tqb=1"],
    ["https://web.tovri.ir/?tqb=", PANEL + "&tqb=1"],
    ["https://web.tovri.ir/?tqb=-5", PANEL + "&tqb=1"],
    ["https://web.tovri.ir/?tqb=0&tqb=5", PANEL + "&tqb=1"],
    ["https://web.tovri.ir/?tqb=4294967297", PANEL + "&tqb=2"],  // ToInt32 gives 1
  ];
  for (const [name, makeStorage] of broken) {
    test(`counts in the address with ${name}`, () => {
      for (const [here, expected] of cases) {
        const page = loadPage({ panelUrl: PANEL, href: here, storage: makeStorage() });
        assert.deepEqual(page.replaced, expected ? [expected] : [], here);
      }
    });
  }

  test("replaces a tqb already in the start address", () => {
    const start = "https://web.tovri.ir/app/merovane?tqb=9&a=1";
    const page = loadPage({ panelUrl: start, href: ROOT, storage: "throws" });
    assert.deepEqual(page.replaced, ["https://web.tovri.ir/app/merovane?tqb=1&a=1"]);
  });

  test("a location that refuses the replace leaves the page quietly", () => {
    assert.doesNotThrow(() => {
      const page = loadPage({ panelUrl: PANEL, href: ROOT, storage: "throws" });
      page.window.location.replace = () => {
        throw new Error("blocked");
      };
      page.window.__TQ_SCOPE_GUARD__ = false;
      page.run();
    });
  });
});
