#pragma once
// Pieces shared by the kitchen tickets, their reprints and the pre-bills:
// the dashed separator, the quantity formats, the ticket date, the
// "argentina" notice and the option lines of a sale line. Internal to the
// printing library.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "platform/FechaHora.h"
#include "platform/TDataSet.h"
#include "printing/uImpresion.h"

class TDataSet;
class TkbmMemTable;
class TProductoOpcional;

namespace comanda {

// "- - - - - - - - - - - -" and LF.
inline const std::string Separador{"- - - - - - - - - - - -\n"};
// ESC B 4 1 and LF: the kitchen printer's buzzer.
inline const std::string Sonido{"\x1B\x42\x04\x01\x0A", 5};

// The text padded with blanks to `ancho` bytes, never cut (printer text, one
// byte a character).
std::string Izquierda(const std::string& texto, size_t ancho);
// The number with `decimales` decimals and "." (the quantities of the
// tickets).
std::string Numero(double valor, int decimales);
// "dd/mm/yy HH:MM:ss".
std::string FechaHora(TDateTime momento);
// The point of sale (CAEA or ordinary) "0000", "-" and the number "00000000".
std::string NumeroComprobante(bool caea, int32_t numero);
// True when the company's country, trimmed and lower-cased, is "argentina".
bool EsArgentina();
// The separator, "NO VALIDO COMO FACTURA" and the separator.
void AgregarNoValido(TTrabajoImpresion& t);

// The separator, "Cant.  Descripcion" and the separator, centred.
void AgregarTituloCantidades(TTrabajoImpresion& t);

// True when the sellers table is open with more than one seller.
bool VariosVendedores(const TDataSet* vendedores);
// `rotulo`, then "sApellido, sNombre" of the current seller, in the
// printer's code page, and LF.
std::string LineaVendedor(const std::string& rotulo, const TDataSet& vendedores);

// A field as text ("" when the data set has no such field or it is null).
std::string Texto(const TDataSet& ds, const std::string& campo);
// A field as a real (0 when missing or null).
double Real(const TDataSet& ds, const std::string& campo);

// Appends, depth first, one line per option not withdrawn (a withdrawn one's
// own options still count): `prefijo` + "(" + quantity with `decimales` + " X
// " + name padded to `ancho` + ")" and LF, names in the printer's code page.
void AgregarOpciones(TTrabajoImpresion& t, const std::vector<std::unique_ptr<TProductoOpcional>>& opciones,
                     const std::string& prefijo, int decimales, size_t ancho);

// A filter of the caller's table switched off for the call and back on at
// its end, the table's views held meanwhile.
class FiltroSuspendido {
 public:
  explicit FiltroSuspendido(TDataSet& ds) : ds_(ds), filtrado_(ds.Filtered()) {
    if (!filtrado_) return;
    ds_.DisableControls();
    ds_.SetFiltered(false);
  }
  ~FiltroSuspendido() {
    if (!filtrado_) return;
    ds_.SetFiltered(true);
    ds_.EnableControls();
  }
  FiltroSuspendido(const FiltroSuspendido&) = delete;
  FiltroSuspendido& operator=(const FiltroSuspendido&) = delete;

 private:
  TDataSet& ds_;
  bool filtrado_;
};

// One sale line as the tickets read it.
struct Renglon {
  std::string sNombre, sLeyendaComanda, idProducto, componente;  // componente: the line object's name
  double rCantidad = 0, rPorcIVA = 0;
  Currency rPrecioU, rNeto, rTotal, rDescuentos, rPromociones, rImpuestos;
  double idRenglon = 0;
  bool adicional = false;
  double padre = -1;  // an add-on's sIDRenglonPadre; -1 when none
};
// Every row of the sale lines in their order, whatever the filter; the
// table's filter and current row are left as they were.
std::vector<Renglon> LeerRenglones(TkbmMemTable& renglones);

}  // namespace comanda
