// The app's half of the page bridge, in the app's own script world of every frame. The page's
// scripts cannot reach this world's objects, so the origin it reads is the frame's own: the app
// serves a call only for the frames it trusts.
(function () {
  'use strict';
  var canal = window.webkit.messageHandlers.quelvaris;

  window.addEventListener('quelvaris-llamada', function (evento) {
    var llamada = evento.detail;
    if (!llamada || typeof llamada.id !== 'number') return;
    function responder(error) {
      window.dispatchEvent(new CustomEvent('quelvaris-respuesta', {
        detail: { id: llamada.id, error: error }
      }));
    }
    // The document's origin: inherited by blob:, about:blank and srcdoc frames, "null" in a
    // sandboxed one. The message is sent from this world only, so no page can name another.
    canal.postMessage({ handler: String(llamada.handler), args: llamada.args, origen: self.origin })
      .then(function () {
        responder(null);
      }, function (error) {
        responder(String(error && error.message ? error.message : error));
      });
  });
})();
