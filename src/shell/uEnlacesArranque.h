#pragma once
// The composition root: every hook by which a lower library reaches a higher
// one (a notice, a question, the main window, the cloud client, a subsystem
// built later) is listed here and installed by InstalarEnlaces, all in one
// place. Each library declares its hooks as one struct of callbacks with
// headless defaults (an empty member); nothing else sets them but tests.
//
// Hook                                     installed with
// EnlacesCore (core/uEnlacesCore.h)
//   ProtegerTexto, DesprotegerTexto        EncriptarTexto, DesencriptarTexto (data)
//   PreguntarSiNo                          PreguntarSiNoUI, the themed message box (ui)
//   BuscarImpresoraTicket                  BuscarImpresoraTicketSistema, the CUPS queues' "EPSON-TM"/"POS" (printing)
//   AnchoPantalla                          the width of the primary screen
//   GeometriaVentanaPrincipal              the main window's bounds and state; nothing before
//                                          it exists
//   AplicarDatosEmpresaLocales             AplicarDatosEmpresaLocales (entities)
//   EscritorRegistro                       EscribirFilaRegistro (data)
// EnlacesDatos (data/uEnlacesDatos.h)
//   AvisoSimple                            AvisoSimpleUI, the themed message box (ui)
//   AgregarRegistroRemoto                  AgregarRegistroRemoto (data/api)
//   ActualizarRegistroRemoto               ActualizarRegistroRemoto (data/api)
//   CreaTablaDesdeApi                      CreaTablaDesdeApi (data/api)
//   CargarTablaDesdeApi                    CargarTablaDesdeApi of all rows (data/api)
//   DescargaTablaApi                       ObtenerDatosTablaDesdeApiJsonTools (data/api)
//   LimpiarDatosViejos                     LimpiarDatosViejos (data)
//   RefrescarMesas, RefrescarMesasConPedidos,
//   NotificarCambioPedidos                 the main window's tables (shell/uEnlacesMesas.h):
//                                          every table of TfrmSeleccionaMesa repainted; nothing
// EnlacesEntidades (entities/uEnlacesEntidades.h)
//   CargarLogoEmpresa                      CargarLogoEmpresaUI, the shared logo image (ui)
// EnlacesSincro (sync/uEnlacesSincro.h)
//   SelectorPuntoDeVenta                   SeleccionarPuntoDeVenta (shell/uSeleccionarPV.h)
//   AvisoPrimerInicio                      AvisoConTituloUI, the themed message box (ui)
//   VentanaSincro                          the main window (shell/uMain.h); before it exists,
//                                          a window object that logs
//   AplicacionTerminando                   ProgramaTerminando (shell/uTerminacion.h)
// EnlacesServicios (services/uEnlacesServicios.h)
//   CrearClienteMercadoPago                tMercadoPago (payments) with the company's credentials
//   LoginAfipWSFE                          LoginAfipWSFE, the WSAA login (einvoice)
//   ClienteCAEA                            CrearClienteCAEAFE over TAFIPFEv1 and InformarVentaCAEA
//                                          (einvoice/uConvertirPSPaFV.h)
//   MostrarInformandoCAEA, MostrarErrorCAEA,
//   OcultarIconoCAEA                       the main window's CAEA icon; logged before it exists
//   VentanaSpooler                         the main window; before it exists, a window object
//                                          that logs
//   ServicioImpresion                      CrearServicioImpresion over the CUPS queues (printing)
// EnlacesUI (ui/uEnlacesUI.h)
//   UbicarNavegador                        UbicarNavegadorJuntoAlPrograma (ui)
//   OfrecerDescargaNavegador               OfrecerDescargaBrowser, TfrmDescargarBrowser over the window
//                                          (dialogs/screens, shell/uEnlacesSistema.h)
//   DetenerServidoresPrincipal             the main window's customer display and HTTP servers stopped
//   IniciarProceso                         IniciarProcesoDesacoplado (ui)
//   TerminarPrograma                       TerminarSinPreguntar (uMain)
// EnlacesVenta (sale/uEnlacesVenta.h)
//   MostrarError                           the themed message box, error icon
//   ObtenerStockDisponible                 the sale screen's (no limit before it exists)
//   CondicionIVAClienteActual              the sale screen's customer ("" before it exists)
//   OperadorTienePermiso                   VerificarPermiso (entities)
//   GuardarRenglonEnPedido                 GuardarRenglonEnPedido (orders) on the sale screen's
//                                          open table or delivery order (shell/uEnlacesPedidos.h)
//   ContarOpcionales                       ContarOpcionalesProducto (sale)
//   AplicarPromociones                     TPromocionesVenta (promotions) on the sale screen's sale
//   BroadcastCustomerDisplay               the main window's customer display refresh (TMainDisplay)
//   ImprimirComandaCancelacion             ImprimirComandaCancelacion (printing) on the sale
//                                          screen's product; its error shown
//   QuitarRenglonDePedido, RenglonEliminadoDePedido
//                                          the same (orders): the line's item deleted, the
//                                          order rewritten or deleted with the last line
//   ElegirMotivoEliminacion                the window's MotivoEliminacion (TfrmMotivoEliminacion)
//   AbrirRubro                             actRubroExecute on the sale screen's sale, the item
//                                          preselected (shell/uEnlacesEditor.h)
//   EditarCliente, NuevoCliente            EditarCliente, NuevoCliente, TfrmNuevoCliente (dialogs/screens)
//                                          over the window; "Nuevo Cliente (F3)" runs NuevoCliente
//                                          (ConectarNuevoCliente, shell/uEnlacesClienteBackup.h)
//   PedirDocumentoCliente                  PedirDocumentoAfiliado, TfrmPromocionAfiliados (payments/screens)
//   VincularAdicionalesAnidados            VincularAdicionalesAnidados (orders) on the sale
//                                          screen's row panels
//   CreaMovStockItem                       TPestanaStock::CreaMovStockItem, the stock tab
//                                          (backoffice/screens, shell/uEnlacesOficina.h)
//   CobrarVenta                            CobrarVentaEnCurso, the checkout driver (checkout)
//   CrearPedidoDeMesa, CrearPedidoDelivery
//                                          CrearPedidoDeMesa, CrearPedidoDelivery (orders)
//   ActualizarMesa, ActualizarMesas        TfrmSeleccionaMesa (orders/screens), the table bar
//                                          and sbMesa (shell/uEnlacesMesas.h)
//   GuardarPedidoEnLAN                     the LAN order client's send of the sale after its
//                                          question (shell/uEnlacesPedidosLAN.h); false elsewhere
//   LimpiarMesa                            LimpiarMesa (orders): the table's order deleted
//   EnviarACustomerDisplay                 the main window's pole display (TMainDisplay)
//   EditarComentarioRenglon                EditarComentarioRenglon, TfrmRengComentarios (orders/screens)
//   LiberarGiftCard                        LiberarGiftCard, the card sent back unapplied
//                                          (backoffice/uGiftCards.h, shell/uEnlacesCuentas.h)
// EnlacesImpresion (printing/uEnlacesImpresion.h)
//   ImpresorasSistema                      CrearImpresorasCUPS (printing)
//   URLQRFactura                           URLQRComprobante (einvoice)
//   ComprobantePagoMercadoPago             tMercadoPago (payments): a token, then the payment's voucher
//   PedirCodigo                            PedirCodigo, the numeric keypad (ui)
//   ImpresoraFiscal                        TImpresoraFiscalSistema (fiscal/uImpresoraFiscalSistema.h)
//                                          over the window's two TLazCF, HASAR and EPSON
//   VistaPreviaReporte                     MostrarVistaPreviaReporte, the report preview (printing/screens)
//   ConsultarFEPorCUFE                     ConsultarFEPorCUFE, the Panama provider (einvoice)
//   ReimpresionFiscal                      the same TImpresoraFiscalSistema (HASAR copy, serial reprint)
//   MostrarInfo                            the main window's lblInfo
// EnlacesShell (shell/uEnlacesShell.h)
//   Lavarropas                             MostrarLavarropas, TfrmLavarropas (dialogs/screens)
//   RecuperarBackup                        RecuperarBackupComoAdministrador: the account admin's
//                                          password checked, then TfrmRecuperarBackup (dialogs/screens)
// EnlacesVentanaPrincipal (shell/uEnlacesVentanaPrincipal.h)
//   CrearDialogosCompartidos               the shared notice box TfrmAviso (ui/uAviso.h), the window
//                                          its popup parent; the other shared dialogs come with
//                                          their screens
//   LimpiarVenta                           the sale screen's LimpiarVenta (shell/uEnlacesPedidos.h
//                                          keeps the table's order around it)
//   ActualizarAccionRubro                  the generic-item action shown while a generic product
//                                          exists (shell/uEnlacesEditor.h)
//   ConectarDSClientes                     the sale screen's customer block follows moves of the
//                                          current customer (TPanelClienteVenta.SeguirClientes);
//                                          off while a pass rewrites Clientes
//   CargarBotonesAccesoRapido              the sale screen's quick-access tiles in
//                                          pnlBotonesRapidos (shell/uEnlacesEditor.h)
//   IniciarScannerSerial, DetenerScannerSerial
//                                          ReiniciarScannerSerialEn on the product entry after a
//                                          100 ms pause, the icon fed by AsignarEventoScannerSerial;
//                                          DetenerScannerSerial (devices/screens/uDestinoScanner.h)
//   MotivoEliminacion                      ElegirMotivoEliminacion, TfrmMotivoEliminacion (dialogs/screens)
//   CuentaRegresiva                        MostrarCuentaRegresivaSalida, TfrmTimer (dialogs/screens)
//   CrearPantallaVenta                     TPantallaVenta (sale/screens) in the sale area;
//                                          LimpiarVenta then clears it and PedirCodigoVendedor
//                                          asks its waiter code (actCodigoVendedorExecute)
//   CrearPestanasOficina                   the "Ventas", "Stock", "Caja" and "Compras" tabs
//                                          (backoffice/screens) in a page control with the sale area
//   IniciarServiciosVentana                the window's customer display and local servers
//                                          start (shell/uMainDisplay.h)
//   IniciarHilosIntegraciones,
//   DetenerConectores                      TMercadoPagoThread (payments), the pending-QR checker,
//                                          and the order feeds TPedidosYaThread, TTiendaNube,
//                                          TProductosTiendaNube (orders, shell/uEnlacesFeedsPedidos.h),
//                                          started and stopped and joined (DetenerConectores
//                                          closes the window's Clover connector first)
//   ConsultarTiendaNube                    both online-store threads' run flag raised
//                                          (shell/uEnlacesFeedsPedidos.h)
//   CrearServiciosVentana                  the window's status services: uMainTimers,
//                                          uMainAvisos, uMainNotificaciones, uMainDisplay,
//                                          uMainDispositivos (shell)
//   ObtenerJSONCustomerDisplay             the window's own document (shell/uMainDisplay.h)
//   PedirCodigoVendedor                    the sale screen's actCodigoVendedorExecute
//   CargarImagenesPublicidad               TCustomerDisplay::CargarImagenesPublicidad
//                                          (shell/uEnlacesEditor.h)
//   IniciarConectorPedidosLAN, DetenerConectorPedidosLAN,
//   ConectorPedidosLANCaido                the LAN order connector TKestrovaLanConnector
//                                          (orders/uConectorLAN.h) of the window's LAN unit
//                                          (shell/uMainPedidosLAN.h); DetenerConectores stops it
//                                          and IniciarServiciosVentana also starts it, or the
//                                          discovery responder (shell/uEnlacesPedidosLAN.h)
//   IniciarConectorCarritoWeb, DetenerConectorCarritoWeb,
//   ConectorCarritoWebCaido                the web-cart connector and its icons
//                                          (shell/uMainCarritoWeb.h); it also joins
//                                          IniciarHilosIntegraciones and DetenerConectores
//   MostrarBackup                          MostrarBackup, the backup box TfrmBackup (dialogs/screens)
//   IniciarServidorHTTP, DetenerServidorHTTP
//                                          IniciarServidorHTTP, DetenerServidorHTTP: the local
//                                          HTTP server, stopped and joined (restserver/uhttp.h)
//   CrearConectorClover                    TCloverConnectorFactory::CreateConnector, the LAN or
//                                          cloud Clover connector (payments/uCloverConnectorFactory.h)
//   MostrarNovedades                       MostrarNovedades, TfrmChangeLog (dialogs/screens)
//   OfrecerActualizacionDescargada, HayNuevaVersion, ActualizarSistema
//                                          the self-updater (shell/uActualizador.h) through the
//                                          window's menu (shell/uMainMenu.h)
//   ConfigurarActualizador                 ConfigurarActualizador, the self-updater (shell/uActualizador.h)
//   CrearControladoresFiscales             CrearControladoresFiscales, the window's two TLazCF (fiscal)
// EnlacesConfiguracion (shell/uEnlacesConfiguracion.h)
//   PedirTexto                             the toolkit's input box (PedirTextoConfiguracion)
//   ImprimirPrueba                         ImprimirPruebaTSPL or ImprimirPaginaDePrueba (printing)
//   EditarImpresorasRed                    EditarImpresorasRed, TfrmConfigImpresoras (printing/screens)
//   AsistenteComanderas                    MostrarWizprinters, TfrmWizprinters (printing/screens)
//   AsistenteBalanzas                      AbrirWizBalanzas, TfrmWizBalanzas (devices/screens,
//                                          shell/uEnlacesBalanzas.h)
//                                          (the form's guided help opens TfrmOnboarding itself)
//   Backup, BackupExterno                  MostrarBackup, MostrarBackupExterno: TfrmBackup,
//                                          TfrmBackupExterno (dialogs/screens)
//   DescargarArchivos                      DescargarArchivosEmpresa (shell/uMantenimientoConfiguracion.h)
//   ReconstruirMesas                       the table-selection screen made again, its refresh
//                                          timer set (shell/uEnlacesMesas.h)
//   EscalarPanel                           the window's quick-access panel rescaled
//                                          (TPanelPersonalizable.SetEscala)
//   AplicarZoomPrincipal                   AplicarZoom on the main window when it exists
// EnlacesConfiguracionPagos (shell/uEnlacesConfiguracion.h)
//   ConfigurarCliSiTef, EstadoClover, ConectarClover, CerrarClover,
//   MensajeClover                          the main window's payment devices
//                                          (shell/uMainDispositivos.h; the PIN pad on
//                                          TCliSiTefConnector, payments/uCliSiTefConnector.h)
//   DispositivosClover                     TCloverCloudConnector::GetDevices (payments)
//   DispositivosPointPlus, ModoPointPlus   TMercadoPagoPointPlus (payments): the account's
//                                          terminals, their operating mode
//   TransaccionEMV                         TEMVInterop (payments/EMVInterop.h): one sale on the
//                                          terminal program
//   DispositivosUnicobros                  TUnicobros::ObtenerDispositivos (payments) with the
//                                          company's key and token
//   SincronizarTiendaNube                  "Descargar Ahora": both online-store threads' run flag
//                                          raised (shell/uEnlacesFeedsPedidos.h)
//
// EnlacesPromociones (promotions/uEnlacesPromociones.h)
//   ActualizarResumenVenta                 the sale screen's totals (nothing before it exists)
//   BroadcastCustomerDisplay               the main window's customer display refresh
//   MostrarPanelPromociones                the notices beside the sale (shell/uEnlacesEditor.h)
//   EncolarEnHiloPrincipal                 a queued call on the application object
// EnlacesAccesoRapido (sale/uAccesoRapido.h)
//   ElegirComentario                       ElegirComentario, TfrmComentarios (dialogs/screens)
//   ElegirRubro                            TfrmNuevoRubro, the item preselected (dialogs/screens)
//   ElegirProductoDeLista                  TfrmListas on the window's Productos: a named list as a
//                                          picker, "" the editor (shell/uEnlacesDialogosVenta.h)
//   NuevoProducto, EditarProducto          NuevoProducto, EditarProducto (catalogue/screens/uFormNuevoProducto.h)
//   AbrirMesa                              the table (0: the counter) opened as from the table
//                                          screen (shell/uEnlacesMesas.h)
//   NuevoMovimientoCaja                    the cash tab's actNuevoMovCajaPanelExecute
//                                          (shell/uEnlacesOficina.h)
//   Cobrar                                 the sale screen's checkout with the preset medium
//   AplicarDescuentoGlobal                 AplicarDescuentoGlobal of the sale on the screen
//   CambiarCliente                         CambiarClienteDeBoton on the screen's customer
//                                          (shell/uEnlacesEditor.h); CargarBotonesAccesoRapido,
//                                          ObtenerJSONCustomerDisplay, CargarImagenesPublicidad and
//                                          EnlacesVenta.AbrirRubro are installed there too
// EnlacesCobro (checkout/uEnlacesCobro.h)
//   Mensaje                                MessageDlg (ui)
//   MostrarFormCobrar                      MostrarFormCobrarUI, the collection screen (checkout/screens)
//   SolicitarCAE                           EjecutarTrabajoAfip, the e-invoice request (einvoice/uAfipThread.h)
//   EjecutarTrabajoImpresion               EjecutarTrabajoImpresion, the print thread's dispatcher over
//                                          the eight job kinds (fiscal/uImpresoraFiscalSistema.h)
//   DespuesDeAutorizar                     DespuesDeAutorizarFE: offline, CAE and QR after-steps (einvoice)
//   ImprimirCuponPago                      ImprimirCuponMercadoPagoDeCobro (printing)
//   EmitirAntesDeGuardar                   EmitirEnImpresoraFiscal, the four fiscal-printer steps
//                                          (printing/uImprimirCobro.h) on the fiscal printers above,
//                                          then
//                                          VerificarYHacerFacturaElectronica (einvoice)
//   ImprimirDespuesDeGuardar               ImprimirDespuesDeGuardar, the ticket copies and the prints
//                                          after saving (printing/uImprimirCobro.h)
//   CrearComanda                           GuardarPedidoGeneral (orders): the kind 5 kitchen order
//                                          of the sale's lines (called only when HayProductosParaComanda)
//   CerrarPedidoYComanda                   the counter sale's kitchen sweep with its voucher
//                                          (shell/uEnlacesMesas.h), then
//                                          CrearPedidoDelivery (orders) of a loaded delivery order,
//                                          invoiced with the sale's id; ImprimirPorPOSComanda, the
//                                          kitchen ticket (printing), then InformarVentaCliSiTef, the
//                                          CliSiTef sale report (payments/uCliSiTefConnector.h);
//                                          on a LAN order client sharing only its tables, the
//                                          table released on the server (shell/uEnlacesPedidosLAN.h)
//   ProveedoresPago                        ProveedoresPagoSistema (payments/screens): Mercado Pago QR,
//                                          Point, Point Plus/Smart and transfers; Clover - Fiserv
//                                          (TfrmConfirmarClover); "PinPad - Fiserv"
//                                          (TfrmConfirmarCliSiTef)
//                                          "Bind (QR)" (TfrmConfirmarQRBind) and its
//                                          chargebacks (CrearContracargoBind,
//                                          EstadoContracargoBind); "PVS - SuperPos" and
//                                          "PVS - SuperPos QR" (TfrmConfirmarSuperPos);
//                                          "Yappy" (TfrmConfirmarYappy)
//   HayPromocionCliente, ReiniciarPromocionCliente
//                                          the promotions engine of the sale screen (promotions)
//   ContadorImpresoraFiscal                the counter the window's serial TLazCF read at Init (fiscal)
// EnlacesPagos (payments/uEnlacesPagos.h)
//   EstadoCustomerDisplay, RefrescarCustomerDisplay
//                                          the main window's customer display (TMainDisplay)
//   AbrirPaginaFabricante                  the browser on URLWeb + the path
//   PedirCodigoSupervisor                  PedirCodigo, the masked keypad (ui)
//   MostrarInfoPrincipal                   the main window's lblInfo
// EnlacesEinvoice (einvoice/uEnlacesEinvoice.h)
//   MostrarMensaje                         AvisoSimpleUI on the main thread, waited for
//   TablasVentana, EstadoVentana,
//   LimpiarVenta                           the main window's tables, its lblInfo and its sale
//                                          (LimpiarVenta with the flag off)
//   ElegirCliente                          SeleccionarCliente, TfrmSeleccionarCliente (catalogue/screens)
//                                          over the window's Clientes
//   DetenerInformarCAEADeFondo             the window's TMainAvisos.DetenerInformarCAEADeFondo
// EnlacesMenu (shell/uEnlacesMenu.h)
//   AbrirFormulario                        TfrmCerrarCaja (backoffice/screens) on the open box,
//                                          the window's tblMovCaja and actNuevoMovCaja;
//                                          TfrmConvertirPSPaFV and TfrmRevisarFE (einvoice/screens);
//                                          TfrmSpooler (printing/screens, Shift+F9);
//                                          TfrmChangeLog, Tfrmconnectwifi, TfrmBorrarDatos and
//                                          TfrmSincronismo (dialogs/screens, shell/uEnlacesMantenimiento.h);
//                                          TfrmIVAVentas, TfrmIVACompras and TfrmCambio
//                                          (backoffice/screens; the exchange loads the sale and
//                                          prepares its credit note, shell/uEnlacesOficina.h);
//                                          TfrmEliminados (dialogs/screens); TfrmBalanzaUI over the
//                                          window's Productos and quick-access family filter, and
//                                          TfrmWizBalanzas (devices/screens, shell/uEnlacesBalanzas.h);
//                                          TfrmListProductos and TfrmListPrecios (catalogue/screens)
//                                          over the window's Productos and Productosextendido;
//                                          TfrmListClientes and TfrmListProveedores (catalogue/screens)
//                                          over the window's Clientes and Proveedores,
//                                          TfrmListVendedores and TfrmListPromociones;
//                                          TfrmInventario over its Productos, tblMovStock and
//                                          tblMovStockItems, and TfrmRecalcularStock (stock/screens,
//                                          shell/uEnlacesInventario.h); TfrmAbout with its
//                                          tools (TfrmDiagnostico, TfrmDatosEmpresa and the dialogs
//                                          above by name) and TfrmDispositivos (dialogs/screens,
//                                          shell/uEnlacesSistema.h); TfrmAsignarMesas
//                                          (orders/screens) on the window's sellers
//                                          (shell/uEnlacesMesas.h); TfrmEmparejarAppMeseros
//                                          (orders/screens) on them (shell/uEnlacesPedidosLAN.h);
//                                          TfrmPedidoXProveedor,
//                                          TfrmListPedidosPorProveedor and TfrmRecepcionDeStock
//                                          (stock/screens, shell/uEnlacesPedidosProveedor.h);
//                                          TfrmExtractoCuenta over the
//                                          window's Clientes, TfrmEstadoDeCuenta, TfrmGiftCards and
//                                          TfrmCodigoGiftCard on the sale of the screen
//                                          (backoffice/screens, shell/uEnlacesCuentas.h); for the
//                                          others: those screens are not built yet, the notice
//                                          "Esta función todavía no está disponible en Kestrova."
//   VolverALaVenta                         the sale screen's lines shown again, the focus in its
//                                          product entry (sale/screens)
//   HayGiftCardEnVenta                     whether the sale screen's sale holds a gift card
//                                          (sale/screens)
//   MostrarRecorrido                       MostrarRecorridoPantalla, TfrmOnboarding over the screen's
//                                          controls; the main window's box follows its control
//                                          on resize (shell/uRecorridoPantalla.h)
//   ObtenerTokenPayway, CierreLotePayway   TPayway::ObtenerAccessToken and
//                                          SolicitarCierreDeLote(terminal, true) (payments)
//   ReaplicarPromociones                   EnlacesVenta.AplicarPromociones when the sale screen's
//                                          sale has lines (after the promotions list)
//   ConsultarPrecios                       TfrmConsultaDePrecios on the window's Productos, the
//                                          scanner aimed at its entry (shell/uEnlacesDialogosVenta.h)
//   IniciarScannerSerialEn                 ReiniciarScannerSerialEn on the given entry (the menu
//                                          has paused already) (devices/screens/uDestinoScanner.h)
//   NuevaCompra                            TfrmNuevaCompra (stock/screens), made with the window by
//                                          CrearDialogosCompartidos, handed the window's tblMovCaja
//                                          and shown without modality, on top (shell/uEnlacesCompras.h)
// EnlacesBackoffice (backoffice/uEnlacesBackoffice.h)
//   CierreZDisponible, CierreFiscalZ       CierreZFiscalDisponible, MenuItem30Click (shell/uMainFiscal.h)
//   ImprimirNoFiscalHasar                  ImprimirDocumentoNoFiscalHasar (fiscal/uFiscalHasar.h)
//   LeerNivelesCashlogy                    EjecutarCashlogy, the levels command (payments/ucashlogy.h)
//   MostrarGuia                            EnlacesMenu.MostrarRecorrido (the guided tour)
//   NuevoMovCaja                           PedirNuevoMovimientoCaja, the new-movement dialog: its
//                                          amount as text with four decimals
//   PrepararNotaCredito                    the sale screen: cleared, credit-note mode, caption,
//                                          customer and the sale's lines (sale/screens)
// EnlacesNuevaPromocion (promotions/screens/uNuevaPromocion.h)
//   MostrarInfoRegistro                    MostrarInfoRegistro, TfrmInfoUsuarios (ui/uInfoUsuarios.h)
// EnlacesCatalogo (catalogue/screens/uEnlacesCatalogo.h)
//   ElegirColor                            TfrmColorPicker, modal (ui/uColorPicker.h)
//   MostrarInfoRegistro                    MostrarInfoRegistro, TfrmInfoUsuarios (ui/uInfoUsuarios.h)
//   MostrarRecorrido                       MostrarRecorridoPantalla over the editor (shell/uRecorridoPantalla.h)
//   ApuntarScanner                         the window's scanner hooks: EnlacesVentanaPrincipal.DetenerScannerSerial,
//                                          then EnlacesMenu.IniciarScannerSerialEn on the entry (none: stopped);
//   PaginaEnviarABalanza                   TPaginaEnviarBalanza, the scale upload page (devices/screens)
//                                          (shell/uEnlacesBalanzasArranque.h)
//   HistorialProducto                      AbrirHistorialStock, TfrmHistorialStock (stock/screens,
//                                          shell/uEnlacesInventario.h)
//   ExtractoCliente                        TfrmExtractoCuenta (backoffice/screens) on the customer's
//                                          stored row (shell/uEnlacesCuentas.h)
// EnlacesBalanzas (devices/screens/uEnlacesBalanzas.h)
//   PuertosSerie                           EnumerarPuertosSerie (shell/uConfiguracion.h)
//   MultiplesBalanzas                      MostrarSincroBalanzas, TfrmSincroBalanzas on a copy of the
//                                          product table (devices/screens, shell/uEnlacesBalanzasArranque.h)
// EnlacesSistema (dialogs/uEnlacesSistema.h)
//   AccionesVentana                        the main window's actions (shortcut text, hint, visible)
//   ServidorHTTPActivo                     ServidorHTTP() exists and is listening (restserver/uhttp.h)
//   IPPublica                              IPPublica, the time check's answer (shell/uMainTimers.h)
//   VentaDePrueba                          VentaDePruebaEnPantalla: the first product at 1.00 on the
//                                          sale screen, "COBRAR" in the checkout's test mode
//   AcomodarInterfaz                       the window's AcomodarInterfazAConfiguracion
// EnlacesStock (stock/screens/uEnlacesStock.h)
//   NuevoProducto                          NuevoProducto (catalogue/screens/uFormNuevoProducto.h) over
//                                          the purchase's products, the window's Productosextendido
//   ProductosVentana                       the main window's Productos
// EnlacesRutasLectura (restserver/uRutasConfiguracionHTTP.h)
//   TopeDescuentoOperador                  LimiteDescuentoOperador of the main window's Operadores for
//                                          the operator logged in (sale/uCondicionesVenta.h)
// The main window's table and order commands (shell/uMainMesas.h,
// shell/uMainComandosMesa.h), members of the window's objects:
//   SeleccionarCuentaDeMesa                SeleccionarCuentaDeMesa, TfrmSeleccionaCuenta (orders/screens)
//   EnviarPedidoLAN                        TMainPedidosLAN::EnviarPedidoLAN (shell/uMainPedidosLAN.h),
//                                          set after CrearServiciosVentana (shell/uEnlacesPedidosLAN.h)
//   SeleccionarDelivery                    the rider picker over the window's riders (orders/screens)
//   EstadoCarritoWeb                       the web-cart connector's state (shell/uMainCarritoWeb.h)

