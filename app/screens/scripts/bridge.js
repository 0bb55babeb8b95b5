// The page-to-app bridge, present in every frame before the other scripts run.
(function () {
  'use strict';
  if (window.QuelvarisBridge) return;
  var canal = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quelvaris;
  if (!canal) return;

  function callHandler(name) {
    var args = Array.prototype.slice.call(arguments, 1);
    // The app answers only a wrong kind of argument with an error; the page sees it as a TypeError.
    return canal.postMessage({ handler: String(name), args: args }).catch(function (error) {
      throw new TypeError(error && error.message ? error.message : String(error));
    });
  }

  // Not writable, so a page cannot swap the bridge out under the other scripts.
  Object.defineProperty(window, 'QuelvarisBridge', {
    value: Object.freeze({ callHandler: callHandler }),
    writable: false,
    configurable: false,
    enumerable: false
  });
})();
