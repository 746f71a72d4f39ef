// Page scripts of the desktop shell. They run at the start of every document
// in a window's top frame, right after the prefix that sets __TQ_PANEL_URL,
// and before any script of the page. Nothing here may throw into the page.

// Speech bridge: panel pages post "tovri.tts.*" messages to their parent
// frame. In a desktop window the top frame is its own parent, so the posts
// land here and are answered through the shell's speech commands.
(function () {
  "use strict";

  // Filled in at build time from the platform domain setting.
  var PLATFORM_DOMAIN = "@TOVRI_PLATFORM_DOMAIN@";
  var MAX_TEXT = 400;
  var DEFAULT_LANG = "fa-IR";
  var TYPE_PREFIX = "tovri.tts.";
  var SafePromise = Promise;

  if (window.__TOVRI_DESKTOP_BRIDGE_INSTALLED__) return;
  window.__TOVRI_DESKTOP_BRIDGE_INSTALLED__ = true;
  window.__TOVRI_DESKTOP__ = true;

  var nativeTtsProbed = false;
  var nativeTtsAvailable = false;

  // The page API is looked up on every call: it may be replaced or missing.
  function invoke(command, args) {
    try {
      var api = window.__SHELL__;
      if (api && typeof api.invoke === "function") return api.invoke(command, args);
    } catch (e) {
      // A call that throws at once counts as no channel.
    }
    return null;
  }

  function isThenable(value) {
    try {
      return !!value && typeof value.then === "function";
    } catch (e) {
      return false;
    }
  }

  // Replies to speak and stop are not used; a refusal must not surface as an
  // unhandled rejection in the page.
  function ignoreReply(reply) {
    if (!isThenable(reply)) return;
    try {
      reply.then(undefined, function () {});
    } catch (e) {
      // Nothing to report.
    }
  }

  function endsWith(text, suffix) {
    return text.length >= suffix.length && text.slice(text.length - suffix.length) === suffix;
  }

  function isTrustedOrigin(origin) {
    if (origin === window.location.origin) return true;
    var host;
    try {
      host = new URL(origin).hostname;
    } catch (e) {
      return false;  // the opaque origin "null" among others
    }
    return host === PLATFORM_DOMAIN || endsWith(host, "." + PLATFORM_DOMAIN) ||
      host === "localhost" || host === "127.0.0.1";
  }

  // The answer is kept for the whole document; while the first probe waits
  // for its reply, later probes see false.
  function probeNativeTts() {
    if (nativeTtsProbed) return SafePromise.resolve(nativeTtsAvailable);
    nativeTtsProbed = true;
    var reply = invoke("tts_available", {});
    if (!isThenable(reply)) {
      nativeTtsAvailable = false;
      return SafePromise.resolve(false);
    }
    return new SafePromise(function (resolve) {
      function unavailable() {
        nativeTtsAvailable = false;
        resolve(false);
      }
      try {
        reply.then(function (value) {
          nativeTtsAvailable = !!value;
          resolve(nativeTtsAvailable);
        }, unavailable);
      } catch (e) {
        unavailable();
      }
    });
  }

  // The first `max` UTF-16 code units, one fewer when the cut would separate
  // the halves of a surrogate pair: a lone surrogate makes the host's JSON
  // reader refuse the whole text.
  function cutUtf16(text, max) {
    if (text.length <= max) return text;
    var end = max;
    var last = text.charCodeAt(end - 1);
    var next = text.charCodeAt(end);
    if (last >= 0xd800 && last <= 0xdbff && next >= 0xdc00 && next <= 0xdfff) end -= 1;
    return text.slice(0, end);
  }

  function speak(d) {
    var text = typeof d.text === "string" ? cutUtf16(d.text, MAX_TEXT).trim() : "";
    if (text === "") return;
    var lang = typeof d.lang === "string" ? d.lang : DEFAULT_LANG;
    var rate = typeof d.rate === "number" && d.rate > 0 && d.rate <= 2 ? d.rate : 1.0;
    probeNativeTts().then(function (available) {
      if (available) ignoreReply(invoke("tts_speak", { text: text, lang: lang, rate: rate }));
    });
  }

  function stop() {
    if (nativeTtsAvailable) ignoreReply(invoke("tts_stop", {}));
  }

  function ping(event) {
    var source = event.source;
    var origin = event.origin;
    probeNativeTts().then(function (available) {
      if (!available) return;
      try {
        (source || window).postMessage({ type: "tovri.tts.pong" }, origin === "null" ? "*" : origin);
      } catch (e) {
        // The sender may be gone; it keeps its own speech then.
      }
    });
  }

  window.addEventListener("message", function (event) {
    try {
      var d = event.data;
      if (!d || typeof d.type !== "string" || d.type.indexOf(TYPE_PREFIX) !== 0) return;
      if (!isTrustedOrigin(event.origin)) return;
      if (d.type === "tovri.tts.speak") speak(d);
      else if (d.type === "tovri.tts.stop") stop();
      else if (d.type === "tovri.tts.ping") ping(event);
    } catch (e) {
      // Malformed messages are dropped.
    }
  });
})();

