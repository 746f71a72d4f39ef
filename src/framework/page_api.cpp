/*
 * Holds the two scripts that carry commands and events between a page and the host, and builds the
 * text that delivers an event. A page call becomes a numbered request event on the document; the
 * channel script passes its body to the host's message handler and sends the reply back under the
 * same number, which settles the waiting promise. Host events go the other way: the delivery text
 * calls a function of the channel script, which raises a DOM event that the page script hands to
 * its registered handlers. Event names and detail formats have to match in both scripts.
 */
#include "framework/page_api.h"

#include <string>

#include <nlohmann/json.hpp>

namespace framework {

namespace {

// Requests go out as "ID:JSON" in the detail of a request event; answers
// come back as "ID:REPLY" in a reply event, where REPLY is the host's
// {"ok":...} envelope. Details are strings, since an object would not cross
// between script worlds.
constexpr char kPageApi[] = R"js((function () {
  'use strict';
  if (window.__SHELL__) return;
  var doc = document;
  var dispatch = EventTarget.prototype.dispatchEvent;
  var addListener = EventTarget.prototype.addEventListener;
  var Custom = CustomEvent;
  var initCustom = CustomEvent.prototype.initCustomEvent;
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var pending = new Map();
  var handlers = new Map();
  var nextCall = 1;
  var nextHandler = 1;
  // One request event serves every call (cheaper than a new one each
  // time); a call made while it is being dispatched gets a fresh one.
  var requestEvent = new Custom('__tovri_shell_request');
  var dispatching = false;

  function send(detail) {
    if (dispatching) {
      dispatch.call(doc, new Custom('__tovri_shell_request', { detail: detail }));
      return;
    }
    dispatching = true;
    try {
      initCustom.call(requestEvent, '__tovri_shell_request', false, false, detail);
      dispatch.call(doc, requestEvent);
    } finally {
      dispatching = false;
    }
  }

  function toBase64(data) {
    var bytes = data instanceof ArrayBuffer
        ? new Uint8Array(data)
        : new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    var text = '';
    for (var i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  addListener.call(doc, '__tovri_shell_reply', function (e) {
    var d = e.detail;
    if (typeof d !== 'string') return;
    var at = d.indexOf(':');
    var id = Number(d.slice(0, at));
    var call = pending.get(id);
    if (!call) return;
    pending.delete(id);
    var reply;
    try { reply = parse(d.slice(at + 1)); } catch (err) { call.reject('invalid reply'); return; }
    if (reply.ok) call.resolve(reply.value); else call.reject(reply.error);
  });

  addListener.call(doc, '__tovri_shell_event', function (e) {
    var d = e.detail;
    if (typeof d !== 'string') return;
    var message = parse(d);
    message.handlers.forEach(function (id) {
      var handler = handlers.get(id);
      if (handler) handler({ event: message.event, id: id, payload: message.payload });
    });
  });

  function invoke(cmd, args) {
    return new Promise(function (resolve, reject) {
      var body;
      if (args instanceof ArrayBuffer || ArrayBuffer.isView(args))
        body = { cmd: String(cmd), bytes: toBase64(args) };
      else
        body = { cmd: String(cmd), args: args === undefined ? {} : args };
      var text;
      try { text = stringify(body); } catch (err) { reject(String(err)); return; }
      var id = nextCall++;
      pending.set(id, { resolve: resolve, reject: reject });
      send(id + ':' + text);
    });
  }

  function unlisten(event, id) {
    handlers.delete(id);
    return invoke('event.unlisten', { event: event, eventId: id });
  }

  function listen(event, handler) {
    var id = nextHandler++;
    handlers.set(id, handler);
    return invoke('event.listen', { event: event, handler: id }).then(function (eventId) {
      return function () { return unlisten(event, eventId); };
    }, function (err) {
      handlers.delete(id);
      throw err;
    });
  }

  window.__SHELL__ = {
    invoke: invoke,
    event: {
      listen: listen,
      unlisten: unlisten,
      emit: function (event, payload) {
        return invoke('event.emit', { event: event, payload: payload });
      },
      emitTo: function (target, event, payload) {
        return invoke('event.emit_to', { target: target, event: event, payload: payload });
      }
    }
  };
})();
)js";

// The request id stays on this side as text; only what follows the first colon goes to the host.
// As an example for wireForm, 12288 bytes make 16384 base64 characters, so such a call is long
// enough to be parsed, and its body counts as 3 parts, one for the object and two for cmd and
// bytes, far under 256. The parts are counted before the comparison with stringify, so a body with
// too many is not written out again. A rejected post is answered with an ok:false envelope, so the
// page's promise still settles.
constexpr char kWorldScript[] = R"js((function () {
  'use strict';
  var handler = window.webkit.messageHandlers.tovri_shell;
  var doc = document;
  var parse = JSON.parse;
  var stringify = JSON.stringify;
  var keys = Object.keys;
  var isArray = Array.isArray;
  // A large request goes to the host as its parsed value, which the host
  // reads without a second parse of the text. Only a text that is exactly
  // what JSON.stringify writes for its value goes that way, so both forms
  // read alike. An escaped lone surrogate (refused by the host's text
  // parser), a key the host would not read back as it is ("__proto__",
  // which the message turns into a prototype, or one holding "\u0000") or a
  // value of many parts, each far cheaper to read as text, keeps the text.
  var kValueFrom = 16384;
  var kMaxParts = 256;
  var escapedSurrogate = /\\u[dD][89a-fA-F]/;

