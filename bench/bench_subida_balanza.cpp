// The product list's TCP upload of 5,000 products to a Kretz scale that
// answers at once, beside a bare loop that writes the same frames on a socket
// and reads the same answers. Both wait the same 1 ms of silence after each
// answer (the collector's end of an answer, shrunk from 2 s), so the
// difference is the upload's own work: the table walk, the records, the
// checks and the summary.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/uValidaciones.h"
#include "devices/BalanzaKretzSimulada.h"
#include "devices/uBalanzaKretz.h"
#include "devices/uBalanzas.h"
#include "devices/uRegistrosKretz.h"
#include "devices/uSubidaKretz.h"
#include "platform/TkbmMemTable.h"

namespace {

constexpr int kProductos = 5000;

TBalanzaKretzSimulada::Regla Acepta() {
  return [](const std::string&, int) { return TBalanzaKretzSimulada::Respuesta11("H010500"); };
}

void Tabla(TkbmMemTable& t) {
  t.AddFieldDef("Seleccionado", TFieldType::ftInteger);
  t.AddFieldDef("Codigo", TFieldType::ftString, 40);
  t.AddFieldDef("Nombre", TFieldType::ftString, 200);
  t.AddFieldDef("Precio", TFieldType::ftFloat);
  t.AddFieldDef("bEsFraccionado", TFieldType::ftString, 1);
  t.CreateTable();
  for (int i = 1; i <= kProductos; ++i)
    t.AppendRecord({TValor::Entero(1), TValor::Texto(std::to_string(i)), TValor::Texto("Producto " + std::to_string(i)),
                    TValor::Real(10 + i / 100.0), TValor::Texto(i % 2 ? "T" : "F")});
}

void Tiempos() {
  TiemposKretz.LecturaMs = 1;
  TiemposKretz.ReintentoMs = 1;
  TiemposKretz.PausaCada50Ms = 0;
  TiemposKretz.PausaProductoMs = 0;
}

void BM_SubidaKretzTCP(benchmark::State& state) {
  Tiempos();
  TBalanzaKretzSimulada balanza(Acepta());
  PuertosBalanza.Kretz = balanza.Puerto();
  TkbmMemTable t;
  Tabla(t);
  TDialogosSubida d;
  int aceptados = 0;
  d.Mensaje = [](const std::string&, const std::string&, int, int) { return 1; };
  for (auto _ : state) {
    TSubidaKretz s(t, FilasMarcadas(t), 0, false, d);
    s.ActualizarBalanzaKretzTCP("127.0.0.1");
    aceptados = s.Aceptados();
  }
  if (aceptados != kProductos) state.SkipWithError("la balanza no aceptó todos los productos");
  state.SetItemsProcessed(state.iterations() * kProductos);
}

// Reads one answer, then waits for the same 1 ms of silence.
void LeerRespuesta(int fd) {
  char buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 1) <= 0) return;
    if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
  }
}

void BM_LazoCrudoTCP(benchmark::State& state) {
  Tiempos();
  TBalanzaKretzSimulada balanza(Acepta());
  TConfigRegistrosKretz c = ConfigRegistrosKretz();
  std::vector<std::string> tramas;
  for (int r : {1, 8, 2, 3, 4, 10}) tramas.push_back(TramaKretz(AgregarChecksumKretz(RegistroKretz(r, 'H', c))));
  for (int i = 1; i <= kProductos; ++i) {
    TProductoKretz p;
    p.Codigo = i;
    p.Nombre = "Producto " + std::to_string(i);
    p.Precio = 10 + i / 100.0;
    p.Pesable = i % 2;
    tramas.push_back(TramaKretz(*ArmarRegistroProductoKretz(0, p)));
  }
  for (int r : {11, 12}) tramas.push_back(TramaKretz(AgregarChecksumKretz(RegistroKretz(r, 'H', c))));
  for (auto _ : state) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(balanza.Puerto()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) state.SkipWithError("sin conexión");
    for (const std::string& t : tramas) {
      ::send(fd, t.data(), t.size(), MSG_NOSIGNAL);
      LeerRespuesta(fd);
    }
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * kProductos);
}

}  // namespace

BENCHMARK(BM_LazoCrudoTCP)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SubidaKretzTCP)->Unit(benchmark::kMillisecond)->Iterations(2);
