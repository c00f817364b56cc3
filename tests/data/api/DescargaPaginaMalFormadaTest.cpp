// Pages whose text or rows are not what the download expects: the error the
// download raises, the rows it leaves stored and the stamp it records.
#include <gtest/gtest.h>

#include <string>

#include "data/api/DescargaPrueba.h"
#include "data/api/uActualizarTablas.h"
#include "data/api/uDescargaTablas.h"
#include "platform/Json.h"

namespace {

using nlohmann::ordered_json;

class DescargaPaginaMalFormadaTest : public DescargaPrueba {
 protected:
  int Filas(const std::string& tabla) { return std::stoi(Valor("SELECT count(*) FROM " + tabla)); }

  // The text of a valid product row.
  static std::string Fila(int n) { return Producto(n, "2024-01-01T00:00:00.000Z", "2024-01-01T00:00:00.000Z").dump(); }

  // The error a download raises for a page that the JSON reader refuses.
  static std::string ErrorEsperado(const std::string& pagina) {
    std::string error;
    EXPECT_FALSE(IntentarTextoAJson(pagina, &error)) << pagina;
    return "Error al descargar: " + SinFragmento("Error de JSON: " + error);
  }
};

// A malformed row on the second page of a batch: the download fails with the
// reader's error and stores nothing of the batch (the first page included),
// whether the page came compressed or not.
TEST_F(DescargaPaginaMalFormadaTest, FilaMalFormadaFallaSinGuardarNadaDelLote) {
  struct Caso {
    const char* nombre;
    std::string fila;  // the second row of the second page
  };
  const Caso casos[] = {
      {"coma de mas", R"({"id":"p004","snombre":"x",})"},
      {"miembro sin valor", R"({"id":"p004","snombre":})"},
      {"texto sin cerrar", R"({"id":"p004","snombre":"x})"},
      {"sustituto suelto", R"({"id":"p004","snombre":"a\ud800z"})"},
      {"sustituto bajo primero", R"({"id":"p004","snombre":"a\udc00\ud800z"})"},
      {"escape desconocido", R"({"id":"p004","snombre":"a\xz"})"},
      {"control sin escapar", "{\"id\":\"p004\",\"snombre\":\"a\tz\"}"},
      {"cero a la izquierda", R"({"id":"p004","snombre":"x","rpreciou":012})"},
      {"numero sin decimales", R"({"id":"p004","snombre":"x","rpreciou":1.})"},
      {"exponente vacio", R"({"id":"p004","snombre":"x","rpreciou":1e})"},
      {"numero que desborda", R"({"id":"p004","snombre":"x","rpreciou":1e400})"},
      {"literal mal escrito", R"({"id":"p004","snombre":"x","bactivo":tru})"},
      {"clave sin comillas", R"({id:"p004"})"},
      {"lista dentro sin cerrar", R"({"id":"p004","otros":[1,2})"},
  };
  for (bool gzip : {true, false}) {
    for (const auto& c : casos) {
      Sql("DELETE FROM Productos");
      const std::string segunda = "[" + Fila(3) + "," + c.fila + "]";
      nube_->Responder("GET", "^/api/Productos$", 200, "[" + Fila(1) + "," + Fila(2) + "]", 1, "", 0, {}, gzip);
      nube_->Responder("GET", "^/api/Productos$", 200, segunda, 1, "", 0, {}, gzip);
      std::string cambios, ids, stamp = "antes";
      TEstadoDescarga estado;
      EXPECT_EQ(MensajeDeFallo([&] { DescargarCambiosTabla("Productos", "", cambios, ids, stamp, &estado, 2); }),
                ErrorEsperado(segunda))
          << c.nombre << " gzip " << gzip;
      EXPECT_EQ(Filas("Productos"), 0) << c.nombre;
      EXPECT_EQ(ids, "") << c.nombre;
      EXPECT_EQ(stamp, "") << c.nombre;
      EXPECT_EQ(PeticionesA("GET", "/api/Productos").size(), 2u) << c.nombre;
      nube_->LimpiarPeticiones();
    }
  }
}

// A malformed row in the only page of a table update: the error reaches the
// caller and the local stamp stays where it was.
TEST_F(DescargaPaginaMalFormadaTest, FilaMalFormadaNoMueveLaEstampa) {
  const std::string viejo = "2020-01-01T00:00:00.000Z";
  ModeloLocal("Productos", 1, viejo);
  const std::string pagina = "[" + Fila(1) + R"(,{"id":"p002","snombre":"x",,"rpreciou":1})" + "," + Fila(3) + "]";
  nube_->Responder("GET", "^/api/Productos$", 200, pagina, 1, "", 0, {{"Ultima-Modificacion-DML", "2025-01-01T00:00:00.000Z"}},
                   true);
  std::string cambios, ids;
  EXPECT_EQ(MensajeDeFallo([&] { CargarTablaDesdeApi("Productos", cambios, ids, viejo, "2099-01-01T00:00:00.000Z"); }),
            ErrorEsperado(pagina));
  EXPECT_EQ(Filas("Productos"), 0);
  EXPECT_EQ(DmlLocal("Productos"), viejo);
  EXPECT_EQ(cambios, "");
}