  function fewPlainParts(value) {
    var todo = [value];
    var parts = 1;
    while (todo.length) {
      var v = todo.pop();
      if (v === null || typeof v !== 'object') continue;
      var names = isArray(v) ? null : keys(v);
      var n = names ? names.length : v.length;
      if ((parts += n) > kMaxParts) return false;
      for (var i = 0; i < n; i++) {
        if (!names) {
          todo.push(v[i]);
          continue;
        }
        var name = names[i];
        if (name === '__proto__' || name.indexOf('\0') >= 0) return false;
        todo.push(v[name]);
      }
    }
    return true;
  }

  function wireForm(text) {
    if (text.length < kValueFrom) return text;
    if (text.indexOf('\\u') >= 0 && escapedSurrogate.test(text)) return text;
    try {
      var value = parse(text);
      if (value === null || typeof value !== 'object' || isArray(value)) return text;
      if (!fewPlainParts(value) || stringify(value) !== text) return text;
      return value;
    } catch (err) {
      return text;
    }
  }
  // Answers come from promise callbacks, never while one is dispatched, so
  // one reply event serves them all.
  var replyEvent = new CustomEvent('__tovri_shell_reply');
  function answer(id, reply) {
    replyEvent.initCustomEvent('__tovri_shell_reply', false, false, id + ':' + reply);
    doc.dispatchEvent(replyEvent);
  }
  doc.addEventListener('__tovri_shell_request', function (e) {
    var d = e.detail;
    if (typeof d !== 'string') return;
    var at = d.indexOf(':');
    if (at < 0) return;
    var id = d.slice(0, at);
    handler.postMessage(wireForm(d.slice(at + 1))).then(function (reply) {
      answer(id, reply);
    }, function (err) {
      answer(id, JSON.stringify({ ok: false, error: String(err && err.message || err) }));
    });
  });
  window.__tovriShellDeliver = function (text) {
    doc.dispatchEvent(new CustomEvent('__tovri_shell_event', { detail: text }));
  };
})();
)js";

}  // namespace

// The script copies built-ins such as JSON.stringify and dispatchEvent into locals as it loads, so
// a page that replaces them later doesn't change how calls are sent; this holds only if it runs
// before the page's own scripts. A call enters the pending map before its event goes out, so the
// answer finds it. toBase64 works in pieces of 32768 bytes to bound the argument count of
// fromCharCode: 70000 bytes take three pieces, the last of 4464. listen stores the handler before
// asking the host and removes it again on failure.
std::string_view global_page_api_script() { return kPageApi; }

namespace channel {

// Has to run before page calls and deliveries: a request event without a listener is lost and
// leaves its promise pending, and the delivery text calls a function that this script defines.
std::string_view world_script() { return kWorldScript; }

// The message must be a JSON object with a handlers array, since the page side parses it and walks
// that array. For {"handlers":[2]} the result is window.__tovriShellDeliver("{\"handlers\":[2]}");
// with the inner quotes escaped. Non-ASCII characters are written as escapes, and invalid UTF-8 is
// replaced instead of making dump throw.
std::string event_delivery_script(std::string_view message_json) {
  // The message enters the script only as a JSON string literal.
  return "window.__tovriShellDeliver(" + nlohmann::json(std::string(message_json))
                                          .dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + ");";
}

}  // namespace channel

}  // namespace framework