// Launcher scope guard: a window shows its own panel only. When its top frame
// lands on the launcher's entry page, or on a page that the entry page
// opened, the location goes back to the window's start address. A limiter
// stops the bounce when the start address itself leads back to the launcher.
(function () {
  "use strict";

  // Query keys of sign-in and hand-off routes, which are never redirected.
  var KEEP_PARAMS = ["auth", "next", "redirect", "share", "tovri_sso", "signin", "login", "ticket"];
  var LAUNCHER_ENTRY_PATHS = ["", "/", "/index.html", "/index.htm", "/home"];
  // A browser panel may open any address.
  var EXEMPT_PANEL_PATH = "/app/browser";
  var BOUNCE_KEY = "tovri.scope.bounce";
  var MAX_BOUNCES = 3;
  var BOUNCE_WINDOW_MS = 15000;
  var FALLBACK_KEY = "tqb";
  var MAX_FALLBACK_BOUNCES = 2;

  if (window.__TQ_SCOPE_GUARD__) return;
  window.__TQ_SCOPE_GUARD__ = true;

  function parseUrl(text) {
    try {
      return new URL(text);
    } catch (e) {
      return null;
    }
  }

  function isLauncherEntry(path) {
    return LAUNCHER_ENTRY_PATHS.indexOf(path) !== -1;
  }

  function hasKeepParam(url) {
    for (var i = 0; i < KEEP_PARAMS.length; i++) {
      if (url.searchParams.has(KEEP_PARAMS[i])) return true;
    }
    return false;
  }

  // The address to send the window back to, or "" to leave it alone. Pure:
  // it stores nothing and never navigates.
  function scopeTarget(start, here, referrer) {
    var startUrl = parseUrl(start);
    var hereUrl = parseUrl(here);
    if (!startUrl || !hereUrl) return "";
    if (hereUrl.origin !== startUrl.origin) return "";
    var panel = /^\/app\/[^\/]+/.exec(startUrl.pathname);
    if (!panel) return "";
    var own = panel[0];
    if (own === EXEMPT_PANEL_PATH) return "";
    var path = hereUrl.pathname;
    if (path === own || path.indexOf(own + "/") === 0) return "";
    if (hasKeepParam(hereUrl)) return "";
    if (isLauncherEntry(path)) return startUrl.href;
    if (referrer) {
      var from = parseUrl(referrer);
      if (from && from.origin === startUrl.origin && isLauncherEntry(from.pathname)) return startUrl.href;
    }
    return "";
  }

  window.__tqScopeTarget = scopeTarget;

  function readReferrer() {
    try {
      var referrer = window.document.referrer;
      return referrer ? String(referrer) : "";
    } catch (e) {
      return "";
    }
  }

  // Counts bounces in session storage. Returns false when the limit is
  // reached; throws when storage cannot be read, parsed or written.
  function takeStoredBounce() {
    var storage = window.sessionStorage;
    var now = Date.now();
    var n = 0;
    var stored = storage.getItem(BOUNCE_KEY);
    if (typeof stored === "string" && stored !== "") {
      var record = JSON.parse(stored);
      if (record && typeof record.t === "number" && now - record.t < BOUNCE_WINDOW_MS &&
          typeof record.n === "number") {
        n = record.n | 0;
      }
    }
    if (n >= MAX_BOUNCES) return false;
    storage.setItem(BOUNCE_KEY, JSON.stringify({ n: n + 1, t: now }));
    return true;
  }

  // Without storage the count travels in the address itself.
  function fallbackBounce(here, target) {
    var found = /[?&]tqb=([0-9]*)/.exec(here);
    var seen = found ? Number(found[1]) | 0 : 0;
    if (seen >= MAX_FALLBACK_BOUNCES) return;
    try {
      var url = new URL(target);
      url.searchParams.set(FALLBACK_KEY, String(seen + 1));
      window.location.replace(url.href);
    } catch (e) {
      // Stay where we are.
    }
  }

  function guard() {
    if (window.top !== window) return;
    var start = window.__TQ_PANEL_URL;
    if (typeof start !== "string" || start === "") return;
    var here = String(window.location.href);
    var target = scopeTarget(start, here, readReferrer());
    if (target === "") return;
    var allowed;
    try {
      allowed = takeStoredBounce();
    } catch (e) {
      fallbackBounce(here, target);
      return;
    }
    // A replace, so the launcher page does not stay in the history.
    if (allowed) window.location.replace(target);
  }

  try {
    guard();
  } catch (e) {
    // The window stays where it is.
  }
})();
