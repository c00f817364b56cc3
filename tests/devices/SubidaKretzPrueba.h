/*
 * Builds the small world an upload runs in, with no screen and nobody at the keyboard. A test
 * fills the product table and the global scale list, hands `guion.d` to the upload, and afterwards
 * reads the questions and messages that the callbacks stored in TDialogosGuion. SubidaKretzBase
 * saves three globals (timings, ports and till settings) before a test changes them and puts them
 * back afterwards, so one test's ports or waits do not reach the next. The scale list is global
 * too and is emptied at both ends.
 */
#pragma once
// What the upload tests share: the product list's table as the list builds
// it, scripted answers to the upload's questions and messages, and the
// waits shrunk.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "devices/uBalanzaKretz.h"
#include "devices/uBalanzas.h"
#include "devices/uSubidaKretz.h"
#include "platform/TkbmMemTable.h"

// A table with the columns the product list hands over.
inline void CrearTablaProductos(TkbmMemTable& t) {
  t.AddFieldDef("Seleccionado", TFieldType::ftInteger);
  t.AddFieldDef("id", TFieldType::ftString, 36);
  t.AddFieldDef("Codigo", TFieldType::ftString, 40);
  t.AddFieldDef("Nombre", TFieldType::ftString, 200);
  t.AddFieldDef("Precio", TFieldType::ftFloat);
  t.AddFieldDef("Precio2", TFieldType::ftFloat);
  t.AddFieldDef("bEsFraccionado", TFieldType::ftString, 1);
  t.AddFieldDef("iDiasVencimiento", TFieldType::ftInteger);
  t.AddFieldDef("iDiasConsumoPreferente", TFieldType::ftInteger);
  t.AddFieldDef("bImprimirFechaEnvasado", TFieldType::ftString, 1);
  t.AddFieldDef("sUrlImage1", TFieldType::ftString, 200);
  t.CreateTable();
}

// The values follow the column order of CrearTablaProductos, so a column added there needs its
// value here in the same place. `precio` fills both price columns.
inline void AgregarProducto(TkbmMemTable& t, const std::string& codigo, const std::string& nombre, double precio,
                            int seleccionado = 1) {
  t.AppendRecord({TValor::Entero(seleccionado), TValor::Texto("id-" + codigo), TValor::Texto(codigo),
                  TValor::Texto(nombre), TValor::Real(precio), TValor::Real(precio), TValor::Texto("T"),
                  TValor::Entero(0), TValor::Entero(0), TValor::Texto("F"), TValor::Texto("")});
}

// A pass picks scales by position in ListaBalanzas, so the order of these calls decides which
// index a test has to tick.
inline void AgregarBalanza(const std::string& nombre, const std::string& modelo, const std::string& tipo,
                           const std::string& conexion) {
  auto b = std::make_unique<TBalanza>();
  b->id = "id-" + nombre;
  b->nombre = nombre;
  b->modelo = modelo;
  b->tipo = tipo;
  b->conexion = conexion;
  ListaBalanzas.push_back(std::move(b));
}

// The dialogs of an upload, answered from a script and recorded.
struct TDialogosGuion {
  std::deque<bool> respuestas;  // to the system questions, in order (then No)
  std::deque<int> resultados;   // to the message boxes asking Yes/No (then No)
  std::vector<std::string> preguntas;
  std::vector<std::string> mensajes;  // "caption|text"
  int procesados = 0;
  bool botonHabilitado = true;
  bool accionHabilitada = true;
  TDialogosSubida d;

  // The callbacks hold `this`, so the object has to stay where it was built while `d`, or a copy
  // of `d`, is in use.
  TDialogosGuion() {
    d.Preguntar = [this](const std::string& p) {
      preguntas.push_back(p);
      if (respuestas.empty()) return false;
      const bool r = respuestas.front();
      respuestas.pop_front();
      return r;
    };
    d.Mensaje = [this](const std::string& caption, const std::string& texto, int, int botones) {
      mensajes.push_back(caption + "|" + texto);
      // A box with only an OK button returns 1 and takes nothing from `resultados`; with that
      // queue empty, the other boxes return 7, which stands for No.
      if (botones == kSubidaBotonOK) return 1;
      if (resultados.empty()) return 7;
      const int r = resultados.front();
      resultados.pop_front();
      return r;
    };
    d.ProcesarEventos = [this] { ++procesados; };
    d.HabilitarBoton = [this](bool b) { botonHabilitado = b; };
    d.HabilitarAccion = [this](bool b) { accionHabilitada = b; };
  }
};

class SubidaKretzBase : public testing::Test {
 protected:
  void SetUp() override {
    tiempos_ = TiemposKretz;
    puertos_ = PuertosBalanza;
    pos_ = LocalPOS;
    TiemposKretz.LecturaMs = 150;
    TiemposKretz.ReintentoMs = 1;
    TiemposKretz.ReaperturaMs = 1;
    TiemposKretz.PausaCada50Ms = 0;
    TiemposKretz.PausaProductoMs = 0;
    TiemposKretz.ConexionSubidaMs = 1000;
    ListaBalanzas.clear();
    CrearTablaProductos(productos);
  }
  void TearDown() override {
    TiemposKretz = tiempos_;
    PuertosBalanza = puertos_;
    LocalPOS = pos_;
    ListaBalanzas.clear();
  }

  TkbmMemTable productos;
  TDialogosGuion guion;

 private:
  TTiemposKretz tiempos_;
  TPuertosBalanza puertos_;
  TrecPOS pos_;
};
