#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "providers/traducciones.h"

using namespace quelvaris;

namespace {

constexpr std::array<std::string_view, 3> kLanguages = {"es", "en", "it"};

// Every key the table must carry, in byte order.
// clang-format off
constexpr std::array<std::string_view, 1190> kKeys = {
    "abierta", "abiertas", "abrir", "abrir_con", "abrir_inmediatamente", "abrir_inmediatamente_desc",
    "abrir_votacion", "acceso_app_ayuda", "acceso_app_email_o_movil", "accesorios", "accion_irreversible",
    "acciones", "acepto_terminos", "acerca_de", "acompanantes", "acta", "activas", "activo", "activo_badge",
    "actualizacion_ahora_no", "actualizacion_al_dia", "actualizacion_descargando",
    "actualizacion_disponible", "actualizacion_error", "actualizacion_instalar", "actualizacion_novedades",
    "actualizacion_nueva_version", "actualizacion_obligatoria", "actualizacion_omitir",
    "actualizacion_reintentar", "actualizado_a_las", "actualizar", "administrador_label", "aforo",
    "aforo_casi_completo", "aforo_completo", "aforo_diario", "ajustes", "alquiladas", "alta",
    "alta_disponible", "anadir", "anadir_cuenta", "anadir_factura_pendiente", "anadir_fotos",
    "anadir_fotos_comunidad", "anadir_franja", "anadir_franja_horaria", "anadir_gasto_extra",
    "anadir_imagen", "anadir_jornada_pasada", "anadir_opcion", "anadir_telefono", "anadir_telefono_interes",
    "anadir_trabajador", "anadir_vocal", "analisis_ia", "analisis_morosidad", "anio_construccion",
    "anio_singular", "anios_plural", "ano", "ano_label", "anterior", "antiguedad_label", "anual",
    "anual_30_enero", "anual_31_enero", "anual_febrero_badge", "anual_label", "anuncio_sin_leer",
    "anuncios_sin_leer", "apellidos", "apellidos_label", "aplica_arrendamientos", "aplica_empleados",
    "aplica_ingresos", "aplicacion", "aprobar", "apuntes_manuales_desc", "archivadas", "asesor_lph",
    "asignacion_guardada", "asignado_a", "asignar", "asignar_proveedor", "asignar_responsables",
    "asistencia_bloqueada_acta", "asistencia_guardada", "asistencia_telematica", "asistente_ia",
    "asistentes_adicionales", "asistentes_adicionales_hint", "asunto", "asunto_mensaje_obligatorios",
    "asunto_obligatorio", "ausentes", "automatico_ano_anterior", "avatar_guardado", "ayuda", "baja",
    "balance_total", "banco", "bancos", "bancos_disponibles", "barba_bigote", "bienvenida_empezar",
    "bienvenida_punto_1", "bienvenida_punto_2", "bienvenida_punto_3", "bienvenida_subtitulo",
    "bienvenida_titulo", "bienvenido", "boca", "borrador", "buscar", "buscar_actualizaciones",
    "buscar_asignado", "buscar_btn", "buscar_categoria", "buscar_direccion", "buscar_hint",
    "buscar_incidencias", "buscar_mensaje", "buscar_movimientos", "buscar_nombre", "buscar_nombre_email_nif",
    "buscar_propiedad_o_nombre", "buscar_propietario", "buscar_proveedor_hint", "buscar_proveedores_zona",
    "buscar_proveedores_zona_desc", "buscar_titulo_desc", "buscar_tooltip", "buscar_usuario",
    "buscar_vecino", "buzon_administrador", "buzon_al_dia", "cabello", "caducado_el", "caja_efectivo",
    "calcular", "calcular_cuotas", "calendario", "calendario_reuniones", "camara", "cambiar",
    "cambiar_password", "cambiar_tipo", "campo_obligatorio", "campo_requerido", "cancelada", "cancelar",
    "cancelar_reserva", "cancelar_reserva_confirm", "cargando_comunidades", "cargo_administrador",
    "cargo_alquilado", "cargo_presidente", "cargo_secretario", "cargo_trabajador", "cargo_vecino",
    "cargo_vicepresidente", "cargo_vocal", "cargos_comunidad", "carpeta_vacia", "casos_criticos",
    "casos_criticos_header", "cat_administracion", "cat_agua", "cat_alcantarillado", "cat_ascensor",
    "cat_contador", "cat_contadores", "cat_contraincendios", "cat_electricidad", "cat_grupo_presion",
    "cat_ibi", "cat_limpieza", "cat_mantenimiento", "cat_plagas", "cat_puerta_garaje",
    "cat_puertas_automaticas", "cat_seguro", "catastro_url_text", "categoria", "categoria_gasto",
    "categoria_proveedor", "categoria_proveedor_ninguna", "categorias_gastos", "cejas", "celebrada",
    "centro_ayuda", "cerrada", "cerradas", "cerrar", "cerrar_mensaje", "cerrar_sesion", "cerrar_votacion",
    "cif", "cif_invalido", "cif_requerido", "ciudad", "claro", "claves_por_email", "claves_por_sms",
    "cod_postal", "codigo", "codigo_postal", "codigo_qr", "coef_col", "coef_label", "coef_participacion",
    "coeficiente_label", "coeficiente_pct", "color_barba", "color_cabello", "color_ropa", "com_general",
    "com_mantenimiento", "com_reunion", "com_urgente", "comercial_alta_comunidad",
    "comercial_alta_comunidad_ayuda", "comercial_codigo", "comercial_comision", "comercial_comunidades",
    "comercial_dar_alta", "comercial_datos_gestor", "comercial_datos_gestor_ayuda",
    "comercial_mis_comunidades", "comercial_nueva_comunidad", "comercial_pagado", "comercial_panel",
    "comercial_pendiente", "comercial_sin_comunidades", "como_llegar", "comparativa_mensual", "completada",
    "comunicado", "comunicado_badge", "comunicados", "comunicados_recientes", "comunidad",
    "comunidad_creada_exito", "comunidad_plural", "comunidad_simple", "comunidad_singular", "comunidades",
    "comunidades_subtitle", "comunidades_title", "concepto", "concepto_importe_requeridos", "conciliado",
    "conciliados", "conectado", "conectando_google", "conexion_bancaria", "confirmacion", "confirmada",
    "confirmar", "confirmar_cerrar_mensaje_texto", "confirmar_cerrar_mensaje_titulo", "confirmar_eliminar",
    "confirmar_eliminar_division", "confirmar_eliminar_imagen", "confirmar_eliminar_item",
    "confirmar_eliminar_usuario", "confirmar_password", "confirmar_password_label",
    "confirmar_reabrir_mensaje_texto", "confirmar_reabrir_mensaje_titulo", "confirmar_resolver",
    "confirmar_resolver_msg", "contacta", "contacto", "contactos_utiles", "continuar", "continuar_google",
    "control_asistencia", "control_inventario", "conversacion_sin_leer", "conversaciones",
    "conversaciones_sin_leer", "convocatoria_editor_aviso", "convocatoria_junta",
    "coordenadas_no_disponibles", "copiar", "correo_electronico", "creacion", "creado_el", "creado_por",
    "crear", "crear_comunidad", "crear_cuenta", "crear_cuenta_btn", "crear_cuenta_profesional",
    "crear_division_btn", "crear_incidencia", "crear_nuevo_proveedor", "crear_pase", "crear_primera",
    "crear_propiedad", "crear_propietario_title", "crear_reunion", "critico", "cuenta", "cuenta_bancaria",
    "cuenta_bancaria_label", "cuenta_principal", "cuentas_asociadas_comunidad", "cuentas_bancarias",
    "cuentas_header", "cuentas_label", "cuentas_vinculadas", "cuota_anual_label", "cuota_eliminada",
    "cuota_extraordinaria_label", "cuota_guardada", "cuota_ordinaria_label", "cuota_periodica_label",
    "cuotas_actuales", "cuotas_actuales_title", "cuotas_comunidad", "datos_acceso", "datos_actualizados",
    "datos_contacto", "datos_generales", "datos_generales_comunidad", "datos_personales", "datos_proveedor",
    "debes_aceptar_terminos", "declaracion_anual_terceros", "descargando_excel", "descargando_pdf",
    "descartar", "desconectado", "descripcion", "descripcion_field", "descripcion_opcional",
    "desliza_marcar_leido", "destinatario", "deuda_total", "deuda_total_pendiente", "dia_anterior",
    "dia_label", "dia_siguiente", "direccion", "distribucion_por_ano", "division_actualizada",
    "division_creada", "division_destino", "division_eliminada", "divisiones_label", "dni_nie_label",
    "documentacion_oficial", "documento", "documento_nif_label", "documentos", "documentos_label", "domingo",
    "dos_factores_caduca", "dos_factores_confiar", "dos_factores_confiar_desc", "dos_factores_desc",
    "dos_factores_error", "dos_factores_reenviado", "dos_factores_reenviar", "dos_factores_reenviar_espera",
    "dos_factores_titulo", "dos_factores_val_codigo", "dos_factores_verificar", "drive_comunidad",
    "edificio", "editar", "editar_comunicado_title", "editar_cuenta", "editar_division_title",
    "editar_factura", "editar_incidencia", "editar_mensaje", "editar_mis_datos", "editar_perfil",
    "editar_proveedor_title", "editar_reunion", "editar_trabajador", "editar_usuario_title",
    "editar_vivienda", "ej_cuenta_principal", "ejercicio_fiscal", "el_administrador", "el_vecino",
    "eliminar", "eliminar_comunicado_title", "eliminar_cuota_title", "eliminar_division_title",
    "eliminar_factura_title", "eliminar_imagen_title", "eliminar_incidencia", "eliminar_pase",
    "eliminar_pase_confirm", "eliminar_propietario_title", "eliminar_proveedor_title", "eliminar_reserva",
    "eliminar_reserva_confirm", "eliminar_reunion", "eliminar_reunion_confirm", "eliminar_telefono_title",
    "eliminar_votacion", "eliminar_votacion_confirm", "email", "email_contacto", "email_credenciales_hint",
    "email_invalido", "email_o_telefono", "email_o_telefono_requerido", "email_opcional", "en_curso",
    "en_proceso", "en_que_necesitas_ayuda", "entendido", "enviada", "enviando", "enviar",
    "enviar_comunicado", "enviar_email", "enviar_mensaje", "enviar_notificar", "enviar_validacion", "error",
    "error_abrir_drive", "error_acceder_imagen", "error_acceso_denegado", "error_acceso_denegado_desc",
    "error_algo_salio_mal", "error_algo_salio_mal_desc", "error_asignar", "error_buscar_direccion",
    "error_cancelar_reserva", "error_cargar_asignables", "error_cargar_datos", "error_cargar_detalles",
    "error_cargar_direccion", "error_cargar_imagenes", "error_cargar_incidencias",
    "error_cargar_instalaciones", "error_cargar_pases", "error_cargar_propietarios", "error_cargar_reservas",
    "error_conectar_asistente", "error_conexion", "error_crear_comunidad", "error_crear_incidencia",
    "error_del_servidor", "error_del_servidor_desc", "error_descargar_excel", "error_descargar_pdf",
    "error_eliminar", "error_eliminar_consulta", "error_eliminar_imagen", "error_eliminar_pase",
    "error_eliminar_reserva", "error_eliminar_reunion", "error_fichar_entrada", "error_fichar_salida",
    "error_guardar", "error_recalcular_aforo", "error_registro", "error_sin_conexion",
    "error_sin_conexion_desc", "error_subir_imagen", "escanea_qr_inventario", "escanear_otro",
    "escribe_buscar_documentacion", "escribe_consulta", "escribe_direccion", "escribe_tu_mensaje",
    "escribe_tu_respuesta", "espana", "esta_escribiendo", "estadisticas_comunidad", "estado",
    "estado_elemento", "evolucion_balance", "excel_descargado", "expirado", "exportar_excel", "exportar_pdf",
    "extraordinaria", "extraordinarios_label", "extraordinarios_periodo", "factura_eliminar_confirm",
    "factura_fecha", "factura_form_base", "factura_form_concepto", "factura_form_irpf", "factura_form_iva",
    "factura_form_numero", "factura_generar", "factura_nueva", "factura_sin_facturas",
    "facturas_admin_titulo", "facturas_label", "facturas_pendientes", "facturas_pendientes_pago",
    "facturas_proveedor_desc", "facturas_proveedor_titulo", "favoritos", "fecha", "fecha_antiguos",
    "fecha_desde", "fecha_fin", "fecha_fin_opcional", "fecha_hasta", "fecha_inicio", "fecha_limite",
    "fecha_limite_opcional", "fecha_recientes", "fecha_vencimiento_opcional", "ficha_jornada_tooltip",
    "fichar_entrada", "fichar_salida", "filter_all_categories", "filtrar_anio", "finanzas", "fondo",
    "fondo_garantia_label", "fondo_garantia_pct", "formato_archivo", "fotos_edificio", "fuera_de_horario",
    "fuera_de_horario_aviso", "fuera_de_horario_chat", "galeria", "gasto_badge", "gastos",
    "gastos_comprometidos", "gastos_comunes_label", "gastos_comunes_periodo", "gastos_por_categoria",
    "general", "generando_pdf", "generar_modelo", "generar_pdf", "gestion_app", "google_email_exists_error",
    "google_signin_desc", "google_signin_title", "gracias_por_votar", "guardando", "guardar",
    "guardar_asistencia", "guardar_avatar", "guardar_cambios", "hacienda", "hasta", "hay_plazas",
    "hint_apellidos", "hint_confirm_password", "hint_desc_incidencia", "hint_describe_incidencia",
    "hint_ejemplo_averia", "hint_email_o_telefono", "hint_identificador", "hint_letra", "hint_nombre",
    "hint_nombre_invitado", "hint_portal", "hint_titulo_incidencia", "historial", "historial_transacciones",
    "historico", "historico_badge", "historico_cuotas", "hora_entrada", "hora_salida",
    "hora_salida_posterior", "horario_atencion", "horario_label", "horarios_actuales", "hoy", "ia_prompt",
    "iban_copiado", "iban_es_requerido", "identificador_label", "identificador_requerido", "idioma",
    "imagen", "imagenes", "imagenes_opcional", "importando", "importar_csv", "importar_csv_title",
    "importar_propiedades", "importe", "importe_anual_gastos", "importe_declarable", "importe_total",
    "imprimir_error", "imprimir_navegador", "incidencia_badge", "incidencia_creada", "incidencias",
    "incidencias_abiertas", "incidencias_por_estado", "incidencias_title", "incidencias_todas_comunidades",
    "indica_primera_convocatoria", "info_comunidad", "info_contacto", "informacion_label", "informe_anual",
    "ingresa_credenciales", "ingreso_badge", "ingresos", "ingresos_vs_gastos", "iniciando", "iniciar_sesion",
    "inicio", "instalacion", "instalaciones", "integracion_bancaria", "intenta_otro_termino", "invitado",
    "invitados", "jornada_completada_hoy", "jornada_enviada", "jornada_min", "jornada_pendiente_validacion",
    "jornadas_pendientes", "jornadas_pendientes_desc", "jueves", "junta_gobierno", "junta_guardada",
    "leer_mas", "leido", "letra_label", "limpiar", "lista", "listado_completo", "listado_morosos", "llamar",
    "login", "login_side_desc", "logout", "lph_descripcion", "lugar", "lugar_hint", "lunes", "mantenimiento",
    "marcar_resuelta", "marcar_todo_leido", "martes", "media", "mensaje_admin_hint", "mensaje_cerrado",
    "mensaje_editado", "mensaje_editado_ok", "mensaje_no_editable", "mensaje_privado_hint",
    "mensaje_reabierto", "mensaje_vecinos", "mensajes_activos", "mensajes_cerrados",
    "mensajes_privados_title", "mensual", "menu", "mes", "mes_singular", "meses_plural", "mi_avatar",
    "mi_cuota", "mi_jornada", "miercoles", "min_8_chars", "minimo_dos_opciones", "mis_comunidades",
    "mis_reservas", "modelo_111_desc", "modelo_111_nombre", "modelo_115_desc", "modelo_115_nombre",
    "modelo_180_desc", "modelo_180_nombre", "modelo_184_desc", "modelo_184_nombre", "modelo_190_desc",
    "modelo_190_nombre", "modelo_303_desc", "modelo_303_nombre", "modelo_347", "modelo_347_desc",
    "modelo_347_info", "modelo_347_info2", "modelo_347_nombre", "modelo_390_desc", "modelo_390_nombre",
    "modelos_hacienda_desc", "morosidad", "morosidad_comunidad", "moroso", "morosos",
    "mostrar_movimientos_bancarios", "mostrar_movimientos_bancarios_desc", "mostrar_qr",
    "mostrar_tramites_tab", "mostrar_tramites_tab_desc", "mostrar_tramites_vecinos",
    "mostrar_tramites_vecinos_desc", "motivo_opcional", "mover_a_division", "mover_a_otra_division",
    "movimientos", "movimientos_aparecen_aqui", "necesitas_otra_entrada", "nifs_declarados",
    "ningun_vecino_encontrado", "ninguna", "ninguno", "no_comunicados", "no_comunicados_pendientes",
    "no_cuentas_vinculadas", "no_cuotas", "no_datos_incidencias_estado", "no_documentos_comunidad",
    "no_especificado", "no_fichado_hoy", "no_hay_comunidades", "no_hay_cuentas", "no_hay_documentos",
    "no_hay_facturas_pendientes", "no_hay_incidencias_filtro", "no_hay_movimientos",
    "no_hay_operaciones_347", "no_hay_reuniones", "no_hay_telefonos_interes", "no_instalaciones",
    "no_instalaciones_comunidad", "no_instalaciones_desc", "no_jornadas_pendientes", "no_mapa_disponible",
    "no_movimientos", "no_propiedades_comunidad", "no_pudo_abrir_navegador", "no_se_encontraron_articulos",
    "no_tienes_cuenta", "no_tramites", "no_tramites_ofrecidos", "no_votaciones_activas", "no_votar_moroso",
    "nombre", "nombre_contacto", "nombre_cuenta", "nombre_es_requerido", "nombre_gasto",
    "nombre_invitado_opcional", "nombre_o_apellido_hint", "nombre_req", "nombre_requerido",
    "nombre_telefono_obligatorios", "nombre_telefono_requeridos", "nota_seguridad_social", "notas",
    "notas_label", "notas_opcional", "notas_opcionales", "notificacion_ahora_no", "notificacion_entendido",
    "notificacion_enviar", "notificacion_opcional", "notificacion_responde_todas",
    "notificacion_tu_respuesta", "notificaciones", "notificaciones_pendientes", "nueva", "nueva_comunidad",
    "nueva_comunidad_btn", "nueva_conversacion", "nueva_division", "nueva_division_subtitle",
    "nueva_entrada", "nueva_factura_pendiente", "nueva_incidencia", "nueva_password", "nueva_propiedad",
    "nueva_reunion", "nueva_votacion", "nuevo_mensaje", "nuevo_mensaje_privado", "nuevo_mensaje_vecino",
    "nuevo_pase_invitado", "nuevo_proveedor", "num_colegiado_label", "numero_poliza", "o_continua_con",
    "obligaciones_fiscales", "obras_elementos_comunes", "ojos", "olvidado", "opcion", "opcional", "opciones",
    "operaciones_declarar", "orden_del_dia", "orden_dia_hint", "ordenar", "ordinaria", "oscuro", "pagada",
    "pagos_pendientes_importe", "pagos_pendientes_texto", "pagos_pendientes_titulo", "pais", "panel_admin",
    "parametros_label", "pase_eliminado", "pases", "pases_de_invitado", "pases_invitados", "password",
    "password_actual", "password_cambiado", "password_min_length", "passwords_no_coinciden",
    "pdf_descargado", "pendiente", "pendiente_de_votar", "pendiente_votar_desc", "pendientes", "perfil",
    "periodico_label", "periodo_anual", "periodo_mensual", "periodo_pago", "periodo_semestral",
    "periodo_trimestral", "permisos_vecinos", "personal_proveedores", "personas", "personas_dentro",
    "planta", "plazas", "plazas_libres", "plazo_30_enero", "plazo_31_enero", "plazo_febrero",
    "plazo_trimestral", "por_mes", "por_periodo", "presente", "presentes", "previstos_sin_escanear",
    "primera_convocatoria", "prioridad", "privacidad", "propiedad", "propiedad_col", "propiedad_creada",
    "propiedad_movida", "propiedad_opcional", "propiedades", "propiedades_label", "propietario",
    "propietario_actualizado", "propietario_creado", "propietario_eliminado", "propietarios",
    "propietarios_comunidad", "propietarios_morosos", "propietarios_pagos_pendientes", "proveedor",
    "proveedor_actualizado", "proveedor_opcional", "proveedor_principal_categoria", "proveedores",
    "provincia", "proximas_reuniones", "puede_registrar_jornada", "puede_registrar_jornada_desc",
    "pw_strength_0", "pw_strength_1", "pw_strength_2", "pw_strength_3", "pw_strength_4", "pw_strength_5",
    "qr_muestra_trabajador", "que_es_la_lph", "reabrir", "reabrir_mensaje", "recalcular", "rechazada",
    "rechazar", "rechazar_tramite", "recordar_password", "recordarme", "recuperar_password_desc",
    "recuperar_password_enviado", "recuperar_password_enviar", "recuperar_password_titulo", "reenviar",
    "reenviar_clave", "reenviar_clave_confirm", "reenviar_claves_acceso", "ref_catastral",
    "ref_catastral_label", "register_side_desc", "registra_para_ver_obligaciones",
    "registrar_jornada_pasada", "registro_desc", "registro_jornadas", "registro_jornadas_desc", "reintentar",
    "reportado_por", "representado", "representado_por", "representados", "representante",
    "reserva_cancelada", "reserva_eliminada", "reserva_instalaciones", "reservado_por", "reservar",
    "resolver", "resolver_tramite", "respuesta_copiada", "respuesta_opcional", "restante", "resuelta",
    "resueltas", "resultados", "resumen", "resumen_label", "reunion", "reunion_badge", "reunion_count",
    "reunion_eliminada", "reunion_opcional", "reuniones_label", "rol", "rol_electricista", "rol_fontanero",
    "rol_jardinero", "rol_label", "rol_limpiadora", "rol_mantenedor", "rol_otros", "rol_portero",
    "rol_vigilante", "roles_en_comunidad", "ropa", "sabado", "saldo_real", "saldo_total", "salir",
    "saludo_manana", "saludo_noche", "saludo_tarde", "secretario_label", "segunda_convocatoria",
    "selecciona_banco_proceso", "selecciona_categorias_hint", "selecciona_comunidad",
    "selecciona_direccion_autocompletado", "selecciona_direccion_valida", "selecciona_propiedad",
    "selecciona_rango_fechas", "selecciona_un_rol", "selecciona_vecino", "seleccionadas_label",
    "seleccionar", "seleccionar_banco", "seleccionar_galeria", "seleccionar_propiedad", "semana",
    "semestral", "si_cancelar", "si_eliminar", "siempre_aplica", "siguiente", "sin_accesos_dia", "sin_banco",
    "sin_ciudad", "sin_comunidad_label", "sin_comunidades", "sin_conectar", "sin_conversaciones",
    "sin_facturas_periodo", "sin_horarios_dia", "sin_imagenes", "sin_incidencias",
    "sin_incidencias_abiertas", "sin_instalaciones", "sin_jornadas", "sin_jornadas_periodo", "sin_junta",
    "sin_limite_aforo", "sin_mensajes_bandeja", "sin_mensajes_privados", "sin_miembros", "sin_morosos",
    "sin_nombre", "sin_notificaciones", "sin_pases_invitados", "sin_pases_invitados_desc",
    "sin_personal_proveedores", "sin_propietario", "sin_propietarios", "sin_propietarios_desc",
    "sin_reservas", "sin_reservas_desc", "sin_resultados", "sin_resultados_busqueda", "sin_reunion",
    "sin_reuniones_dia", "sin_turno_especifico", "sin_votaciones", "sinc_automatica_banco",
    "sincroniza_cuentas", "sincronizando", "sincronizar", "sincronizar_ahora", "sistema",
    "sms_credenciales_hint", "solicitar", "solicitar_contacto", "solicitar_contacto_desc",
    "solicitar_contacto_enviado", "solicitar_contacto_error", "solicitar_contacto_llamar",
    "solicitar_contacto_placeholder", "solicitar_contacto_sin_email", "solicitar_tramite",
    "solo_informativo", "subiendo_imagen", "suma_cuentas", "superficie_parcela",
    "supplier_category_cleaning", "supplier_category_construction", "supplier_category_electricity",
    "supplier_category_elevator", "supplier_category_gardening", "supplier_category_gas",
    "supplier_category_insurance", "supplier_category_lawyer", "supplier_category_other",
    "supplier_category_painting", "supplier_category_plumbing", "supplier_category_security",
    "supplier_category_water", "tab_comunidad", "tablon_anuncios", "tarjetas", "tel_contacto", "telefono",
    "telefono_label", "telefono_opcional", "telefonos_interes", "tema", "terminos", "tipo", "tipo_complejo",
    "tipo_comunidad", "tipo_cuenta", "tipo_garaje", "tipo_informativa", "tipo_label", "tipo_local",
    "tipo_mancomunidad", "tipo_normal", "tipo_otra", "tipo_otro", "tipo_ph_tumbada", "tipo_simple",
    "tipo_sin_inward", "tipo_trastero", "tipo_vivienda", "titulo", "titulo_comunicado",
    "titulo_mensaje_obligatorios", "titulo_obligatorio", "todas", "todas_comunidades", "todas_incidencias",
    "todas_operaciones", "todas_viviendas", "todo_en_orden", "todo_leido", "todos", "todos_anios",
    "todos_corriente_pago", "todos_derechos", "todos_los_anos", "todos_los_proveedores", "todos_presentes",
    "tomar_foto", "tono_piel", "total", "total_general", "total_incidencias", "total_label",
    "total_operaciones", "total_pendiente", "trabajador_anadido", "trabajando_desde",
    "tramite_alta_inquilino", "tramite_asesoramiento", "tramite_certificado_deuda", "tramite_pendiente",
    "tramite_rechazado", "tramite_resuelto", "tramites", "tramites_permitidos", "transcurrido", "trimestral",
    "trimestral_badge", "trimestre_label", "tu", "turisticas", "turno_horario", "turno_horario_opcional",
    "ubicacion", "ubicacion_edificio", "ultimas_jornadas", "ultimos_6_meses", "ultimos_accesos",
    "ultimos_movimientos", "urgente", "usado", "usuario", "utilizada", "val_apellidos_vacio",
    "val_confirm_password", "val_correo_invalido", "val_correo_vacio", "val_dni_invalido", "val_dni_vacio",
    "val_email_telefono_invalido", "val_email_telefono_vacio", "val_nombre_vacio", "val_password_intro",
    "val_password_vacio", "val_passwords_no_coinciden", "validada", "validar_pase", "validar_pase_qr",
    "ve_a_comunidades", "vecino_label", "ver_analisis_completo", "ver_control_asistencia", "ver_detalle",
    "ver_detalles", "ver_deuda_propietario", "ver_documento_convocatoria", "ver_en_mapa", "ver_google_maps",
    "ver_instalaciones", "ver_movimientos", "verificando", "version", "viernes", "vigente_hasta",
    "vincula_cuenta", "vincular", "vincular_cuenta_bancaria", "vista3d_no_disponible", "vista_3d",
    "vocales_label", "volver", "volver_inicio", "votacion", "votacion_abierta_ok", "votacion_cerrada_ok",
    "votacion_creada", "votacion_eliminada", "votaciones", "votaciones_abiertas", "votaciones_cerradas",
    "votaciones_pendientes_aviso", "votado_parcial", "votado_parcial_desc", "votar", "voto_registrado",
    "ya_emitido_voto", "ya_tienes_cuenta", "ya_votaste", "ya_votaste_todas", "zona", "zona_local",
    "zona_nacional", "zona_sin_resultados",
};
// clang-format on

const std::set<std::string_view> kMultiline = {
    "casos_criticos",
    "register_side_desc",
    "google_signin_desc",
    "login_side_desc",
    "error_sin_conexion_desc",
    "error_del_servidor_desc",
    "error_algo_salio_mal_desc",
};

struct GivenText {
    std::string_view key, es, en, it;
};

// Texts that are fixed word for word: the desktop screens' keys and a few portal keys.
constexpr GivenText kGiven[] = {
    {"actualizacion_ahora_no", "Ahora no", "Not now", "Non ora"},
    {"actualizacion_al_dia", "Ya tienes la última versión", "You're on the latest version",
     "Hai già l'ultima versione"},
    {"actualizacion_descargando", "Descargando…", "Downloading…", "Download in corso…"},
    {"actualizacion_disponible", "Actualización disponible", "Update available",
     "Aggiornamento disponibile"},
    {"actualizacion_error", "No se ha podido descargar la actualización",
     "The update could not be downloaded", "Non è stato possibile scaricare l'aggiornamento"},
    {"actualizacion_instalar", "Descargar e instalar", "Download and install",
     "Scarica e installa"},
    {"actualizacion_novedades", "Novedades", "What's new", "Novità"},
    {"actualizacion_nueva_version", "Ya está disponible la versión {version} de Quelvaris.",
     "Quelvaris version {version} is now available.",
     "È disponibile la versione {version} di Quelvaris."},
    {"actualizacion_obligatoria",
     "Esta actualización es necesaria para seguir usando la aplicación.",
     "This update is required to keep using the app.",
     "Questo aggiornamento è necessario per continuare a usare l'app."},
    {"actualizacion_omitir", "Omitir esta versión", "Skip this version", "Salta questa versione"},
    {"actualizacion_reintentar", "Reintentar", "Retry", "Riprova"},
    {"bienvenida_empezar", "Empezar", "Get started", "Iniziamo"},
    {"bienvenida_punto_1", "Todas tus comunidades y propietarios a mano",
     "All your communities and owners at hand",
     "Tutti i tuoi condomini e proprietari a portata di mano"},
    {"bienvenida_punto_2", "Cuotas, gastos y documentos en un solo sitio",
     "Fees, expenses and documents in one place", "Quote, spese e documenti in un unico posto"},
    {"bienvenida_punto_3", "Siempre al día: la app se actualiza sola",
     "Always current: the app updates itself", "Sempre aggiornato: l'app si aggiorna da sola"},
    {"bienvenida_subtitulo", "Tu gestión de comunidades, ahora también en el escritorio.",
     "Your community management, now on the desktop too.",
     "La gestione dei tuoi condomini, ora anche sul desktop."},
    {"bienvenida_titulo", "Te damos la bienvenida a Quelvaris", "Welcome to Quelvaris",
     "Ti diamo il benvenuto in Quelvaris"},
    {"buscar_actualizaciones", "Buscar actualizaciones", "Check for updates",
     "Cerca aggiornamenti"},
    {"comunidades", "Comunidades", "Communities", "Comunità"},
    {"email", "Email", "Email", "Email"},
    {"error_conexion", "Error de conexión, inténtalo de nuevo.",
     "Connection error, please try again.", "Errore di connessione, riprova."},
    {"idioma", "Idioma", "Language", "Lingua"},
    {"imprimir_error", "No se ha podido imprimir", "Could not print", "Impossibile stampare"},
    {"imprimir_navegador", "Abriendo la página en el navegador para imprimirla…",
     "Opening the page in your browser to print it…",
     "Apertura della pagina nel browser per stamparla…"},
    {"inicio", "Inicio", "Home", "Home"},
    {"notificaciones_pendientes", "{n} avisos pendientes", "{n} pending alerts",
     "{n} avvisi in sospeso"},
    {"solicitar_contacto_llamar", "Puedes llamarle al %telefono%.",
     "You can call them at %telefono%.", "Puoi chiamarlo al %telefono%."},
};

std::string_view text(std::string_view idioma, std::string_view key) {
    const Translations* map = traducciones().find(idioma);
    if (map == nullptr)
        return {};
    auto it = map->find(key);
    return it == map->end() ? std::string_view{} : it->second;
}

// The placeholders of a text ("{n}", "%telefono%"), sorted, repeats kept.
std::vector<std::string> placeholders(std::string_view s) {
    static const std::regex pattern(R"(\{[a-z]+\}|%[a-z]+%)");
    std::vector<std::string> found;
    for (std::cregex_iterator m(s.data(), s.data() + s.size(), pattern), end; m != end; ++m)
        found.push_back(m->str());
    std::sort(found.begin(), found.end());
    return found;
}

size_t count(std::string_view s, std::string_view what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string_view::npos;
         at = s.find(what, at + what.size()))
        ++n;
    return n;
}

