import { describe, test } from "node:test";
import assert from "node:assert/strict";

import { fakeSource, loadPage, PLATFORM_DOMAIN, settle } from "./fake_page.mjs";

const OWN = "https://web.tovri.ir";

// A page whose tts_available reply is `available` and that records the rest.
async function speakWith(data, { origin = OWN, available = true } = {}) {
  const page = loadPage({ api: (name) => Promise.resolve(name === "tts_available" ? available : null) });
  page.message(data, origin);
  await settle();
  return page;
}

function spoken(page) {
  return page.calls.filter((c) => c.name === "tts_speak").map((c) => c.args);
}

describe("installation", () => {
  test("sets the desktop globals and one listener, once per document", () => {
    const page = loadPage();
    assert.equal(page.window.__TOVRI_DESKTOP_BRIDGE_INSTALLED__, true);
    assert.equal(page.window.__TOVRI_DESKTOP__, true);
    page.run();
    assert.equal(page.listeners.filter((l) => l.type === "message").length, 1);
  });

  test("the platform domain is filled in", () => {
    assert.equal(PLATFORM_DOMAIN, "tovri.ir");
  });
});

describe("origin test", () => {
  const cases = [
    ["https://web.tovri.ir", true],
    ["https://sub.tovri.ir", true],
    ["https://a.b.tovri.ir:8443", true],
    ["https://tovri.ir", true],
    ["http://tovri.ir", true],
    ["http://localhost:3000", true],
    ["ftp://localhost", true],
    ["http://127.0.0.1:9", true],
    ["https://eviltovri.ir", false],
    ["https://tovri.ir.example.com", false],
    ["https://example.com", false],
    ["https://127.0.0.2", false],
    ["https://localhost.example.com", false],
    ["null", false],
    ["", false],
    [42, false],
  ];
  for (const [origin, trusted] of cases) {
    test(`${origin} is ${trusted ? "handled" : "ignored"}`, async () => {
      const page = await speakWith({ type: "tovri.tts.speak", text: "salam" }, { origin });
      assert.deepEqual(page.names(), trusted ? ["tts_available", "tts_speak"] : []);
    });
  }

  test("the page's own opaque origin accepts null and is answered with *", async () => {
    const page = loadPage({ href: "about:blank" });
    page.message({ type: "tovri.tts.ping" }, "null");
    await settle();
    assert.deepEqual(page.posted, [{ data: { type: "tovri.tts.pong" }, origin: "*" }]);
  });

  test("messages that are not speech messages are dropped unread", async () => {
    for (const data of [null, undefined, 0, "tovri.tts.speak", {}, { type: 7 },
      { type: "tts.speak", text: "x" }, { type: "Tovri.tts.speak", text: "x" },
      { type: "tovri.tts.unknown", text: "x" }]) {
      const page = await speakWith(data);
      assert.deepEqual(page.calls, [], JSON.stringify(data));
      assert.deepEqual(page.posted, []);
    }
  });
});

describe("speak", () => {
  test("cuts at 400 code units, then trims", async () => {
    const long = await speakWith({ type: "tovri.tts.speak", text: "a".repeat(450) });
    assert.equal(spoken(long)[0].text, "a".repeat(400));
    const padded = await speakWith({ type: "tovri.tts.speak", text: " ".repeat(10) + "b".repeat(400) });
    assert.equal(spoken(padded)[0].text, "b".repeat(390));
    const lines = await speakWith({ type: "tovri.tts.speak", text: "\n\u2028\u00a0 hi \ufeff\t" });
    assert.equal(spoken(lines)[0].text, "hi");
  });

  test("never splits a surrogate pair at the cut", async () => {
    const cases = [
      ["a".repeat(399) + "\u{1F600}tail", "a".repeat(399)],
      ["a".repeat(398) + "\u{1F600}x", "a".repeat(398) + "\u{1F600}"],
      ["a".repeat(400) + "\u{1F600}", "a".repeat(400)],
    ];
    for (const [text, expected] of cases) {
      const page = await speakWith({ type: "tovri.tts.speak", text });
      const sent = spoken(page)[0].text;
      assert.equal(sent, expected);
      assert.ok(sent.isWellFormed(), "no lone surrogate is sent");
    }
  });

  test("blank or missing text invokes nothing, not even the probe", async () => {
    for (const text of ["", "   \n\t", "\u3000", undefined, 42, ["x"], { length: 3 }]) {
      const page = await speakWith({ type: "tovri.tts.speak", text });
      assert.deepEqual(page.calls, [], JSON.stringify(text));
    }
  });

  test("lang and rate defaults", async () => {
    const cases = [
      [{}, "fa-IR", 1],
      [{ lang: "" }, "", 1],
      [{ lang: "en-US" }, "en-US", 1],
      [{ lang: 5 }, "fa-IR", 1],
      [{ lang: null }, "fa-IR", 1],
      [{ rate: 2 }, "fa-IR", 2],
      [{ rate: 0.5 }, "fa-IR", 0.5],
      [{ rate: 2.5 }, "fa-IR", 1],
      [{ rate: 0 }, "fa-IR", 1],
      [{ rate: -1 }, "fa-IR", 1],
      [{ rate: "1.5" }, "fa-IR", 1],
      [{ rate: NaN }, "fa-IR", 1],
      [{ rate: Infinity }, "fa-IR", 1],
    ];
    for (const [fields, lang, rate] of cases) {
      const page = await speakWith({ type: "tovri.tts.speak", text: "salam", ...fields });
      assert.deepEqual(spoken(page), [{ text: "salam", lang, rate }], JSON.stringify(fields));
    }
  });

  test("nothing is spoken when the probe says no", async () => {
    const refusals = [
      () => Promise.resolve(false),
      () => Promise.resolve(0),
      () => Promise.reject("Command tts_available not allowed by ACL"),
      () => null,
      () => ({ then: 1 }),
      () => {
        throw new Error("channel gone");
      },
    ];
    for (const reply of refusals) {
      const page = loadPage({ api: (name) => (name === "tts_available" ? reply() : Promise.resolve(null)) });
      page.message({ type: "tovri.tts.speak", text: "salam" }, OWN);
      await settle();
      assert.deepEqual(page.names(), ["tts_available"]);
    }
    const noApi = loadPage({ api: null });
    noApi.message({ type: "tovri.tts.speak", text: "salam" }, OWN);
    await settle();
    assert.deepEqual(noApi.calls, []);
  });

  test("a refused speak does not surface as an unhandled rejection", async () => {
    let unhandled = 0;
    const onUnhandled = () => unhandled++;
    process.on("unhandledRejection", onUnhandled);
    const page = loadPage({
      api: (name) => (name === "tts_available" ? Promise.resolve(true) : Promise.reject("speech failed")),
    });
    page.message({ type: "tovri.tts.speak", text: "salam" }, OWN);
    page.message({ type: "tovri.tts.stop" }, OWN);
    await settle();
    await settle();
    process.off("unhandledRejection", onUnhandled);
    assert.equal(unhandled, 0);
  });
});

