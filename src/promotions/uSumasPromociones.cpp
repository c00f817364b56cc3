#include "promotions/uSumasPromociones.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/uFormatosMoneda.h"
#include "platform/TkbmMemTable.h"
#include "sale/uRengVentas.h"

namespace {
bool EsBlanco(unsigned char c) { return c <= ' '; }
const Currency kCien = Currency::FromInt(100);
}  // namespace

namespace {
// NormalizarClavePromocion into `r`, which keeps its room.
void NormalizarClaveEn(std::string_view texto, std::string& r) {
  size_t i = 0, f = texto.size();
  while (i < f && EsBlanco(static_cast<unsigned char>(texto[i]))) ++i;
  while (f > i && EsBlanco(static_cast<unsigned char>(texto[f - 1]))) --f;
  r.assign(texto.substr(i, f - i));
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}
}  // namespace

std::string NormalizarClavePromocion(const std::string& texto) {
  std::string r;
  NormalizarClaveEn(texto, r);
  return r;
}

void SumarPromocion(PromocionesArray& a, const std::string& nombre, Currency monto) {
  const std::string clave = NormalizarClavePromocion(nombre);
  for (auto& e : a)
    if (e.Promocion == clave) {
      e.Monto += monto;
      return;
    }
  TrecPromociones e;
  e.Promocion = clave;
  e.Monto = monto;
  a.push_back(std::move(e));
}

namespace {
// A new entry of the panel under its normalised key.
void AgregarAlPanel(PromocionesArray& a, const std::string& clave, const std::string& leyenda, Currency monto) {
  TrecPromociones e;
  e.Id = clave;
  e.Leyenda = NormalizarClavePromocion(leyenda);
  e.Monto = monto;
  a.push_back(std::move(e));
}
}  // namespace

void SumarPromocionPanel(PromocionesArray& a, const std::string& id, const std::string& leyenda, Currency monto) {
  const std::string clave = NormalizarClavePromocion(id);
  for (auto& e : a)
    if (e.Id == clave) {
      e.Monto += monto;
      return;
    }
  AgregarAlPanel(a, clave, leyenda, monto);
}

namespace {
// SumarPromocionPanel over many rows: each entry found by its key in a map
// instead of a walk of the entries, the key normalised into kept room.
// Consecutive sums under the same raw id (the rows of one promotion) go to
// the entry of the last one without building the key again.
struct SumasPanel {
  PromocionesArray& sumas;
  std::unordered_map<std::string, size_t> posicion;
  std::string clave;
  struct Ultima {
    std::string id;
    size_t entrada = 0;
    bool hay = false;
  };
  // `leyenda()` gives the legend, asked only for a new entry.
  template <typename Leyenda>
  void Sumar(Ultima& ultima, std::string_view id, const Leyenda& leyenda, Currency monto) {
    if (ultima.hay && ultima.id == id) {
      sumas[ultima.entrada].Monto += monto;
      return;
    }
    NormalizarClaveEn(id, clave);
    auto [it, nueva] = posicion.try_emplace(clave, sumas.size());
    if (nueva)
      AgregarAlPanel(sumas, clave, leyenda(), monto);
    else
      sumas[it->second].Monto += monto;
    ultima.id.assign(id);
    ultima.entrada = it->second;
    ultima.hay = true;
  }
};
}  // namespace

PromocionesArray CalcularSumasPanel(TkbmMemTable& renglones, const std::function<TRengVentas*()>& linea, bool conIVA) {
  PromocionesArray sumas;
  SumasPanel panel{sumas, {}, {}};
  const int marca = renglones.RecNo();
  try {
    if (!renglones.IsEmpty()) {
      const TField* porcIVA = conIVA ? &renglones.FieldByName("rPorcIVA") : nullptr;
      const TField& promociones = renglones.FieldByName("rPromociones");
      const TField& idPromocion = renglones.FieldByName("idPromocion");
      const TField& leyenda = renglones.FieldByName("sLeyendaTicket");
      SumasPanel::Ultima ultimaApilada, ultimaFila;
      std::string textoId;
      for (renglones.First(); !renglones.Eof(); renglones.Next()) {
        // The VAT factor read only for a row that adds to the panel. Each
        // row's amount is shown in cents, as the ticket prints it, so the
        // panel's sum is the sum of what the lines show.
        std::optional<Currency> factor;
        auto conFactor = [&](Currency v) {
          if (!factor)
            factor = porcIVA ? Currency::FromInt(1) + porcIVA->AsCurrency() / kCien : Currency::FromInt(1);
          return RedondearMoneda(v * *factor, 2);
        };
        TRengVentas* r = linea ? linea() : nullptr;
        Currency apilado;
        if (r && r->PromocionTipo0.Activa) {
          apilado = conFactor(Currency::FromDouble(r->PromocionTipo0.Valor2));
          panel.Sumar(
              ultimaApilada, r->PromocionTipo0.Texto1, [&] { return r->PromocionTipo0.Texto2; }, apilado);
        }
        const Currency promo = promociones.AsCurrency();
        if (promo != Currency()) {
          idPromocion.TomarTexto(textoId);
          panel.Sumar(
              ultimaFila, textoId, [&] { return leyenda.AsString(); }, conFactor(promo) - apilado);
        }
      }
    }
  } catch (...) {
    if (marca > 0) renglones.SetRecNo(marca);
    throw;
  }
  if (marca > 0) renglones.SetRecNo(marca);
  return sumas;
}
