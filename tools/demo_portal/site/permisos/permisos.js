// The demo's permission requests; each result is shown next to its button.
(function () {
  const $ = (id) => document.getElementById(id);
  const mostrarEstado = () => { $('estado-notificaciones').textContent = Notification.permission; };
  mostrarEstado();

  $('pedir-notificaciones').onclick = () => Notification.requestPermission().then(mostrarEstado);
  $('notificar').onclick = () => {
    const aviso = new Notification('Junta de vecinos', { body: 'Mañana a las 19:00 en el portal' });
    aviso.onclick = () => { $('estado-notificaciones').textContent = 'notificación abierta'; };
  };

  const medios = (pedido) => navigator.mediaDevices.getUserMedia(pedido).then((flujo) => {
    flujo.getTracks().forEach((pista) => pista.stop());
    $('estado-medios').textContent = 'permitido';
  }, (error) => { $('estado-medios').textContent = error.name; });
  $('camara').onclick = () => medios({ video: true });
  $('microfono').onclick = () => medios({ audio: true });
  $('ambos').onclick = () => medios({ video: true, audio: true });

  $('ubicacion').onclick = () => navigator.geolocation.getCurrentPosition(
    (p) => { $('estado-ubicacion').textContent = p.coords.latitude + ', ' + p.coords.longitude; },
    (e) => { $('estado-ubicacion').textContent = e.code === 1 ? 'denegado' : 'no disponible'; });

  // The same page's requests from another name under the domain: another origin.
  const otro = location.host.replace(/^[^.]+/, 'otro');
  $('marco').src = 'https://' + otro + '/permisos/marco.html';
})();
