// Promotion rows as the engine reads them (the local table Promociones, fed
// by the cloud): the input's lines fill the columns of up to eight rows
// (an empty line is NULL, the numeric columns read as reals), the table is
// loaded and a whole pass runs over a small sale. A row the engine cannot
// take is refused with its error; none may crash or overflow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "EntradaFuzz.h"
#include "core/uContextoPOS.h"
#include "core/uFormatosFecha.h"
#include "platform/TkbmMemTable.h"
#include "promotions/uPromociones.h"
#include "sale/uRengVentas.h"
#include "sale/uRenglonesVenta.h"

namespace {

// Text columns, and the integer and amount columns the engine reads as reals.
const std::vector<TColumnaFuzz> kColumnas = {{"id", false},
                                             {"sDescripcion", false},
                                             {"iTipo", true},
                                             {"fVigenciaDesde", false},
                                             {"fVigenciaHasta", false},
                                             {"bActivo", false},
                                             {"bDomingo", false},
                                             {"bLunes", false},
                                             {"bMartes", false},
                                             {"bMiercoles", false},
                                             {"bJueves", false},
                                             {"bViernes", false},
                                             {"bSabado", false},
                                             {"Cond1idRef", false},
                                             {"Cond2idRef", false},
                                             {"sPromocion", false},
                                             {"Cond1iTipoRef", true},
                                             {"Cond2iTipoRef", true},
                                             {"idSucursal", true},
                                             {"iListaDePrecios", true},
                                             {"Cond1rCantidad", true},
                                             {"Cond1rMonto", true},
                                             {"Cond2rCantidad", true},
                                             {"Bonif1rCantidad", true},
                                             {"Bonif1rMonto", true},
                                             {"Bonif1rPorcentaje", true},
                                             {"bAplicaSobreElPrecio", false},
                                             {"sMediosPago", false},
                                             {"DeletedOn", false},
                                             {"sLeyendaTicket", false}};

struct TVenta {
  TkbmMemTable renglones;
  std::vector<std::unique_ptr<TRengVentas>> lineas;
  TContextoPromociones ctx;

  TVenta() {
    AjustesDePuntoDeVenta();
    DefinirRenglonesEnMemoria(renglones);
    // Four lines: two of family "fam", one of text "2x", one plain.
    const struct {
      const char* cantidad;
      double precio;
      const char* familia;
      const char* texto;
    } filas[] = {{"3", 100, "fam", ""}, {"1", 25.5, "fam", "2x"}, {"12", 3, "", "2x"}, {"2", 0, "", ""}};
    int id = 0;
    for (const auto& f : filas) {
      ++id;
      renglones.Append();
      renglones.FieldByName("idRenglon").SetAsFloat(id);
      renglones.FieldByName("idProducto").SetAsString("prod-" + std::to_string(id));
      renglones.FieldByName("idFamilia").SetAsString(f.familia);
      renglones.FieldByName("sPromocion").SetAsString(f.texto);
      renglones.FieldByName("sTipoProducto").SetAsString("P");
      renglones.FieldByName("rCantidad").SetAsFloat(std::atof(f.cantidad));
      renglones.FieldByName("rPrecioU").SetAsFloat(f.precio);
      renglones.FieldByName("rPorcIVA").SetAsFloat(0);
      renglones.Post();
      auto l = std::make_unique<TRengVentas>(renglones, true, true, true, true);
      l->RecordCurrent = id;
      l->idProducto = "prod-" + std::to_string(id);
      l->sFamilia = f.familia;
      l->sPromocion = f.texto;
      l->TopeDescuentoPromociones = Currency::FromInt(100);
      l->UnidadesPorBulto = Currency::FromInt(id % 2 ? 6 : 0);
      l->Recalcular();
      lineas.push_back(std::move(l));
    }
    ctx.Ahora = [] { return CodificarFechaHora(2026, 12, 16, 12, 0, 0); };
    ctx.Cliente = TClientePromociones{"cli-1", std::string("tipo-1"), "Consumidor Final"};
    ctx.AgruparIdenticos = false;
    ctx.VersionDatos = 30;
    ctx.Sucursal = 1;
    ctx.BuscarRenglon = [this](const std::string& nombre) -> TRengVentas* {
      for (auto& l : lineas)
        if (nombre == "RengVentas" + std::to_string(l->RecordCurrent)) return l.get();
      return nullptr;
    };
    ctx.BuscarProducto = [this](const std::string& id, std::string& familia, std::string& texto) {
      for (auto& l : lineas)
        if (l->idProducto == id) {
          familia = l->sFamilia;
          texto = l->sPromocion;
          return true;
        }
      return false;
    };
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tamano) {
  static TVenta* venta = new TVenta();
  TkbmMemTable filas;
  if (!LlenarTabla(filas, kColumnas, Lineas(datos, tamano), 8)) return 0;
  TTablaPromociones promociones;
  try {
    promociones.Cargar(filas);
  } catch (const std::exception&) {
    return 0;  // a value the money type refuses: the table is not loaded
  }
  TMotorPromociones motor(promociones, venta->renglones, venta->ctx);
  try {
    motor.AplicarPromociones();
  } catch (const std::exception&) {
    // A pass that fails reaches its caller with its message, as in the program.
  }
  return 0;
}
