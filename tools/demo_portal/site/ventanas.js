// The demo's window card: every way the portal sends something to the app's secondary window.
(function () {
  var tarjeta = document.getElementById('ventanas');
  if (!tarjeta) return;
  var editor = 'https://docs.' + location.hostname.replace(/^portal\./, '') + (location.port ? ':' + location.port : '');
  var acceso = editor + '/auth/token?token=demo-token&redirect=%2F';
  tarjeta.innerHTML =
    '<h2>Ventanas</h2><ul>' +
    '<li><a id="nueva" href="/ayuda" target="_blank">Ayuda en una pestaña nueva</a></li>' +
    '<li><a id="editor" href="' + acceso + '" target="_blank">Abrir el editor de documentos</a></li>' +
    '<li><a id="externo" href="https://example.org/">Un sitio externo</a></li>' +
    '<li><a id="interno" href="/ayuda">Ayuda en esta misma vista</a></li>' +
    '<li><a id="ancla" href="#ventanas">Ancla en la página</a></li>' +
    '<li><button id="emergente">window.open de la ayuda</button></li>' +
    '<li><button id="modalPropiedad">Documento en un modal (src)</button> ' +
    '<button id="modalAtributo">Documento en un modal (setAttribute)</button></li>' +
    '</ul>' +
    '<div id="modal" class="modal hidden" role="dialog"><div class="modal-caja">' +
    '<button id="cerrarModal">×</button><iframe id="documento" title="Documento"></iframe></div></div>';

  var modal = document.getElementById('modal');
  var marco = document.getElementById('documento');
  window.cerrarEditor = function () { modal.classList.add('hidden'); };
  document.getElementById('cerrarModal').onclick = window.cerrarEditor;
  document.getElementById('emergente').onclick = function () {
    window.open('/ayuda', 'ayuda', 'width=640,height=480').focus();
  };
  document.getElementById('modalPropiedad').onclick = function () {
    modal.classList.remove('hidden');
    marco.src = acceso;
  };
  document.getElementById('modalAtributo').onclick = function () {
    modal.classList.remove('hidden');
    marco.setAttribute('src', acceso);
  };
})();