// EnlacesServidor (restserver/uEnlacesServidor.h), shell/uEnlacesServidorLocal.h
//   RefrescarMesas, RefrescarMesasConPedidos, NotificarCambioPedidos, RecargarMesa,
//   CerrarMesaPrecuenta, CierreDeMesa, AvisoCampanaMesa, AvisoNuevoPedido,
//   AvisoNuevoPedidoPOS                    the main window's table unit (shell/uMainMesas.h)
//   ActualizarMesaSeleccion                its TfrmSeleccionaMesa.ActualizarMesa
//   BroadcastCustomerDisplay               the main window's customer display refresh (TMainDisplay)
//   RefrescarDelivery                      the delivery board's lists while it is shown
//                                          (shell/uMainDelivery.h)
//   ImprimirLineaPorPOSComanda             ImprimirLineaPorPOSComanda (printing) on the window's catalogue
//   BorrarPedidoDeMesa, BorrarPedido       BorrarPedidoDeMesa, BorrarPedido (orders)
//   AsignarTablaEnMemoria                  the window's Productos reloaded (data/uTablasMemoria.h)
//   MostrarError                           the themed message box, error icon
//   ComandaDeVenta                         ImprimirPorPOSComanda (printing/uComandaCocina.h)
//   ImpresoraFiscalDeVenta                 EmitirEnImpresoraFiscal (printing/uImprimirCobro.h)
//   DireccionQRFactura                     TQRFE::GenerarURL (einvoice/uFacturaElectronica.h)
//   CierreFiscal                           CierreZFiscal, CierreXFiscal (fiscal/uComandosFiscales.h)
//                                          (and the order routes registered: RegistrarRutasPedidos,
//                                          restserver/uRutasPedidosHTTP.h; the charging routes:
//                                          RegistrarRutasCobro, restserver/uRutasCobroHTTP.h)
// EnlacesPlataformaDelivery (orders/uEnlacesPlataformaDelivery.h)
//   ConfirmarOrden, RechazarOrden          ConfirmarOrdenPedidosYa, RechazarOrdenPedidosYa (orders/uPedidosYa.h)
//
// A hook whose screen or subsystem is not built yet answers with an interim
// answer made by Provisorio (below) and is listed here with a description
// beginning "interim"; EnlacesProvisorios names those installed, and a test
// holds this list to the hooks structs and to that answer.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "shell/uRespuestaProvisoria.h"
#include "shell/uTerminacion.h"

