/*
 * Checks the export of a dataset to xlsx, ods and csv by writing real files and reading them back
 * with a Python script run as a separate process, so an encoding mistake cannot cancel itself out
 * on the way back. Leer runs that script and returns its findings as JSON, which the tests compare
 * with rows built by Celdas and EncabezadoLibro. Most tests share one three-row table and a folder
 * that holds nothing but exported files, so a listing of the folder shows leftovers too. The last
 * one exports a query on a SQLite table instead. The machine needs python3 to run them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/BaseLocalPrueba.h"
#include "data/uExportar.h"
#include "platform/Exception.h"
#include "platform/FechaHora.h"
#include "platform/TSQLQuery.h"
#include "platform/TkbmMemTable.h"
#include "support/ProcesoPrueba.h"
#include "support/TestUtil.h"

namespace {

using json = nlohmann::ordered_json;
using Nombres = std::vector<std::string>;

// Reads an exported file back as a spreadsheet program would, with nothing
// but Python's standard library, and writes what it found as JSON:
// {"hojas": [...], "filas": [[[kind, text], ...], ...]} for the workbooks
// (kind "s" text, "n" number, "b" flag, "d" date or time in ISO form, "" empty;
// trailing empty cells dropped) and {"bom": bool, "filas": [[text, ...]]} for
// CSV. A workbook whose parts are missing or whose XML does not parse makes
// it fail.
constexpr const char* kLector = R"PY(
import csv, datetime, json, re, sys, zipfile
import xml.etree.ElementTree as ET

formato, archivo, salida = sys.argv[1:4]

def numero(v):
    f = float(v)
    return str(int(f)) if f.is_integer() else repr(f)

def recortar(celdas):
    while celdas and celdas[-1] == ['', '']:
        celdas.pop()
    return celdas

def leer_xlsx(z):
    M = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
    tipos = z.read('[Content_Types].xml').decode()
    assert 'spreadsheetml.sheet.main+xml' in tipos, tipos
    hojas = [h.get('name') for h in ET.fromstring(z.read('xl/workbook.xml')).iter(M + 'sheet')]
    compartidas = []
    if 'xl/sharedStrings.xml' in z.namelist():
        for si in ET.fromstring(z.read('xl/sharedStrings.xml')).iter(M + 'si'):
            compartidas.append(''.join(t.text or '' for t in si.iter(M + 't')))
    estilos = ET.fromstring(z.read('xl/styles.xml'))
    codigos = {int(f.get('numFmtId')): f.get('formatCode') for f in estilos.iter(M + 'numFmt')}
    xfs = [int(x.get('numFmtId', '0')) for x in estilos.find(M + 'cellXfs').iter(M + 'xf')]
    filas = []
    for fila in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter(M + 'row'):
        while len(filas) < int(fila.get('r')) - 1:
            filas.append([])
        celdas = []
        for c in fila.iter(M + 'c'):
            col = 0
            for ch in re.match(r'[A-Z]+', c.get('r')).group(0):
                col = col * 26 + ord(ch) - 64
            while len(celdas) < col - 1:
                celdas.append(['', ''])
            t, v = c.get('t', 'n'), c.find(M + 'v')
            if t == 's':
                celdas.append(['s', compartidas[int(v.text)]])
            elif t == 'inlineStr':
                celdas.append(['s', ''.join(x.text or '' for x in c.iter(M + 't'))])
            elif t == 'b':
                celdas.append(['b', 'true' if v.text == '1' else 'false'])
            elif v is None:
                celdas.append(['', ''])
            else:
                codigo = codigos.get(xfs[int(c.get('s', '0'))], '')
                if 'y' in codigo or 'h' in codigo:
                    d = datetime.datetime(1899, 12, 30) + datetime.timedelta(seconds=round(float(v.text) * 86400))
                    forma = '%Y-%m-%d' if 'h' not in codigo else '%H:%M:%S' if 'y' not in codigo else '%Y-%m-%dT%H:%M:%S'
                    celdas.append(['d', d.strftime(forma)])
                else:
                    celdas.append(['n', numero(v.text)])
        filas.append(recortar(celdas))
    return {'hojas': hojas, 'filas': filas}

T = '{urn:oasis:names:tc:opendocument:xmlns:table:1.0}'
O = '{urn:oasis:names:tc:opendocument:xmlns:office:1.0}'
X = '{urn:oasis:names:tc:opendocument:xmlns:text:1.0}'

def parrafo(p):
    # White space in the text collapses and is dropped at the ends of the
    # paragraph; the space, tab and line-break elements are kept as they are.
    piezas = [(True, p.text or '')]
    for h in p:
        if h.tag == X + 's':
            piezas.append((False, ' ' * int(h.get(X + 'c', '1'))))
        elif h.tag == X + 'tab':
            piezas.append((False, '\t'))
        elif h.tag == X + 'line-break':
            piezas.append((False, '\n'))
        else:
            raise ValueError(h.tag)
        piezas.append((True, h.tail or ''))
    piezas = [(lit, re.sub(r'[ \t\r\n]+', ' ', t) if lit else t) for lit, t in piezas if t]
    if piezas and piezas[0][0]:
        piezas[0] = (True, piezas[0][1].lstrip(' '))
    if piezas and piezas[-1][0]:
        piezas[-1] = (True, piezas[-1][1].rstrip(' '))
    return ''.join(t for _, t in piezas)

def leer_ods(z):
    primero = z.infolist()[0]
    assert primero.filename == 'mimetype' and primero.compress_type == zipfile.ZIP_STORED
    assert z.read('mimetype') == b'application/vnd.oasis.opendocument.spreadsheet'
    manifiesto = ET.fromstring(z.read('META-INF/manifest.xml'))
    assert any(e.get('{urn:oasis:names:tc:opendocument:xmlns:manifest:1.0}full-path') == 'content.xml'
               for e in manifiesto)
    raiz = ET.fromstring(z.read('content.xml'))
    hojas = [t.get(T + 'name') for t in raiz.iter(T + 'table')]
    filas = []
    for fila in raiz.iter(T + 'table-row'):
        celdas = []
        for c in fila.iter(T + 'table-cell'):
            tipo = c.get(O + 'value-type')
            if tipo is None:
                celdas.append(['', ''])
            elif tipo == 'string':
                celdas.append(['s', '\n'.join(parrafo(p) for p in c.iter(X + 'p'))])
            elif tipo == 'float':
                celdas.append(['n', numero(c.get(O + 'value'))])
            elif tipo == 'boolean':
                celdas.append(['b', c.get(O + 'boolean-value')])
            elif tipo == 'date':
                celdas.append(['d', c.get(O + 'date-value')])
            elif tipo == 'time':
                h, m, s = re.fullmatch(r'PT(\d+)H(\d+)M(\d+)S', c.get(O + 'time-value')).groups()
                celdas.append(['d', '%02d:%02d:%02d' % (int(h), int(m), int(s))])
            else:
                raise ValueError(tipo)
        filas.append(recortar(celdas))
    return {'hojas': hojas, 'filas': filas}

if formato == 'csv':
    with open(archivo, 'rb') as f:
        bom = f.read().startswith(b'\xef\xbb\xbf')
    with open(archivo, encoding='utf-8-sig', newline='') as f:
        r = {'bom': bom, 'filas': list(csv.reader(f))}
else:
    with zipfile.ZipFile(archivo) as z:
        assert z.testzip() is None
        r = leer_xlsx(z) if formato == 'xlsx' else leer_ods(z)
with open(salida, 'w', encoding='utf-8') as f:
    json.dump(r, f, ensure_ascii=False)
)PY";

// What the reader makes of `archivo` read as `formato`; fails the test when
// it cannot read it.
json Leer(const std::string& formato, const std::string& archivo) {
  // The script and its result have fixed names, so each call overwrites those of the call before.
  // They sit one level above the "planillas" folder of ExportarTest, which keeps them out of the
  // listings made with Archivos.
  const std::string carpeta = CarpetaDePrueba();
  const std::string script = carpeta + "/lector.py", salida = carpeta + "/lectura.json";
  EscribirArchivo(script, kLector);
  // The script writes its result only at the very end. Without this removal, a run that fails
  // halfway would leave the JSON of an earlier file in place, and the test would compare against
  // that.
  std::filesystem::remove(salida);
  const int rc = EjecutarPrograma({"python3", script, formato, archivo, salida});
  // EXPECT and not ASSERT, because the fatal form of GoogleTest can only be used in functions that
  // return void. The code therefore goes on after a failed read, and an empty text gives a null
  // json here because json::parse would throw on it.
  EXPECT_EQ(rc, 0) << "no se pudo leer " << archivo << " como " << formato;
  const std::string texto = LeerArchivo(salida);
  return texto.empty() ? json() : json::parse(texto);
}

// Files in a folder, by name.
Nombres Archivos(const std::string& carpeta) {
  Nombres r;
  for (const auto& e : std::filesystem::directory_iterator(carpeta)) r.push_back(e.path().filename().string());
  // directory_iterator gives entries in no specified order, so the tests can compare whole lists
  // only after sorting. Subfolders are listed by name as well, but not entered.
  std::sort(r.begin(), r.end());
  return r;
}

// Differs from the table on purpose in three ways: sOculto is left out, the amount comes before
// the quantity, and RIMPORTE is spelled in another case than the field rImporte. The export must
// find the field regardless of case, yet print the title as it is spelled here.
const Nombres kColumnas{"sNombre", "RIMPORTE", "iCantidad", "bActivo", "fAlta", "fMovimiento", "tHora"};

// A list with every kind of field: texts that need quoting, escaping and
// their blanks kept, negative and fractional numbers, flags, dates, times,
// nulls, and a column that is not exported.
class ExportarTest : public testing::Test {
 protected:
  void SetUp() override {
    carpeta_ = CarpetaDePrueba() + "/planillas";
    std::filesystem::create_directories(carpeta_);
    t_.AddFieldDef("sNombre", TFieldType::ftString, 100);
    t_.AddFieldDef("sOculto", TFieldType::ftString, 10);
    t_.AddFieldDef("iCantidad", TFieldType::ftInteger);
    t_.AddFieldDef("rImporte", TFieldType::ftFloat);
    t_.AddFieldDef("bActivo", TFieldType::ftBoolean);
    t_.AddFieldDef("fAlta", TFieldType::ftDate);
    t_.AddFieldDef("fMovimiento", TFieldType::ftDateTime);
    t_.AddFieldDef("tHora", TFieldType::ftTime);
    t_.CreateTable();
    // Values follow the order of the AddFieldDef calls above, not that of kColumnas. Dates and
    // times are day counts with a fraction, so 0.5 is half a day and is expected back as 12:00:00.
    t_.AppendRecord({TValor::Texto("Ñandú, \"el\" <grande> & cía"), TValor::Texto("x"), TValor::Entero(3),
                     TValor::Real(1234.5), TValor::Logico(true), TValor::Real(CodificarFechaHora(2024, 3, 5)),
                     TValor::Real(CodificarFechaHora(2024, 3, 5, 10, 20, 30)), TValor::Real(0.5)});
    // The three nulls fall in the last exported columns. In a workbook the reader trims them and
    // the row ends after the flag, while in CSV they remain as three empty texts.
    t_.AppendRecord({TValor::Texto("  dos\tlíneas\nsegunda  "), TValor::Texto("y"), TValor::Entero(-7),
                     TValor::Real(0.1), TValor::Logico(false), TValor(), TValor(), TValor()});
    // Tells zero from null: the quantity 0 must be written as a number, while the null name and
    // amount before it must leave empty cells that keep it in third place.
    t_.AppendRecord({TValor(), TValor(), TValor::Entero(0), TValor(), TValor(), TValor(), TValor(), TValor()});
  }

  std::string Ruta(const std::string& nombre) const { return carpeta_ + "/" + nombre; }

  std::string carpeta_;
  TkbmMemTable t_;
};

json Celdas(const std::vector<std::pair<const char*, const char*>>& celdas) {
  // Starting from an array makes a row without cells equal to [] and not to null. Each pushed pair
  // becomes a two-element array such as ["n", "3"], the same shape the reader writes.
  json r = json::array();
  for (const auto& [tipo, texto] : celdas) r.push_back({tipo, texto});
  return r;
}

json EncabezadoLibro() {
  json r = json::array();
  // Titles are expected as text cells with the exact spelling of kColumnas.
  for (const auto& c : kColumnas) r.push_back({"s", c});
  return r;
}

TEST_F(ExportarTest, LosLibrosGuardanCadaCeldaConSuTipo) {
  // One expectation serves both workbook formats because the reader evens out their differences:
  // numbers lose a useless fraction (3.0 becomes "3") and dates and times come in ISO form. In the
  // first row 1234.5 stands before 3, following kColumnas and not the record.
  const json esperado = json::array(
      {EncabezadoLibro(),
       Celdas({{"s", "Ñandú, \"el\" <grande> & cía"},
               {"n", "1234.5"},
               {"n", "3"},
               {"b", "true"},
               {"d", "2024-03-05"},
               {"d", "2024-03-05T10:20:30"},
               {"d", "12:00:00"}}),
       Celdas({{"s", "  dos\tlíneas\nsegunda  "}, {"n", "0.1"}, {"n", "-7"}, {"b", "false"}}),
       Celdas({{"", ""}, {"", ""}, {"n", "0"}})});
  // The extension is compared ignoring case.
  for (const auto& [nombre, formato] : std::vector<std::pair<std::string, std::string>>{
           {"ventas.xlsx", "xlsx"}, {"VENTAS2.XLSX", "xlsx"}, {"ventas.ods", "ods"}, {"ventas3.Ods", "ods"}}) {
    SCOPED_TRACE(nombre);
    ExportarDatasetAPlanilla(t_, Ruta(nombre), kColumnas);
    const json leido = Leer(formato, Ruta(nombre));
    // The workbook must hold exactly one sheet, with this name.
    EXPECT_EQ(leido.value("hojas", json()), json::array({"Hoja1"}));
    EXPECT_EQ(leido.value("filas", json()), esperado) << leido.dump(1);
  }
}

TEST_F(ExportarTest, ElCsvEsTextoUtf8ConCamposEntreComillas) {
  ExportarDatasetAPlanilla(t_, Ruta("ventas.CSV"), kColumnas);
  const json leido = Leer("csv", Ruta("ventas.CSV"));
  EXPECT_EQ(leido.value("bom", false), true);
  // CSV has no cell types, so the expected texts are the exporter's own: True and False for flags,
  // a blank and not a T between date and time, and an empty text for null. The line break inside
  // the second name must not start a new row.
  const json esperado = json::array({
      kColumnas,
      {"Ñandú, \"el\" <grande> & cía", "1234.5", "3", "True", "2024-03-05", "2024-03-05 10:20:30", "12:00:00"},
      {"  dos\tlíneas\nsegunda  ", "0.1", "-7", "False", "", "", ""},
      {"", "", "0", "", "", "", ""},
  });
  EXPECT_EQ(leido.value("filas", json()), esperado) << leido.dump(1);
  // Never a workbook under that name: plain text, every field quoted, CR LF.
  const std::string crudo = LeerArchivo(Ruta("ventas.CSV"));
  // The csv reader drops the quotes, so only the raw bytes can show that they are there. The file
  // must open with the three bytes of the UTF-8 mark, followed directly by the first quoted title.
  const std::string inicio = "\xEF\xBB\xBF\"sNombre\",\"RIMPORTE\",\"iCantidad\"";
  EXPECT_EQ(crudo.substr(0, inicio.size()), inicio);
  // This piece spans the end of the second record and the start of the third. It shows that nulls
  // are written as a pair of quotes and that the row ends in CR LF, which the csv reader would
  // accept in other forms too.
  EXPECT_NE(crudo.find("\"False\",\"\",\"\",\"\"\r\n\"\",\"\",\"0\""), std::string::npos);
}

TEST_F(ExportarTest, UnaListaVaciaDejaSoloLosTitulos) {
  // Removes the records but keeps the field definitions, so the requested columns can still be
  // found.
  t_.EmptyTable();
  for (const std::string formato : {"xlsx", "ods", "csv"}) {
    SCOPED_TRACE(formato);
    const std::string ruta = Ruta("vacia." + formato);
    ExportarDatasetAPlanilla(t_, ruta, {"sNombre", "fAlta"});
    const json filas = Leer(formato, ruta).value("filas", json());
    // The explicit json::array matters: nlohmann::json would take a bare list holding one pair of
    // strings for an object with the key "sNombre", not for a row of two titles.
    if (formato == "csv")
      EXPECT_EQ(filas, json::array({{"sNombre", "fAlta"}}));
    else
      EXPECT_EQ(filas, json::array({Celdas({{"s", "sNombre"}, {"s", "fAlta"}})}));
  }
}

TEST_F(ExportarTest, SoloLasFilasVisiblesYQuedaEnLaPrimera) {
  // Hides the second record, whose quantity is -7, so only 3 and 0 remain to be exported.
  t_.SetFilter([](const TDataSet& ds) { return ds.FieldByName("iCantidad").AsInteger() != -7; });
  t_.SetFiltered(true);
  // Starting from the last record proves two things: the export goes back to the first row by
  // itself, or the 3 would be lost, and the final RecNo of 1 is not just a cursor that never
  // moved.
  t_.Last();
  ExportarDatasetAPlanilla(t_, Ruta("filtro.csv"), {"iCantidad"});
  EXPECT_EQ(Leer("csv", Ruta("filtro.csv")).value("filas", json()), json::array({{"iCantidad"}, {"3"}, {"0"}}));
  EXPECT_EQ(t_.RecNo(), 1);
}

// Texts that are not valid UTF-8, or carry characters XML cannot, still give
// workbooks that open.
TEST_F(ExportarTest, TextosMalFormadosNoRompenLosLibros) {
  t_.EmptyTable();
  // The literal is split because a hex escape takes in every hex digit after it, and b and c are
  // hex digits. The six bytes are a, FF, b, 01, c, C3. FF never occurs in UTF-8, and C3 opens a
  // two-byte sequence that the end of the text cuts short, so both count as malformed.
  t_.AppendRecord({TValor::Texto(std::string("a\xFF" "b\x01" "c\xC3", 6))});
  // A stray byte becomes U+FFFD; the control character goes as the escape
  // the workbook reader turns back into it, or as U+FFFD where there is none.
  for (const auto& [formato, esperado] : std::vector<std::pair<std::string, std::string>>{
           {"xlsx", "a\xEF\xBF\xBD" "b_x0001_c\xEF\xBF\xBD"}, {"ods", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD"}}) {
    SCOPED_TRACE(formato);
    ExportarDatasetAPlanilla(t_, Ruta("rara." + formato), {"sNombre"});
    const json filas = Leer(formato, Ruta("rara." + formato)).value("filas", json());
    // The Python reader does not undo the _x0001_ escape, so for xlsx the expected text contains
    // those seven characters literally.
    EXPECT_EQ(filas, json::array({Celdas({{"s", "sNombre"}}), Celdas({{"s", esperado.c_str()}})}));
  }
}

TEST_F(ExportarTest, ReemplazaElArchivoSinDejarRestos) {
  for (const std::string formato : {"xlsx", "ods", "csv"}) {
    SCOPED_TRACE(formato);
    const std::string ruta = Ruta("lista." + formato);
    // Puts unrelated content under the target name, so each export has to replace a file and not
    // just create one.
    EscribirArchivo(ruta, "versión anterior");
    ExportarDatasetAPlanilla(t_, ruta, {"iCantidad"});
    // Four rows are the title plus the three records.
    EXPECT_EQ(Leer(formato, ruta).value("filas", json()).size(), 4u);
    struct stat st {};
    ASSERT_EQ(::stat(ruta.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. A file made with mkstemp and
    // renamed into place would show 0600 here, and other users could not read it.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
  }
  // The full listing is compared, so a temporary file left by any of the three exports would make
  // it differ.
  EXPECT_EQ(Archivos(carpeta_), (Nombres{"lista.csv", "lista.ods", "lista.xlsx"}));
}

// A failed export raises, writes nothing and leaves the file that was there.
TEST_F(ExportarTest, LosErroresLleganAlLlamadorSinTocarElArchivo) {
  EscribirArchivo(Ruta("previa.xlsx"), "previa");
  struct Caso {
    std::string archivo;
    Nombres columnas;
    std::string mensaje;
  };
  // The first case names a valid column before the unknown one and aims at the existing file. In
  // "no.ods/lista" the extension belongs to the folder, so it must not be taken for that of the
  // file. The folder "falta" does not exist, and its three cases reach the creation of the file in
  // each supported format.
  const std::vector<Caso> casos{
      {Ruta("previa.xlsx"), {"sNombre", "sNada"}, "Campo no encontrado: sNada"},
      {Ruta("lista.xls"), {"sNombre"}, "Formato de planilla no soportado"},
      {Ruta("lista.txt"), {"sNombre"}, "Formato de planilla no soportado"},
      {Ruta("lista"), {"sNombre"}, "Formato de planilla no soportado"},
      {Ruta("no.ods/lista"), {"sNombre"}, "Formato de planilla no soportado"},
      {Ruta("falta/lista.xlsx"), {"sNombre"}, "No se pudo crear el archivo"},
      {Ruta("falta/lista.ods"), {"sNombre"}, "No se pudo crear el archivo"},
      {Ruta("falta/lista.csv"), {"sNombre"}, "No se pudo crear el archivo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.archivo);
    try {
      ExportarDatasetAPlanilla(t_, c.archivo, c.columnas);
      ADD_FAILURE() << "sin error";
    } catch (const Exception& e) {
      // The expected text only has to be contained in the message, which may carry more detail. An
      // exception of another type is not caught here and GoogleTest reports it as a failure.
      EXPECT_NE(std::string(e.what()).find(c.mensaje), std::string::npos) << e.what();
    }
  }
  // Runs after all the cases, so one listing covers them together. As Archivos also lists folders,
  // it shows too that the export did not create "falta".
  EXPECT_EQ(Archivos(carpeta_), Nombres{"previa.xlsx"});
  EXPECT_EQ(LeerArchivo(Ruta("previa.xlsx")), "previa");

  // Has a field definition but CreateTable is not called, so the dataset is not open. The column
  // and the path are both valid, which leaves that state as the reason for the exception.
  TkbmMemTable cerrada;
  cerrada.AddFieldDef("sNombre", TFieldType::ftString, 10);
  EXPECT_THROW(ExportarDatasetAPlanilla(cerrada, Ruta("c.csv"), {"sNombre"}), Exception);
}

// A query of the local database: the columns declared as dates go out as
// dates, and a date column holding a text that is no date keeps the text.
class ExportarConsultaTest : public BaseLocalPrueba {};

TEST_F(ExportarConsultaTest, UnaConsultaSeExportaConSusTipos) {
  // SQLite does not enforce declared column types, so a DATETIME column accepts 'sin fecha' and
  // stores it as text. That lets one column hold both a real date and a text that is not one.
  Sql("CREATE TABLE Ventas(id INTEGER PRIMARY KEY, fCarga DATETIME, sRazonSocial TEXT(100), rTotNeto REAL);"
      "INSERT INTO Ventas VALUES (1, '2024-03-05 10:20:30', 'Cliente A', 10.25),"
      " (2, 'sin fecha', 'Cliente B', NULL)");
  auto conexion = Abrir();
  TSQLQuery q;
  // The query uses the connection through a plain pointer. Being declared after it, the query is
  // destroyed first, so the connection outlives it.
  q.SetDatabase(conexion.get());
  q.SetSQL("SELECT fCarga, sRazonSocial, rTotNeto FROM Ventas ORDER BY id");
  q.Open();
  const std::string ruta = CarpetaDePrueba() + "/ventas.ods";
  ExportarDatasetAPlanilla(q, ruta, {"fCarga", "sRazonSocial", "rTotNeto"});
  // The same column gives a date cell in the first record and a text cell in the second, so the
  // kind is settled per value. The last row has two cells because its null amount is at the end
  // and the reader trims it.
  EXPECT_EQ(Leer("ods", ruta).value("filas", json()),
            json::array({Celdas({{"s", "fCarga"}, {"s", "sRazonSocial"}, {"s", "rTotNeto"}}),
                         Celdas({{"d", "2024-03-05T10:20:30"}, {"s", "Cliente A"}, {"n", "10.25"}}),
                         Celdas({{"s", "sin fecha"}, {"s", "Cliente B"}})}));
}

}  // namespace