// Calls check(idioma, key, text) for every text of the table.
template <typename Check> void forEachText(Check check) {
    for (auto& [idioma, map] : traducciones().idiomas)
        for (auto& [key, value] : map)
            check(idioma, key, value);
}

} // namespace

TEST(TraduccionesTable, HasSpanishEnglishAndItalianInThatOrder) {
    const auto& table = traducciones();
    for (size_t i = 0; i < kLanguages.size(); ++i) {
        EXPECT_EQ(table.idiomas[i].first, kLanguages[i]);
        EXPECT_EQ(table.find(kLanguages[i]), &table.idiomas[i].second);
    }
    EXPECT_EQ(table.find("fr"), nullptr);
    EXPECT_EQ(table.find(""), nullptr);
}

TEST(TraduccionesTable, EveryLanguageHasExactlyTheListedKeys) {
    ASSERT_TRUE(std::is_sorted(kKeys.begin(), kKeys.end()));
    ASSERT_EQ(std::adjacent_find(kKeys.begin(), kKeys.end()), kKeys.end())
        << "a key is listed twice";
    for (auto idioma : kLanguages) {
        const Translations* map = traducciones().find(idioma);
        ASSERT_NE(map, nullptr) << idioma;
        EXPECT_EQ(map->size(), 1190u) << idioma;
        for (auto key : kKeys)
            EXPECT_TRUE(map->contains(key)) << idioma << " lacks " << key;
    }
}

