// Takes over the page's print function and the print shortcut in this frame and in its same-origin
// child frames, and hands each print to the app: the page's address, or the bytes of the PDF that the
// frame shows or holds.
(function () {
  'use strict';

  var TAMANO_TROZO = 8192;
  var PERIODO_REPASO = 1000;

  function enviar(mensaje) {
    try {
      var respuesta = window.QuelvarisBridge.callHandler('quelvarisImprimir', mensaje);
      // The answer carries nothing; a late rejection must not surface as an unhandled one.
      if (respuesta && typeof respuesta.catch === 'function') {
        respuesta.catch(function () {});
      }
    } catch (e) {
      console.log('[quelvaris] imprimir: ' + e);
    }
  }

  function urlDelPdf() {
    try {
      if (document.contentType === 'application/pdf') {
        return document.URL || null;
      }
      if (location.protocol === 'blob:') {
        return document.URL || null;
      }
      var elemento = document.querySelector(
        'embed[type="application/pdf"], iframe[src^="blob:"], frame[src^="blob:"]');
      if (elemento) {
        return elemento.src || elemento.getAttribute('src') || null;
      }
    } catch (e) {
      // Another origin's document: the page is printed instead.
    }
    return null;
  }

  function base64(bytes) {
    // One conversion call over a whole large document overflows the engine's stack.
    var trozos = [];
    for (var i = 0; i < bytes.length; i += TAMANO_TROZO) {
      trozos.push(String.fromCharCode.apply(null, bytes.subarray(i, i + TAMANO_TROZO)));
    }
    return btoa(trozos.join(''));
  }

  function pedirPagina() {
    enviar(JSON.stringify({ tipo: 'pagina', url: document.URL }));
  }

  function imprimir() {
    var url = urlDelPdf();
    if (!url) {
      pedirPagina();
      return;
    }
    // The status is not examined: whatever body arrives is what the frame shows.
    fetch(url)
      .then(function (respuesta) {
        return respuesta.arrayBuffer();
      })
      .then(
        function (contenido) {
          enviar(JSON.stringify({ tipo: 'pdf', datos: base64(new Uint8Array(contenido)) }));
        },
        function (e) {
          console.log('[quelvaris] pdf: ' + e);
          pedirPagina();
        });
  }

  function instalar(ventana) {
    try {
      if (ventana.print && ventana.print.__quelvaris) {
        return;
      }
      ventana.print = imprimir;
      ventana.document.addEventListener('keydown', function (evento) {
        if ((evento.ctrlKey || evento.metaKey) && (evento.key === 'p' || evento.key === 'P')) {
          evento.preventDefault();
          imprimir();
        }
      }, true);
    } catch (e) {
      // A frame of another origin is out of reach; its own copy of the script installs it.
    }
  }

  function repasarMarcos() {
    for (var i = 0; i < window.frames.length; i++) {
      instalar(window.frames[i]);
    }
  }

  // The mark sits on the function: a frame that navigates keeps its window but gets a fresh print.
  imprimir.__quelvaris = true;
  instalar(window);
  repasarMarcos();
  setInterval(repasarMarcos, PERIODO_REPASO);
})();
