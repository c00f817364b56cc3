#include "promotions/uSumasPromociones.h"

#include <algorithm>

#include "platform/TkbmMemTable.h"
#include "sale/uRengVentas.h"

namespace {
bool EsBlanco(unsigned char c) { return c <= ' '; }
const Currency kCien = Currency::FromInt(100);
}  // namespace

std::string NormalizarClavePromocion(const std::string& texto) {
  size_t i = 0, f = texto.size();
  while (i < f && EsBlanco(static_cast<unsigned char>(texto[i]))) ++i;
  while (f > i && EsBlanco(static_cast<unsigned char>(texto[f - 1]))) --f;
  std::string r = texto.substr(i, f - i);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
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

void SumarPromocionPanel(PromocionesArray& a, const std::string& id, const std::string& leyenda, Currency monto) {
  const std::string clave = NormalizarClavePromocion(id);
  for (auto& e : a)
    if (e.Id == clave) {
      e.Monto += monto;
      return;
    }
  TrecPromociones e;
  e.Id = clave;
  e.Leyenda = NormalizarClavePromocion(leyenda);
  e.Monto = monto;
  a.push_back(std::move(e));
}

PromocionesArray CalcularSumasPanel(TkbmMemTable& renglones, const std::function<TRengVentas*()>& linea, bool conIVA) {
  PromocionesArray sumas;
  const int marca = renglones.RecNo();
  try {
    for (renglones.First(); !renglones.Eof(); renglones.Next()) {
      const Currency factor =
          conIVA ? Currency::FromInt(1) + renglones.FieldByName("rPorcIVA").AsCurrency() / kCien : Currency::FromInt(1);
      TRengVentas* r = linea ? linea() : nullptr;
      Currency apilado;
      if (r && r->PromocionTipo0.Activa) {
        apilado = Currency::FromDouble(r->PromocionTipo0.Valor2) * factor;
        SumarPromocionPanel(sumas, r->PromocionTipo0.Texto1, r->PromocionTipo0.Texto2, apilado);
      }
      const Currency promo = renglones.FieldByName("rPromociones").AsCurrency();
      if (promo != Currency())
        SumarPromocionPanel(sumas, renglones.FieldByName("idPromocion").AsString(),
                            renglones.FieldByName("sLeyendaTicket").AsString(), promo * factor - apilado);
    }
  } catch (...) {
    if (marca > 0) renglones.SetRecNo(marca);
    throw;
  }
  if (marca > 0) renglones.SetRecNo(marca);
  return sumas;
}