TEST(TraduccionesTable, NoTextIsEmptyOrPadded) {
    forEachText([](auto idioma, auto key, std::string_view value) {
        EXPECT_FALSE(value.empty()) << idioma << " " << key;
        if (value.empty())
            return;
        EXPECT_NE(value.front(), ' ') << idioma << " " << key;
        EXPECT_NE(value.back(), ' ') << idioma << " " << key;
    });
}

TEST(TraduccionesTable, PlaceholdersAreTheSameInEveryLanguage) {
    const std::set<std::string> known = {"{version}", "{n}",         "{importe}", "{email}",
                                         "{s}",       "%proveedor%", "%telefono%"};
    for (auto key : kKeys) {
        auto spanish = placeholders(text("es", key));
        for (auto& p : spanish)
            EXPECT_TRUE(known.contains(p)) << key << ": unknown placeholder " << p;
        EXPECT_EQ(placeholders(text("en", key)), spanish) << key;
        EXPECT_EQ(placeholders(text("it", key)), spanish) << key;
    }
    for (auto idioma : kLanguages)
        EXPECT_EQ(count(text(idioma, "actualizacion_nueva_version"), "{version}"), 1u) << idioma;
}

TEST(TraduccionesTable, EllipsisIsAlwaysTheSingleCharacter) {
    forEachText([](auto idioma, auto key, std::string_view value) {
        EXPECT_EQ(value.find("..."), std::string_view::npos)
            << idioma << " " << key << ": " << value;
    });
    for (auto idioma : kLanguages)
        EXPECT_TRUE(text(idioma, "actualizacion_descargando").ends_with("…")) << idioma;
}