// Rows that are valid JSON but odd: an element that is not an object, a
// member of a kind no column takes, a repeated member (the first counts),
// escaped names and texts. Each row is handled as the row writer handles it:
// the refused ones are counted and do not hold the stamp back.
TEST_F(DescargaPaginaMalFormadaTest, FilasRarasSeGuardanComoSiempre) {
  const std::string viejo = "2020-01-01T00:00:00.000Z";
  ModeloLocal("Productos", 1, viejo);
  const std::string pagina = "[" + Fila(1) +
                             R"(, 7, null, [1,2],
      {"id":"p003","snombre":{"a":[1,{"b":2}]},"rpreciou":3},
      {"id":"p004","snombre":"Primero","snombre":"Segundo","rpreciou":4,"rpreciou":"cuatro"},
      {"i\u0064":"p005","sn\u006fmbre":"\u00d1and\u00fa \"comillas\" \\ \/ \ud83d\ude00 O'Higgins","rpreciou":-0,
       "insertedon":"2024-06-06T00:00:00.000Z","updatedon":null,"scodproducto":12.50},
      {"id":"p006","snombre":"Entero grande","rpreciou":18446744073709551616,"sCodProducto":"mayusculas"},
      {"id":"p007","snombre":"Real","rpreciou":1.2345678901234567e2,"scodproducto":true,"otro":{"x":[]}},
      {"id":7,"snombre":"Id numerico","rpreciou":-12}
    ])";
  nube_->Responder("GET", "^/api/Productos$", 200, pagina, 1, "", 0, {{"Ultima-Modificacion-DML", "2025-01-01T00:00:00.000Z"}},
                   true);
  std::string cambios, ids;
  EXPECT_EQ(CargarTablaDesdeApi("Productos", cambios, ids, viejo, "2099-01-01T00:00:00.000Z"), 10);
  EXPECT_EQ(ids, "'p001','p003','p004','p005','p006','p007'");
  EXPECT_EQ(Valor("SELECT group_concat(id || '|' || ifnull(sCodProducto, '-') || '|' || sNombre || '|' || "
                  "ifnull(rPrecioU, '-') || '|' || typeof(rPrecioU), ';') FROM (SELECT * FROM Productos ORDER BY id)"),
            "7|-|Id numerico|-12.0|real;"
            "p001|C1|Nombre 1|11.5|real;"
            "p004|-|Primero|4.0|real;"
            "p005|12.5|\xC3\x91" "and\xC3\xBA \"comillas\" \\ / \xF0\x9F\x98\x80 O'Higgins|0.0|real;"
            "p006|-|Entero grande|1.8446744073709601e+19|real;"
            "p007|-|Real|123.45678901234599|real");
  EXPECT_EQ(cambios,
            "C1 - Nombre 1                      $    11.50\n"
            "12.5 - \xC3\x91" "and\xC3\xBA \"comillas\" \\ / ...    $     0.00\n");
  EXPECT_EQ(DmlLocal("Productos"), "2025-01-01T00:00:00.000Z");
}

// Valid pages that the quick check leaves to the JSON reader (a byte-order
// mark, nesting deeper than it follows): the reader's document is stored,
// in the batch with the pages read straight from their text.
TEST_F(DescargaPaginaMalFormadaTest, PaginaQueSoloTomaElLectorJsonSeGuardaIgual) {
  const std::string hondo = std::string(300, '[') + std::string(300, ']');
  for (bool gzip : {true, false}) {
    Sql("DELETE FROM Productos");
    nube_->Responder("GET", "^/api/Productos$", 200, "[" + Fila(1) + "," + Fila(2) + "]", 1, "", 0, {}, gzip);
    nube_->Responder("GET", "^/api/Productos$", 200, "\xEF\xBB\xBF[" + Fila(3) + "," + Fila(4) + "]", 1, "", 0, {},
                     gzip);
    nube_->Responder("GET", "^/api/Productos$", 200,
                     R"([{"id":"p005","snombre":"Hondo","rpreciou":5,"otro":)" + hondo + "}," + Fila(6) + "]", 1, "",
                     0, {}, gzip);
    nube_->Responder("GET", "^/api/Productos$", 200, "[]", 1, "", 0, {}, gzip);
    std::string cambios, ids, stamp;
    TEstadoDescarga estado;
    EXPECT_EQ(DescargarCambiosTabla("Productos", "", cambios, ids, stamp, &estado, 2), 6) << gzip;
    EXPECT_EQ(ids, "'p001','p002','p003','p004','p005','p006'") << gzip;
    EXPECT_EQ(Valor("SELECT group_concat(id || '=' || sNombre, ',') FROM (SELECT * FROM Productos ORDER BY id)"),
              "p001=Nombre 1,p002=Nombre 2,p003=Nombre 3,p004=Nombre 4,p005=Hondo,p006=Nombre 6")
        << gzip;
    EXPECT_FALSE(estado.FilaFallida) << gzip;
  }
}

}  // namespace