// The members of each hooks struct, in declaration order. The build checks
// that every list has as many names as its struct has members.
inline constexpr std::array kEnlacesCore = {
    "ProtegerTexto", "DesprotegerTexto", "PreguntarSiNo", "BuscarImpresoraTicket", "AnchoPantalla",
    "GeometriaVentanaPrincipal", "AplicarDatosEmpresaLocales", "EscritorRegistro",
};
inline constexpr std::array kEnlacesDatos = {
    "AvisoSimple", "AgregarRegistroRemoto", "ActualizarRegistroRemoto", "CreaTablaDesdeApi", "CargarTablaDesdeApi",
    "DescargaTablaApi", "LimpiarDatosViejos", "RefrescarMesas", "RefrescarMesasConPedidos", "NotificarCambioPedidos",
};
inline constexpr std::array kEnlacesEntidades = {
    "CargarLogoEmpresa",
};
inline constexpr std::array kEnlacesSincro = {
    "SelectorPuntoDeVenta", "AvisoPrimerInicio", "VentanaSincro", "AplicacionTerminando",
};
inline constexpr std::array kEnlacesShell = {
    "Lavarropas",
    "RecuperarBackup",
};
inline constexpr std::array kEnlacesVentanaPrincipal = {
    "CrearDialogosCompartidos", "LimpiarVenta",     "CargarBotonesAccesoRapido", "ActualizarAccionRubro",
    "ConectarDSClientes",       "IniciarScannerSerial", "DetenerScannerSerial", "MotivoEliminacion",
    "CuentaRegresiva",          "IniciarServiciosVentana", "IniciarHilosIntegraciones", "DetenerConectores",
    "CrearPantallaVenta",       "CrearPestanasOficina",
    "CrearServiciosVentana",    "PedirCodigoVendedor", "ConsultarTiendaNube", "IniciarConectorPedidosLAN",
    "DetenerConectorPedidosLAN", "ConectorPedidosLANCaido", "IniciarConectorCarritoWeb", "DetenerConectorCarritoWeb", "ConectorCarritoWebCaido",
    "OfrecerActualizacionDescargada", "HayNuevaVersion", "ActualizarSistema", "MostrarBackup",
    "IniciarServidorHTTP",      "DetenerServidorHTTP", "ObtenerJSONCustomerDisplay", "CargarImagenesPublicidad",
    "CrearConectorClover",      "MostrarNovedades",
    "ConfigurarActualizador",   "CrearControladoresFiscales",
};
inline constexpr std::array kEnlacesServicios = {
    "CrearClienteMercadoPago", "LoginAfipWSFE", "ClienteCAEA", "MostrarInformandoCAEA", "MostrarErrorCAEA",
    "OcultarIconoCAEA", "VentanaSpooler", "ServicioImpresion",
};
inline constexpr std::array kEnlacesUI = {
    "UbicarNavegador", "OfrecerDescargaNavegador", "DetenerServidoresPrincipal", "IniciarProceso", "TerminarPrograma",
};
inline constexpr std::array kEnlacesVenta = {
    "MostrarError",         "ObtenerStockDisponible", "CondicionIVAClienteActual",
    "OperadorTienePermiso", "GuardarRenglonEnPedido", "ContarOpcionales",
    "AplicarPromociones",   "BroadcastCustomerDisplay", "ImprimirComandaCancelacion",
    "QuitarRenglonDePedido", "RenglonEliminadoDePedido", "ElegirMotivoEliminacion",
    "AbrirRubro",           "EditarCliente",         "NuevoCliente",          "PedirDocumentoCliente",
    "VincularAdicionalesAnidados", "CreaMovStockItem",   "CobrarVenta",
    "CrearPedidoDeMesa",    "CrearPedidoDelivery",   "ActualizarMesa",
    "ActualizarMesas",
    "GuardarPedidoEnLAN",   "LimpiarMesa",           "EnviarACustomerDisplay",
    "EditarComentarioRenglon", "LiberarGiftCard",
};
inline constexpr std::array kEnlacesPromociones = {
    "ActualizarResumenVenta", "BroadcastCustomerDisplay", "MostrarPanelPromociones", "EncolarEnHiloPrincipal",
};
inline constexpr std::array kEnlacesAccesoRapido = {
    "ElegirRubro", "NuevoProducto", "EditarProducto", "NuevoMovimientoCaja", "Cobrar", "AplicarDescuentoGlobal",
    "CambiarCliente", "ElegirComentario", "ElegirProductoDeLista", "AbrirMesa",
};

