/// <reference path="../pb_data/types.d.ts" />

// A limit on password guesses: after ZERLITH_SIGNIN_LIMIT (10) failed sign-ins within
// ZERLITH_SIGNIN_WINDOW_SECONDS (300), for one account or from one address, further sign-ins
// are answered 429 until the oldest of those failures is out of the window.
//
// A sign-in is counted before its password is checked (so that simultaneous guesses are counted
// too) and taken back once it has succeeded.

onRecordBeforeAuthWithPasswordRequest((e) => {
  require(`${__hooks}/signin_limit.js`).attempt(e);
}, "users");

onRecordAfterAuthWithPasswordRequest((e) => {
  require(`${__hooks}/signin_limit.js`).succeeded(e);
}, "users");
