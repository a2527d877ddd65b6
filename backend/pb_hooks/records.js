/// <reference path="../pb_data/types.d.ts" />

// The checks behind records.pb.js. Each returns quietly when the record may be stored and throws
// an API error otherwise.

// Of a shared row, only its maker sets these; nobody changes the others.
const MAKER_ONLY = ["shared_status", "shared_debrid_service_id", "shared_file_name"];
const NEVER_CHANGED = ["info_hash", "original_torrent_file", "first_uploader"];

function refuse(message) {
  throw new BadRequestError(message);
}

// The signed-in user's id, or null for an administrator; refused when nobody is signed in.
function callerOf(info) {
  if (info.admin) {
    return null;
  }
  if (!info.authRecord || info.authRecord.collection().name !== "users") {
    throw new ForbiddenError("Only signed-in users can change this record.");
  }
  return info.authRecord.id;
}

function isMultipart(e) {
  return (e.httpContext.request().header.get("Content-Type") || "").toLowerCase().indexOf("multipart") !== -1;
}

// The field a request key changes: "owner+", "+owner" and "owner-" all change "owner".
function fieldOf(key) {
  return key.replace(/^\+|[+-]$/g, "");
}

// Whether a form names a field more than once: as a repeated form field, as a form field and
// inside "@jsonPayload", or in two payloads. The server then stores one of the values, picked in
// no fixed order, and the rule may have read another. The program's forms carry one payload and
// the files.
function namesAFieldTwice(e) {
  const form = e.httpContext.request().multipartForm;
  if (!form || !form.value) {
    return false;
  }
  const seen = new Set();
  const note = (key) => {
    const field = fieldOf(key);
    if (seen.has(field)) {
      return true;
    }
    seen.add(field);
    return false;
  };
  for (const key of Object.keys(form.value)) {
    if (key === "@jsonPayload") {
      continue;
    }
    if (form.value[key].length > 1 || note(key)) {
      return true;
    }
  }
  for (const payload of form.value["@jsonPayload"] || []) {
    let fields = {};
    try {
      fields = JSON.parse(payload) || {};
    } catch (_) {
      fields = {}; // the server ignores a payload it cannot read
    }
    for (const key of Object.keys(fields)) {
      if (note(key)) {
        return true;
      }
    }
  }
  return false;
}

// Looks up owners for one request: the owner of a series, and of the series of a season, each
// read once however often the checks ask.
function owners() {
  const ofSeries = new Map();
  const ofSeason = new Map();
  const read = (cache, id, find) => {
    if (!id) {
      return "";
    }
    if (!cache.has(id)) {
      let owner = "";
      try {
        owner = find(id);
      } catch (_) {
        owner = ""; // no such record
      }
      cache.set(id, owner);
    }
    return cache.get(id);
  };
  const series = (id) => read(ofSeries, id, (key) => $app.dao().findRecordById("media", key).getString("owner"));
  const season = (id) =>
    read(ofSeason, id, (key) => series($app.dao().findRecordById("seasons", key).getString("series")));
  return { series, season };
}

// Whether the stored `record` is one the caller may change: theirs, or under their series.
function isCallers(collectionName, record, caller, lookup) {
  switch (collectionName) {
    case "settings":
    case "media":
      return record.getString("owner") === caller;
    case "seasons":
    case "episodes":
      return lookup.series(record.getString("series")) === caller;
  }
  return false;
}

// Whether the final `record` lies wholly in the caller's library: its owner, its series and
// the season it may name.
function staysCallers(collectionName, record, caller, lookup) {
  if (!isCallers(collectionName, record, caller, lookup)) {
    return false;
  }
  const season = collectionName === "episodes" ? record.getString("season") : "";
  return season === "" || lookup.season(season) === caller;
}

// The values the request gives the count, under every name that changes it ("usage_count",
// "usage_count+", "+usage_count", "usage_count-").
function countValuesSent(info) {
  const values = [];
  for (const key of Object.keys(info.data || {})) {
    if (fieldOf(key) === "usage_count") {
      values.push(info.data[key]);
    }
  }
  return values;
}

function checkCountValues(values) {
  for (const value of values) {
    if (typeof value !== "number" || !isFinite(value)) {
      refuse("The usage count must be a number.");
    }
  }
}

function checkRowCreate(record, caller, info) {
  if (record.getString("first_uploader") !== caller) {
    refuse("A shared row is made in its maker's own name.");
  }
  if (record.getString("shared_status") !== "processing") {
    refuse('A shared row starts "processing".');
  }
  checkCountValues(countValuesSent(info));
}

function checkRowUpdate(record, stored, caller, info) {
  for (const field of NEVER_CHANGED) {
    if (record.getString(field) !== stored.getString(field)) {
      refuse("The " + field + " of a shared row never changes.");
    }
  }
  if (stored.getString("first_uploader") !== caller) {
    for (const field of MAKER_ONLY) {
      if (record.getString(field) !== stored.getString(field)) {
        refuse("Only the maker of a shared row sets its " + field + ".");
      }
    }
  }
  const sent = countValuesSent(info);
  checkCountValues(sent);
  const before = stored.getFloat("usage_count");
  const after = record.getFloat("usage_count");
  if (after < before || (sent.length > 0 && after <= before)) {
    refuse("The usage count only rises.");
  }
}

function checkCreate(e) {
  const info = $apis.requestInfo(e.httpContext);
  const caller = callerOf(info);
  if (caller === null) {
    return;
  }
  if (isMultipart(e) && namesAFieldTwice(e)) {
    refuse("A form may name each field once.");
  }
  const name = e.collection.name;
  if (name === "torrent_hashes") {
    checkRowCreate(e.record, caller, info);
  } else if (!staysCallers(name, e.record, caller, owners())) {
    refuse("The record must be in your own library.");
  }
}

function checkUpdate(e) {
  const info = $apis.requestInfo(e.httpContext);
  const caller = callerOf(info);
  if (caller === null) {
    return;
  }
  // The program changes records with JSON only; a form could carry fields twice, or files.
  if (isMultipart(e)) {
    refuse("Records are changed with a JSON body.");
  }
  const name = e.collection.name;
  const stored = e.record.originalCopy();
  if (name === "torrent_hashes") {
    checkRowUpdate(e.record, stored, caller, info);
  } else {
    const lookup = owners();
    if (!isCallers(name, stored, caller, lookup) || !staysCallers(name, e.record, caller, lookup)) {
      refuse("The record must stay in your own library.");
    }
  }
}

module.exports = { checkCreate, checkUpdate };
