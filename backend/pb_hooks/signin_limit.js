/// <reference path="../pb_data/types.d.ts" />

// The counting behind signin_limit.pb.js. The failures of each account and of each address are
// kept in the application's store (shared by every runtime of the server, and lost when it
// stops) as a JSON list of times in milliseconds, the oldest first.

const PREFIX = "signin-failures:";
const PRUNED_KEY = "signin-failures-pruned";

function positiveNumber(name, fallback) {
  const value = Number($os.getenv(name));
  return isFinite(value) && value > 0 ? value : fallback;
}

function settings() {
  return {
    limit: Math.floor(positiveNumber("ZERLITH_SIGNIN_LIMIT", 10)),
    windowMs: positiveNumber("ZERLITH_SIGNIN_WINDOW_SECONDS", 300) * 1000,
  };
}

// The address of the connection itself: a forwarded-for header is the client's to write.
function addressOf(e) {
  const remote = String(e.httpContext.request().remoteAddr || "");
  const colon = remote.lastIndexOf(":");
  const host = colon > 0 ? remote.slice(0, colon) : remote;
  return host.replace(/^\[|\]$/g, "");
}

function keysOf(e) {
  return [
    PREFIX + "identity:" + String(e.identity || "").trim().toLowerCase(),
    PREFIX + "address:" + addressOf(e),
  ];
}

function recent(store, key, now, windowMs) {
  let times = [];
  try {
    times = JSON.parse(store.get(key) || "[]");
  } catch (_) {
    times = [];
  }
  return times.filter((t) => typeof t === "number" && t > now - windowMs);
}

function write(store, key, times) {
  if (times.length === 0) {
    store.remove(key);
  } else {
    store.set(key, JSON.stringify(times));
  }
}

// Forgets, once a window, the lists whose failures have all passed.
function prune(store, now, windowMs) {
  const last = Number(store.get(PRUNED_KEY) || 0);
  if (now - last < windowMs) {
    return;
  }
  store.set(PRUNED_KEY, String(now));
  const all = store.getAll();
  for (const key of Object.keys(all)) {
    if (key.indexOf(PREFIX) === 0 && recent(store, key, now, windowMs).length === 0) {
      store.remove(key);
    }
  }
}

function attempt(e) {
  const { limit, windowMs } = settings();
  const store = $app.store();
  const now = Date.now();
  prune(store, now, windowMs);
  const keys = keysOf(e);
  const lists = keys.map((key) => recent(store, key, now, windowMs));
  let waitMs = 0;
  for (const times of lists) {
    if (times.length >= limit) {
      waitMs = Math.max(waitMs, times[times.length - limit] + windowMs - now);
    }
  }
  if (waitMs > 0) {
    e.httpContext.response().header().set("Retry-After", String(Math.ceil(waitMs / 1000)));
    throw new ApiError(429, "Too many failed sign-ins. Please wait a few minutes and try again.");
  }
  keys.forEach((key, i) => write(store, key, lists[i].concat([now])));
}

function succeeded(e) {
  const { windowMs } = settings();
  const store = $app.store();
  const now = Date.now();
  for (const key of keysOf(e)) {
    const times = recent(store, key, now, windowMs);
    times.pop();
    write(store, key, times);
  }
}

module.exports = { attempt, succeeded };