inline constexpr std::array kEnlacesCobro = {
    "Mensaje",          "MostrarFormCobrar",        "SolicitarCAE", "EjecutarTrabajoImpresion", "DespuesDeAutorizar",
    "EmitirAntesDeGuardar", "ImprimirDespuesDeGuardar", "ImprimirCuponPago", "CrearComanda", "CerrarPedidoYComanda",
    "ProveedoresPago", "HayPromocionCliente", "ReiniciarPromocionCliente", "ContadorImpresoraFiscal",
};

inline constexpr std::array kEnlacesNuevaPromocion = {
    "MostrarInfoRegistro",
};
inline constexpr std::array kEnlacesCatalogo = {
    "ElegirColor",
    "MostrarInfoRegistro",
    "MostrarRecorrido",
    "ApuntarScanner",
    "PaginaEnviarABalanza",
    "HistorialProducto",
    "ExtractoCliente",
};
inline constexpr std::array kEnlacesBalanzas = {
    "PuertosSerie",
    "MultiplesBalanzas",
};
inline constexpr std::array kEnlacesStock = {
    "NuevoProducto",
    "ProductosVentana",
};
inline constexpr std::array kEnlacesPagos = {
    "EstadoCustomerDisplay", "RefrescarCustomerDisplay", "AbrirPaginaFabricante", "PedirCodigoSupervisor",
    "MostrarInfoPrincipal",
};
inline constexpr std::array kEnlacesEinvoice = {
    "MostrarMensaje", "TablasVentana", "EstadoVentana", "LimpiarVenta", "ElegirCliente", "DetenerInformarCAEADeFondo",
};
inline constexpr std::array kEnlacesImpresion = {
    "ImpresorasSistema", "URLQRFactura", "ImpresoraFiscal", "ComprobantePagoMercadoPago", "PedirCodigo",
    "VistaPreviaReporte", "ConsultarFEPorCUFE", "ReimpresionFiscal", "MostrarInfo",
};
inline constexpr std::array kEnlacesConfiguracion = {
    "PedirTexto", "ImprimirPrueba", "EditarImpresorasRed", "AsistenteComanderas", "AsistenteBalanzas", "Backup",
    "BackupExterno", "DescargarArchivos", "ReconstruirMesas", "EscalarPanel", "AplicarZoomPrincipal",
};
inline constexpr std::array kEnlacesMenu = {
    "AbrirFormulario", "MostrarRecorrido", "HayGiftCardEnVenta", "ObtenerTokenPayway",
    "CierreLotePayway", "VolverALaVenta",   "ReaplicarPromociones", "ConsultarPrecios",
    "IniciarScannerSerialEn", "NuevaCompra",
};
inline constexpr std::array kEnlacesBackoffice = {
    "CierreZDisponible", "CierreFiscalZ", "ImprimirNoFiscalHasar", "LeerNivelesCashlogy", "MostrarGuia",
    "NuevoMovCaja", "PrepararNotaCredito",
};
inline constexpr std::array kEnlacesSistema = {
    "AccionesVentana", "ServidorHTTPActivo", "IPPublica", "VentaDePrueba", "AcomodarInterfaz",
};
inline constexpr std::array kEnlacesServidor = {
    "RefrescarMesas", "RefrescarMesasConPedidos", "NotificarCambioPedidos", "BroadcastCustomerDisplay",
    "RefrescarDelivery", "RecargarMesa", "ImprimirLineaPorPOSComanda", "CerrarMesaPrecuenta", "CierreDeMesa",
    "BorrarPedidoDeMesa", "ActualizarMesaSeleccion", "BorrarPedido", "AvisoCampanaMesa", "AvisoNuevoPedido",
    "AvisoNuevoPedidoPOS", "AsignarTablaEnMemoria", "MostrarError", "ComandaDeVenta", "ImpresoraFiscalDeVenta",
    "DireccionQRFactura", "CierreFiscal",
};
inline constexpr std::array kEnlacesPlataformaDelivery = {
    "ConfirmarOrden",
    "RechazarOrden",
};
inline constexpr std::array kEnlacesRutasLectura = {
    "TopeDescuentoOperador",
};
inline constexpr std::array kEnlacesConfiguracionPagos = {
    "TransaccionEMV",        "ConfigurarCliSiTef",    "EstadoClover",  "ConectarClover",
    "CerrarClover",          "MensajeClover",         "DispositivosClover", "DispositivosPointPlus",
    "ModoPointPlus",         "DispositivosUnicobros", "SincronizarTiendaNube",
};

// Installs every hook above. Called once by main on the main thread, after
// the QApplication exists and before any thread starts. A hook that stays
// empty is logged as an error.
void InstalarEnlaces();

// Whether the main window's pending-QR checker runs (started by
// IniciarHilosIntegraciones, stopped by DetenerConectores).
bool HiloPagosPendientesMPActivo();

// Puts every hook back to its headless default (empty), as the libraries are
// before InstalarEnlaces.
void QuitarEnlaces();

// The hooks that are empty now, as "EnlacesDatos.AvisoSimple", in the order
// above.
std::vector<std::string> EnlacesSinInstalar();

// The hooks that answer now with an interim answer (made by Provisorio), as
// "EnlacesMenu.AbrirFormulario", in the order above.
std::vector<std::string> EnlacesProvisorios();
