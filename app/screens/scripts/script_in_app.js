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

  // SVG links keep their address and target as animated values and may carry the address in
  // xlink:href; they are read as HTML links are.
  var xlink = 'http://www.w3.org/1999/xlink';
  function valor(dato) {
    return dato && typeof dato === 'object' && 'baseVal' in dato ? dato.baseVal : dato;
  }
  function hrefCrudo(enlace) {
    return enlace.getAttribute('href') || enlace.getAttributeNS(xlink, 'href') || '';
  }

  // Capture phase: runs before the site's own click handlers.
  document.addEventListener('click', function (evento) {
    var objetivo = evento.target;
    if (!objetivo || typeof objetivo.closest !== 'function') return;
    var enlace = objetivo.closest('a[href], a[*|href]');
    if (!enlace) return;
    var crudo = hrefCrudo(enlace);
    if (crudo === '' || crudo.charAt(0) === '#') return;
    if (/^(mailto|tel|javascript):/i.test(crudo)) return;
    var href = typeof enlace.href === 'string' ? enlace.href : absoluta(crudo);
    var direccion;
    try {
      direccion = new URL(href);
    } catch (error) {
      direccion = null;
    }
    // A download of the page's own making (a blob: or data: export, a file of its own site) is
    // the engine's to save: in a window of its own it would be lost.
    if (enlace.hasAttribute('download') && direccion &&
        (direccion.protocol === 'blob:' || direccion.protocol === 'data:' ||
         direccion.origin === window.location.origin)) return;
    var host = direccion ? direccion.hostname : '';
    var sale = valor(enlace.target) === '_blank' || host !== window.location.hostname;
    if (!sale) return;
    evento.preventDefault();
    evento.stopPropagation();
    abrir(href);
  }, true);

  function marcoLlamado(nombre) {
    return Array.prototype.some.call(document.querySelectorAll('iframe, frame'), function (marco) {
      return marco.name === nombre;
    });
  }

  // A same-host form aimed at a new window is sent in this page: the app has no tabs, and only
  // the page itself can send the form's body along.
  document.addEventListener('submit', function (evento) {
    var formulario = evento.target;
    if (!(formulario instanceof HTMLFormElement)) return;
    var boton = evento.submitter;
    var destino =
      (boton && boton.getAttribute('formtarget')) || formulario.getAttribute('target') || '';
    if (/^(|_self|_top|_parent)$/i.test(destino)) return;
    if (destino === window.name || marcoLlamado(destino)) return;
    var accion = absoluta((boton && boton.formAction) || formulario.action);
    if (accion === '' || new URL(accion).hostname !== window.location.hostname) return;
    if (boton && boton.hasAttribute('formtarget')) boton.setAttribute('formtarget', '_self');
    else formulario.setAttribute('target', '_self');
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
