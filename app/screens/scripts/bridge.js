// The page-to-app bridge, present in every frame before the other scripts run. It only hands the
// call to the app's own script world in the same frame, which tells the app where it came from.
(function () {
  'use strict';
  if (window.QuelvarisBridge) return;
  // Kept now, before any page script could replace them.
  var Evento = CustomEvent;
  var despachar = EventTarget.prototype.dispatchEvent;
  var escuchar = EventTarget.prototype.addEventListener;
  var clonar = structuredClone;
  var pendientes = new Map();
  var siguiente = 0;

  escuchar.call(window, 'quelvaris-respuesta', function (evento) {
    var respuesta = evento.detail;
    var pendiente = respuesta && pendientes.get(respuesta.id);
    if (!pendiente) return;
    pendientes.delete(respuesta.id);
    // The app answers a wrong kind of argument and a frame it does not serve with an error.
    if (respuesta.error === null) pendiente.resolve(undefined);
    else pendiente.reject(new TypeError(respuesta.error));
  });

  function callHandler(name) {
    var args = Array.prototype.slice.call(arguments, 1);
    return new Promise(function (resolve, reject) {
      // The other world receives a structured copy of the call; what cannot be copied cannot be an
      // argument the app takes.
      try {
        clonar(args);
      } catch (error) {
        reject(new TypeError('the argument must be a string or null'));
        return;
      }
      var id = ++siguiente;
      pendientes.set(id, { resolve: resolve, reject: reject });
      despachar.call(window, new Evento('quelvaris-llamada', {
        detail: { id: id, handler: String(name), args: args }
      }));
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
