#pragma once
// The customer list's query and the customer picker's search, headless.
// The form (catalogue/screens/uFormListClientes.h) shows the result and the
// picker (catalogue/screens/uSeleccionarCliente.h) filters the main window's
// customer table with the predicate. Every typed value is bound or compared
// in code, never pasted into a statement or a filter text.
#include <optional>
#include <string>

#include "data/uRegistroGenerico.h"
#include "platform/TDataSet.h"

struct TFiltrosClientes {
  std::optional<std::string> idTipoCliente;  // "Tipo" on with a type chosen
  bool SoloConCredito = false;
  std::optional<int> DiasConVentas;  // "Con ventas en los ultimos" N "días"
  std::string CampoFiltro = "RazonSocial";
  std::string Busqueda;
  bool ConColor = false;  // the working copy has the column sColor
  std::string Ahora;      // ISO UTC; "" now
};
// The list's SELECT (id, sColor, Codigo, RazonSocial, Condicion, CUIT,
// Credito, Localidad, Telefono, eMail, soperadorcreacion, Tipo) with its
// conditions, ordered by the customer code. A search column that is not one
// of the result's searches the name.
TSentenciaSQL ConsultaListClientes(const TFiltrosClientes& f);

// The picker's filter for the text: empty, the active customers; otherwise
// active customers whose sRazonSocial or sDomicilio contains it, whose
// sTelefono, sCUIT or sDocumento begins with it, or whose sCodCliente equals
// it, ignoring letter case.
TDataSet::Filtro FiltroSeleccionarCliente(const std::string& texto);

inline constexpr const char* kMsgClientePredeterminado = "No se pueden editar los clientes predeterminados.";
