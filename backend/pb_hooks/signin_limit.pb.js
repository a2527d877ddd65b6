/// <reference path="../pb_data/types.d.ts" />

// A limit on password guesses: once ZERLITH_SIGNIN_LIMIT (10) sign-ins have failed for one
// account, or from one address, within ZERLITH_SIGNIN_WINDOW_SECONDS (300) of the first of them,
// further sign-ins there are answered 429 until that window has passed; its failures are then
// forgotten.
//
// A sign-in is counted before its password is checked, so that guesses sent side by side meet a
// count that already holds the others, and taken back once it has succeeded. The count is read and
// written without a lock: guesses that arrive within the same microseconds can still read the same
// count, so a burst sent at once may get a few tries past the limit.

onRecordBeforeAuthWithPasswordRequest((e) => {
  require(`${__hooks}/signin_limit.js`).attempt(e);
}, "users");

onRecordAfterAuthWithPasswordRequest((e) => {
  require(`${__hooks}/signin_limit.js`).succeeded(e);
}, "users");
