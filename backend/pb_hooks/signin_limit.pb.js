/// <reference path="../pb_data/types.d.ts" />

// A limit on password guesses: once ZERLITH_SIGNIN_LIMIT (10) sign-ins have failed for one
// account, or from one address, within ZERLITH_SIGNIN_WINDOW_SECONDS (300) of the first of them,
// further sign-ins there are answered 429 until that window has passed; its failures are then
// forgotten.
//
// A sign-in is counted before its password is checked (so that simultaneous guesses are counted
// too) and taken back once it has succeeded.

onRecordBeforeAuthWithPasswordRequest((e) => {
  require(`${__hooks}/signin_limit.js`).attempt(e);
}, "users");

onRecordAfterAuthWithPasswordRequest((e) => {
  require(`${__hooks}/signin_limit.js`).succeeded(e);
}, "users");
