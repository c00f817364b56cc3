#pragma once
// Plain stand-ins for the hooks whose real screen or subsystem is not built
// yet: plain dialogs for the login's support doors, log lines for the main
// window's updates, and "not available" for the outside clients.
// InstalarEnlaces (uEnlacesArranque.h) installs them; each goes once its
// screen or subsystem exists.
//
// The dialogs run on the main thread (TThread::Synchronize from a worker)
// and need a QApplication; without one they do what the headless default
// does (a log line, the answer No, the choice cancelled).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/uEnlacesCore.h"
#include "platform/Currency.h"

class IClienteMercadoPagoToken;
class IVentanaSincro;
struct TrecPromociones;
class IVentanaSpooler;
class TkbmMemTable;

struct TEnlacesVentanaPrincipal;
struct TEnlacesConfiguracion;
struct TEnlacesConfiguracionPagos;

// What a command whose screen is not built yet answers: the notice
// "Esta función todavía no está disponible en Kestrova." in the themed box,
// and a log line naming the command or screen. Without a QApplication only
// the log line.
inline constexpr const char* kFuncionNoDisponible = "Esta función todavía no está disponible en Kestrova.";
void AvisarFuncionNoDisponible(const std::string& nombre);

// No main window yet: no bounds to save.
std::optional<TGeometriaVentana> GeometriaVentanaPrincipalProvisoria();
// The main window as the synchronisation and the spooler reach it: objects
// whose every call writes a log line (the spooler's only when its icons
// change) and which hold no in-memory tables.
IVentanaSincro* VentanaSincroProvisoria();
IVentanaSpooler* VentanaSpoolerProvisoria();
// The CAEA informing's icon, logged.
void MostrarInformandoCAEAProvisorio(const std::string& hint);
void MostrarErrorCAEAProvisorio(const std::string& hint);
void OcultarIconoCAEAProvisorio();

// No e-invoice or printing subsystem yet: no login, no printing service
// (each logged).
bool LoginAfipWSFEProvisorio();
// No main window servers yet (logged).
void DetenerServidoresPrincipalProvisorio();

// No sale screen yet: no stock limit over the other lines, no customer
// (a final consumer).
Currency ObtenerStockDisponibleProvisorio(const std::string& idProducto, const std::string& idRenglonExcluido);
std::string CondicionIVAClienteActualProvisoria();

// The main window's hooks into the sale screen, devices, dialogs and servers
// not built yet: log lines, the lines table emptied for a
// cleared sale, the deletion reasons of MotivosEliminacion in the option
// picker, no seller prompt, order connectors, updater, local HTTP server
// or backup dialog (each a no-op or a log line).
void InstalarVentanaPrincipalProvisoria(TEnlacesVentanaPrincipal& enlaces);
// No sale screen, customer display or promotions panel yet: the pass's
// refreshes do nothing.
void ActualizarResumenVentaProvisorio(const std::string& motivo);
void BroadcastCustomerDisplayProvisorio(const std::string& motivo);
void MostrarPanelPromocionesProvisorio(const std::vector<TrecPromociones>& sumas);


// The settings form's screens, printers and payment terminals not built yet:
// log lines, no connector, every client fails with "no disponible".
// PedirTexto is left for the composition root.
void InstalarConfiguracionProvisoria(TEnlacesConfiguracion& e, TEnlacesConfiguracionPagos& p);