describe("stop", () => {
  test("invokes nothing before the probe has answered yes", async () => {
    const page = await speakWith({ type: "tovri.tts.stop" });
    assert.deepEqual(page.calls, []);
  });

  test("invokes tts_stop once speech is known to exist", async () => {
    const page = await speakWith({ type: "tovri.tts.ping" });
    page.message({ type: "tovri.tts.stop", text: "ignored" }, OWN);
    await settle();
    assert.deepEqual(page.calls.slice(1), [{ name: "tts_stop", args: {} }]);
  });

  test("invokes nothing when the probe said no", async () => {
    const page = await speakWith({ type: "tovri.tts.ping" }, { available: false });
    page.message({ type: "tovri.tts.stop" }, OWN);
    await settle();
    assert.deepEqual(page.names(), ["tts_available"]);
  });
});

describe("ping", () => {
  test("answers the sending frame with its origin", async () => {
    const frame = fakeSource();
    const page = loadPage();
    page.message({ type: "tovri.tts.ping" }, "https://games.tovri.ir", frame);
    await settle();
    assert.deepEqual(frame.posted, [{ data: { type: "tovri.tts.pong" }, origin: "https://games.tovri.ir" }]);
    assert.deepEqual(page.posted, []);
  });

  test("answers the window itself when there is no source", async () => {
    const page = await speakWith({ type: "tovri.tts.ping" });
    assert.deepEqual(page.posted, [{ data: { type: "tovri.tts.pong" }, origin: OWN }]);
  });

  test("sends nothing when speech is unavailable", async () => {
    const page = await speakWith({ type: "tovri.tts.ping" }, { available: false });
    assert.deepEqual(page.posted, []);
  });

  test("a source that throws on postMessage is ignored quietly", async () => {
    const page = loadPage();
    const gone = { postMessage() { throw new Error("detached"); } };
    page.message({ type: "tovri.tts.ping" }, OWN, gone);
    await settle();
    assert.deepEqual(page.posted, []);
  });
});

describe("probe while its reply is pending", () => {
  test("later messages see false until the first reply; then the answer is cached", async () => {
    let answer;
    const page = loadPage({
      api: (name) => (name === "tts_available" ? new Promise((resolve) => (answer = resolve)) : Promise.resolve(null)),
    });
    page.message({ type: "tovri.tts.speak", text: "first" }, OWN);
    page.message({ type: "tovri.tts.speak", text: "second" }, OWN);
    page.message({ type: "tovri.tts.ping" }, OWN);
    page.message({ type: "tovri.tts.stop" }, OWN);
    await settle();
    assert.deepEqual(page.names(), ["tts_available"]);
    assert.deepEqual(page.posted, []);

    answer(true);
    await settle();
    assert.deepEqual(spoken(page).map((a) => a.text), ["first"]);

    page.message({ type: "tovri.tts.speak", text: "third" }, OWN);
    page.message({ type: "tovri.tts.ping" }, OWN);
    await settle();
    assert.deepEqual(page.names(), ["tts_available", "tts_speak", "tts_speak"]);
    assert.equal(page.posted.length, 1);
  });

  test("a fresh document probes again", async () => {
    const first = await speakWith({ type: "tovri.tts.ping" }, { available: false });
    const second = await speakWith({ type: "tovri.tts.ping" }, { available: true });
    assert.deepEqual(first.posted, []);
    assert.equal(second.posted.length, 1);
  });
});
