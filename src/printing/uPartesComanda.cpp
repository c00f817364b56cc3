/*
 * Supplies the text formats and table reads from which ticket jobs are put together. A job is a
 * list of strings that the Agregar functions extend at its end, so the order of calls is the order
 * of the printed pieces. LeerRenglones copies the sale lines into plain structs, which lets
 * printing code work on them without moving the table's cursor.
 */
#include "printing/uPartesComanda.h"

#include <cstdio>
#include <cstdlib>

#include "core/uContextoPOS.h"
#include "core/uFormatosNumeros.h"
#include "platform/TDataSet.h"
#include "platform/TkbmMemTable.h"
#include "platform/TextoAscii.h"
#include "sale/uProductoOpcional.h"
#include "sale/uRenglonesVenta.h"

namespace comanda {

// The size test also protects the subtraction: the sizes are unsigned, so a longer text would wrap
// round to a huge padding.
std::string Izquierda(const std::string& texto, size_t ancho) {
  return texto.size() >= ancho ? texto : texto + std::string(ancho - texto.size(), ' ');
}

std::string Numero(double valor, int decimales) { return RealATextoPunto(valor, decimales); }

std::string FechaHora(TDateTime momento) {
  const PartesFecha p = DecodificarFechaHora(momento);
  char b[40];
  std::snprintf(b, sizeof b, "%02d/%02d/%02d %02d:%02d:%02d", p.dia, p.mes, p.anio % 100, p.hora, p.minuto,
                p.segundo);
  return b;
}

std::string NumeroComprobante(bool caea, int32_t numero) {
  // A stored point of sale that is not a number becomes 0 through atoi. Point of sale 3 and number
  // 125 give "0003-00000125"; the widths are minimums, so longer numbers are not cut.
  const int32_t pv = caea ? LocalPOS.IdPVCAEAActual.Get() : std::atoi(LeerDatoPOS(&TrecPOS::idPV).c_str());
  char b[40];
  std::snprintf(b, sizeof b, "%04d-%08d", pv, numero);
  return b;
}

bool EsArgentina() { return AMinusculas(RecortarBlancos(LocalPOS.sPais)) == "argentina"; }

void AgregarNoValido(TTrabajoImpresion& t) {
  t.push_back(Separador);
  t.push_back("NO VALIDO COMO FACTURA\n");
  t.push_back(Separador);
}

void AgregarTituloCantidades(TTrabajoImpresion& t) {
  // Alignment stays in force until changed, so the block ends on left for the item lines that
  // follow.
  t.insert(t.end(), {escpos::AlinearCentro, Separador, escpos::AlinearIzquierda, "Cant.  Descripcion\n",
                     escpos::AlinearCentro, Separador, escpos::AlinearIzquierda});
}

bool VariosVendedores(const TDataSet* v) { return v != nullptr && v->Active() && v->RecordCount() > 1; }

std::string LineaVendedor(const std::string& rotulo, const TDataSet& v) {
  return ConvertirACodigoImpresora(rotulo + Texto(v, "sApellido") + ", " + Texto(v, "sNombre")) + "\n";
}

std::string Texto(const TDataSet& ds, const std::string& campo) {
  const TField* f = ds.FindField(campo);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

double Real(const TDataSet& ds, const std::string& campo) {
  const TField* f = ds.FindField(campo);
  return f == nullptr || f->IsNull() ? 0.0 : f->AsFloat();
}

void AgregarOpciones(TTrabajoImpresion& t, const std::vector<std::unique_ptr<TProductoOpcional>>& opciones,
                     const std::string& prefijo, int decimales, size_t ancho) {
  for (const auto& o : opciones) {
    if (!o) continue;
    // The name is converted before it is padded because the width counts bytes, and an accented
    // letter may take more of them before conversion. Quantity 2 of "Queso" with no decimals and
    // width 8 gives "(2 X Queso   )".
    if (!o->bEliminar())
      t.push_back(prefijo + "(" + Numero(o->Cantidad(), decimales) + " X " +
                  Izquierda(ConvertirACodigoImpresora(o->Nombre), ancho) + ")\n");
    // Nested options get the same prefix, so depth does not show as indentation.
    if (!o->Opcionales.empty()) AgregarOpciones(t, o->Opcionales, prefijo, decimales, ancho);
  }
}

std::vector<Renglon> LeerRenglones(TkbmMemTable& t) {
  std::vector<Renglon> r;
  if (!t.Active()) return r;
  const bool filtrada = t.Filtered();
  // Taken while the caller's filter is still on, so it marks the row the caller was on; 0 stands
  // for an empty view.
  const TDataSet::Bookmark actual = t.IsEmpty() ? 0 : t.GetBookmark();
  t.DisableControls();
  // Add-ons and other rows hidden by the filter must be read too. The controls are already
  // disabled, so views do not follow the walk.
  t.SetFiltered(false);
  auto moneda = [&](const char* campo) {
    const TField* f = t.FindField(campo);
    return f == nullptr || f->IsNull() ? Currency() : f->AsCurrency();
  };
  for (t.First(); !t.Eof(); t.Next()) {
    Renglon l;
    l.sNombre = Texto(t, "sNombre");
    l.sLeyendaComanda = Texto(t, "sLeyendaComanda");
    l.idProducto = Texto(t, "idProducto");
    l.componente = NombreRengVentas(t, LocalPOS.bAgruparProductosIdenticos);
    l.rCantidad = Real(t, "rCantidad");
    l.rPorcIVA = Real(t, "rPorcIVA");
    l.rPrecioU = moneda("rPrecioU");
    l.rNeto = moneda("rNeto");
    l.rTotal = moneda("rTotal");
    l.rDescuentos = moneda("rDescuentos");
    l.rPromociones = moneda("rPromociones");
    l.rImpuestos = moneda("rImpuestos");
    l.idRenglon = Real(t, "idRenglon");
    l.adicional = Texto(t, "bEsAdicional") == "T";
    double padre = 0;
    // Text that is empty or not a number leaves padre at -1.
    if (LeerRealPunto(RecortarBlancos(Texto(t, "sIDRenglonPadre")), padre)) l.padre = padre;
    r.push_back(std::move(l));
  }
  // The filter returns before the cursor, since changing it can move the current row. Controls
  // come back last, when both are restored.
  t.SetFiltered(filtrada);
  if (actual != 0 && t.BookmarkValid(actual)) t.GotoBookmark(actual);
  t.EnableControls();
  return r;
}

}  // namespace comanda
