/// <reference path="../pb_data/types.d.ts" />

// The counting behind signin_limit.pb.js. The failures of each account and of each address are
// kept in the application's store (shared by every runtime of the server, and lost when it
// stops) as JSON: {"start": time of the first failure in ms, "count": failures since}.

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

// The failures counted under `key` in the window that is still open, or null.
function current(store, key, now, windowMs) {
  try {
    const entry = JSON.parse(store.get(key) || "null");
    if (entry && typeof entry.start === "number" && typeof entry.count === "number" && now < entry.start + windowMs) {
      return entry;
    }
  } catch (_) {
    // an unreadable entry counts nothing
  }
  return null;
}

// Forgets, once a window, the entries whose window has passed.
function prune(store, now, windowMs) {
  const last = Number(store.get(PRUNED_KEY) || 0);
  if (now - last < windowMs) {
    return;
  }
  store.set(PRUNED_KEY, String(now));
  for (const key of Object.keys(store.getAll())) {
    if (key.indexOf(PREFIX) === 0 && current(store, key, now, windowMs) === null) {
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
  const entries = keys.map((key) => current(store, key, now, windowMs));
  let waitMs = 0;
  for (const entry of entries) {
    if (entry && entry.count >= limit) {
      waitMs = Math.max(waitMs, entry.start + windowMs - now);
    }
  }
  if (waitMs > 0) {
    e.httpContext.response().header().set("Retry-After", String(Math.ceil(waitMs / 1000)));
    throw new ApiError(429, "Too many failed sign-ins. Please wait a few minutes and try again.");
  }
  keys.forEach((key, i) => {
    const entry = entries[i] || { start: now, count: 0 };
    entry.count += 1;
    store.set(key, JSON.stringify(entry));
  });
}

function succeeded(e) {
  const { windowMs } = settings();
  const store = $app.store();
  const now = Date.now();
  for (const key of keysOf(e)) {
    const entry = current(store, key, now, windowMs);
    if (!entry) {
      continue;
    }
    entry.count -= 1;
    if (entry.count <= 0) {
      store.remove(key);
    } else {
      store.set(key, JSON.stringify(entry));
    }
  }
}

module.exports = { attempt, succeeded };