TEST(TraduccionesTable, LineBreaksOnlyInTheMultilineKeys) {
    forEachText([](auto idioma, auto key, std::string_view value) {
        bool multiline = kMultiline.contains(key);
        EXPECT_EQ(value.find('\n') != std::string_view::npos, multiline) << idioma << " " << key;
        if (multiline) {
            EXPECT_FALSE(value.starts_with('\n') || value.ends_with('\n')) << idioma << " " << key;
            EXPECT_EQ(value.find("\n\n"), std::string_view::npos) << idioma << " " << key;
        }
    });
    // Two sentences, one on each line.
    for (auto idioma : kLanguages) {
        auto value = text(idioma, "error_sin_conexion_desc");
        auto cut = value.find('\n');
        ASSERT_NE(cut, std::string_view::npos) << idioma;
        auto first = value.substr(0, cut), second = value.substr(cut + 1);
        EXPECT_TRUE(first.ends_with('.')) << idioma << ": " << first;
        EXPECT_TRUE(second.ends_with('.')) << idioma << ": " << second;
        EXPECT_EQ(second.find('\n'), std::string_view::npos) << idioma;
        EXPECT_EQ(first.find(". "), std::string_view::npos) << idioma << ": more than one sentence";
    }
}

TEST(TraduccionesTable, FiveKeysReadTheSameInEveryLanguage) {
    for (std::string_view key :
         {"email", "cif", "supplier_category_gas", "coef_col", "coef_label"}) {
        EXPECT_FALSE(text("es", key).empty()) << key;
        EXPECT_EQ(text("en", key), text("es", key)) << key;
        EXPECT_EQ(text("it", key), text("es", key)) << key;
    }
}

