/// <reference path="../pb_data/types.d.ts" />

// Checks of the records of every collection with an owner or a maker, on the record as it will be
// stored. The API rules read the request, and a request can carry a field twice (a plain form
// field beside the same field in "@jsonPayload"): the rule may then read one value while the
// other is stored. These hooks see the final values and the stored record before the change,
// and hold them to what the rules say. Administrators are not restricted.
//
// Each handler runs in a runtime of its own, so the checks live in a module that it requires.

onRecordBeforeCreateRequest((e) => {
  require(`${__hooks}/records.js`).checkCreate(e);
}, "settings", "media", "seasons", "episodes", "torrent_hashes");

onRecordBeforeUpdateRequest((e) => {
  require(`${__hooks}/records.js`).checkUpdate(e);
}, "settings", "media", "seasons", "episodes", "torrent_hashes");
