#include "promotions/uPromocionesVenta.h"

#include <cstdint>
#include <vector>

#include "core/uContextoPOS.h"
#include "platform/TkbmMemTable.h"
#include "promotions/uPromociones.h"
#include "sale/uTarjetas.h"
#include "sale/uVentaEnCurso.h"

namespace {

std::optional<std::string> TextoNoNulo(const TDataSet& ds, const char* campo) {
  const TField* f = ds.FindField(campo);
  if (f == nullptr || f->IsNull()) return std::nullopt;
  return f->AsString();
}

// The text of a field as TextoNoNulo gives it (empty for a missing or null
// field) into `destino`, which keeps its room.
void TomarTextoNoNulo(const TField* f, std::string& destino) {
  if (f == nullptr)
    destino.clear();
  else
    f->TomarTexto(destino);
}

// Sets a flag for the lifetime of the object, whatever leaves the scope.
class Bandera {
 public:
  explicit Bandera(bool& b) : b_(b), antes_(b) { b_ = true; }
  ~Bandera() { b_ = antes_; }
  Bandera(const Bandera&) = delete;
  Bandera& operator=(const Bandera&) = delete;

 private:
  bool& b_;
  bool antes_;
};

}  // namespace

struct TPromocionesVenta::Estado {
  explicit Estado(TkbmMemTable& renglones) : motor(tabla, renglones, contexto) {}
  TTablaPromociones tabla;
  TContextoPromociones contexto;
  TMotorPromociones motor;
  // What `tabla` was read from, when it came from the in-memory data set:
  // its fields and the stamps of its visible rows in order. Stamps are never
  // given twice and are renewed whenever a row is posted or loaded, so the
  // same fields and the same stamps are the same rows with the same values.
  bool leidaDelDataSet = false;
  uint64_t versionCampos = 0;
  std::vector<uint64_t> sellos;

  bool MismasFilas(const TDataSet& ds) const {
    if (!leidaDelDataSet || ds.State() != TDataSetState::dsBrowse || ds.VersionCampos() != versionCampos ||
        static_cast<size_t>(ds.RecordCount()) != sellos.size())
      return false;
    for (size_t i = 0; i < sellos.size(); ++i)
      if (ds.SelloEn(static_cast<int>(i)) != sellos[i]) return false;
    return true;
  }
  void RecordarFilas(const TDataSet& ds) {
    sellos.clear();
    for (int i = 0; i < ds.RecordCount(); ++i) sellos.push_back(ds.SelloEn(i));
    versionCampos = ds.VersionCampos();
    leidaDelDataSet = ds.State() == TDataSetState::dsBrowse;
  }
};

TPromocionesVenta::TPromocionesVenta(TVentaEnCurso& venta, TDataSet* promociones, TDataSet* clientes)
    : venta_(venta),
      promociones_(promociones),
      clientes_(clientes),
      e_(std::make_unique<Estado>(venta.tblRenglones)) {
  TContextoPromociones& contexto = e_->contexto;
  contexto.BuscarRenglon = [this](const std::string& nombre) { return venta_.BuscarRenglon(nombre); };
  contexto.VersionRenglones = [this] { return venta_.VersionRenglones(); };
  // The product's row read where it lies: the catalog's cursor (the
  // cashier's place in the product list) neither moves nor has to be found
  // again among tens of thousands of rows for each line.
  // The two columns are found once while the catalogue keeps its layout,
  // and their texts read in place.
  contexto.BuscarProducto = [this, campoFamilia = TCampoGuardado{}, campoPromocion = TCampoGuardado{}](
                                const std::string& id, std::string& familia, std::string& promocion) mutable {
    TkbmMemTable& p = venta_.Productos;
    if (!p.Active()) return false;
    return p.LeerFilaBuscada("id", {TValor::Texto(id)}, [&] {
      TomarTextoNoNulo(campoFamilia.En(p, "idFamilia"), familia);
      TomarTextoNoNulo(campoPromocion.En(p, "sPromocion"), promocion);
    });
  };
}

TPromocionesVenta::~TPromocionesVenta() = default;

TMotorPromociones& TPromocionesVenta::Motor() { return e_->motor; }

const TContextoPromociones& TPromocionesVenta::Contexto() const { return e_->contexto; }

void TPromocionesVenta::PrepararContexto() {
  TTablaPromociones& tabla = e_->tabla;
  TContextoPromociones& contexto = e_->contexto;
  if (promociones_ != nullptr && promociones_->Active()) {
    // The rows the table was read from, not changed since: the same table.
    if (!e_->MismasFilas(*promociones_)) {
      e_->leidaDelDataSet = false;
      TTablaPromociones nueva;
      nueva.Cargar(*promociones_);
      tabla = std::move(nueva);
      e_->RecordarFilas(*promociones_);
    }
  } else {
    e_->leidaDelDataSet = false;
    TTablaPromociones nueva;
    nueva.CargarDesdeBase();
    tabla = std::move(nueva);
  }
  contexto.MesaAbierta = venta_.MesaActual;
  contexto.ListaDePrecios = venta_.ListaPrecioActual;
  contexto.Sucursal = LocalPOS.IdSucursalActual.Get();
  contexto.VersionDatos = LocalPOS.VersionDatos;
  contexto.AgruparIdenticos = LocalPOS.bAgruparProductosIdenticos;
  contexto.UsarPrecioNeto = LocalPOS.bUsarPrecioNeto;
  contexto.CondicionIVAEmpresa = LocalPOS.sCondicionIVA;
  contexto.CerrandoVenta = venta_.CobroAceptado;
  contexto.CodigoAfiliado = CodigoAfiliado ? CodigoAfiliado() : std::string();
  // The payment lines on the collection screen now: the customer promotion
  // counts only the share an affiliate pays outside the current account.
  contexto.Pagos.clear();
  for (const auto& t : ListaTarjetas)
    if (t != nullptr) contexto.Pagos.push_back({t->Tipo, t->Total});
  contexto.Cliente.reset();
  if (clientes_ != nullptr && clientes_->Active() && !clientes_->IsEmpty()) {
    TClientePromociones c;
    c.id = TextoNoNulo(*clientes_, "id").value_or("");
    c.idTipoCliente = TextoNoNulo(*clientes_, "idTipoCliente");
    c.sCondicionIVA = TextoNoNulo(*clientes_, "sCondicionIVA").value_or("");
    contexto.Cliente = c;
  }
}

void TPromocionesVenta::AplicarPromociones() {
  // A pass already running (a line setter fired a line event) is not
  // started again.
  if (venta_.AplicandoPromociones) return;
  PrepararContexto();
  Bandera b(venta_.AplicandoPromociones);
  e_->motor.AplicarPromociones();
  // The payment-method discounts this pass found, for the checkout.
  const TMotorPromociones& m = e_->motor;
  venta_.PorcDescEfectivo = m.MejorPorcentajeEfectivo;
  venta_.PorcDescDebito = m.MejorPorcentajeDebito;
  venta_.LeyendaDescuentoEfectivo = m.LeyendaEfectivo;
  venta_.LeyendaDescuentoDebito = m.LeyendaDebito;
}

void TPromocionesVenta::LimpiarVenta() { e_->motor.LimpiarVenta(); }

bool TPromocionesVenta::HayPromocionCliente() {
  PrepararContexto();
  TPromocionTipo0 r;
  e_->motor.ObtenerMejorPromocionTipo0(r);
  return r.Activa;
}

void TPromocionesVenta::ReiniciarPromocionCliente() {
  e_->motor.PorcentajeCliente = Currency();
  e_->motor.ParticipacionCliente = Currency::FromInt(1);
}