TEST(TraduccionesTable, FixedTextsAreWordForWord) {
    for (const auto& row : kGiven) {
        EXPECT_EQ(text("es", row.key), row.es) << row.key;
        EXPECT_EQ(text("en", row.key), row.en) << row.key;
        EXPECT_EQ(text("it", row.key), row.it) << row.key;
    }
}

// Rows a native reader mended: meaning slips, false friends, one term for one thing.
TEST(TraduccionesTable, ReviewedRowsSayWhatTheSpanishSays) {
    struct Row {
        std::string_view idioma, key, text;
    };
    const Row rows[] = {
        {"it", "extraordinarios_label", "Spese straordinarie"},
        {"it", "extraordinarios_periodo", "Spese straordinarie del periodo"},
        {"en", "extraordinarios_label", "Extraordinary expenses"},
        {"en", "extraordinarios_periodo", "Extraordinary expenses for the period"},
        {"en", "tramite_certificado_deuda", "Certificate of outstanding charges"},
        {"en", "tipo_ph_tumbada", "Housing estate with shared areas"},
        {"en", "editar_vivienda", "Edit flat"},
        {"en", "tipo_vivienda", "Flat"},
        {"en", "todas_viviendas", "All flats"},
        {"en", "no_tramites_ofrecidos", "This community doesn't accept any requests for now"},
        {"en", "antiguedad_label", "Property age"},
        {"it", "antiguedad_label", "Età dell'immobile"},
        {"en", "aforo_completo", "Full"},
        {"it", "aforo_completo", "Al completo"},
        {"en", "cuota_extraordinaria_label", "Special levy"},
        {"en", "tipo_simple", "Single community"},
        {"it", "pases_invitados", "Pass ospite"},
        {"it", "aplicacion", "App"},
        {"en", "abrir_votacion", "Open voting"},
        {"en", "cerrar_votacion", "Close voting"},
        {"it", "vigente_hasta", "In vigore fino al"},
        {"it", "no_tramites_ofrecidos", "Il condominio non accetta pratiche al momento"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(text(row.idioma, row.key), row.text) << row.idioma << " " << row.key;
}

TEST(TraduccionesTable, SpanishQuestionsAndExclamationsAreOpened) {
    for (auto& [key, value] : *traducciones().find("es")) {
        EXPECT_EQ(count(value, "¿"), count(value, "?")) << key << ": " << value;
        EXPECT_EQ(count(value, "¡"), count(value, "!")) << key << ": " << value;
    }
}
