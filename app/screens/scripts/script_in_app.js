// Turns new-tab links, links to other sites, window.open and editor frames into window requests.
(function () {
  'use strict';
  if (window.__quelvarisVentana) return;
  window.__quelvarisVentana = true;

  var dominio = '__PORTAL_DOMAIN__';
  var abrirOriginal = window.open;
  var prototipoFrame = HTMLIFrameElement.prototype;
  var descriptorSrc = Object.getOwnPropertyDescriptor(prototipoFrame, 'src');
  var setAttributeOriginal = prototipoFrame.setAttribute;

  function abrir(url) {
    try {
      window.QuelvarisBridge.callHandler('quelvarisVentana', url);
    } catch (error) {
      console.log('[quelvaris] ventana: ' + error);
    }
  }

  function absoluta(url) {
    try {
      return new URL(url, window.location.href).href;
    } catch (error) {
      return '';
    }
  }

  function iframeFuera(src) {
    var url = absoluta(src);
    if (!url) return false;
    var partes;
    try {
      partes = new URL(url);
    } catch (error) {
      return false;
    }
    if (partes.protocol !== 'http:' && partes.protocol !== 'https:') return false;
    if (partes.hostname === window.location.hostname) return false;
    var host = partes.hostname.toLowerCase();
    var portal = dominio.toLowerCase();
    if (host === portal || host.endsWith('.' + portal)) return true;
    return partes.pathname.indexOf('/auth/token') === 0;
  }

  // Deferred so that the site's script that has just opened its modal finishes first.
  function cerrarModal(frame) {
    setTimeout(function () {
      try {
        if (typeof window.cerrarEditor === 'function') {
          window.cerrarEditor();
          return;
        }
        if (frame && typeof frame.closest === 'function') {
          var dialogo = frame.closest('[role="dialog"]');
          if (dialogo) dialogo.classList.add('hidden');
        }
      } catch (error) {
        console.log('[quelvaris] modal: ' + error);
      }
    }, 0);
  }

  // Capture phase: runs before the site's own click handlers.
  document.addEventListener('click', function (evento) {
    var objetivo = evento.target;
    if (!objetivo || typeof objetivo.closest !== 'function') return;
    var enlace = objetivo.closest('a[href]');
    if (!enlace) return;
    var crudo = enlace.getAttribute('href') || '';
    if (crudo === '' || crudo.charAt(0) === '#') return;
    if (/^(mailto|tel|javascript):/i.test(crudo)) return;
    // A download of the page's own making (a blob: or data: export, a file of its own site) is
    // the engine's to save: in a window of its own it would be lost.
    if (enlace.hasAttribute('download') &&
        (enlace.protocol === 'blob:' || enlace.protocol === 'data:' ||
         enlace.origin === window.location.origin)) return;
    var sale = enlace.target === '_blank' || enlace.hostname !== window.location.hostname;
    if (!sale) return;
    evento.preventDefault();
    evento.stopPropagation();
    abrir(enlace.href);
  }, true);

  window.open = function (url) {
    if (!url) return abrirOriginal.apply(window, arguments);
    abrir(absoluta(url));
    // The site goes on using the window it believes it opened; null would break its handler.
    var nada = function () {};
    return { closed: false, focus: nada, blur: nada, close: nada, postMessage: nada };
  };

  if (descriptorSrc && descriptorSrc.set) {
    Object.defineProperty(prototipoFrame, 'src', {
      configurable: true,
      enumerable: descriptorSrc.enumerable,
      get: descriptorSrc.get,
      set: function (valor) {
        if (iframeFuera(valor)) {
          abrir(absoluta(valor));
          cerrarModal(this);
          return;
        }
        descriptorSrc.set.call(this, valor);
      }
    });
  }

  prototipoFrame.setAttribute = function (nombre, valor) {
    if (String(nombre).toLowerCase() === 'src' && iframeFuera(valor)) {
      abrir(absoluta(valor));
      cerrarModal(this);
      return;
    }
    return setAttributeOriginal.apply(this, arguments);
  };
})();
