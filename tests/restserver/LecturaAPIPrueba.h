#pragma once
// The local server with the read API and the web apps registered as the
// composition root registers them (RegistrarRutasLecturaHTTP), over a
// temporary company database with the catalogue, order and company tables,
// and a document root of its own in the test's folder.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <filesystem>
#include <future>
#include <nlohmann/json.hpp>
#include <string>

#include "entities/catalogue/Depositos.h"
#include "entities/catalogue/Familias.h"
#include "entities/catalogue/Productos.h"
#include "entities/catalogue/Productosextendido.h"
#include "entities/catalogue/Promociones.h"
#include "entities/company/Empresas.h"
#include "entities/company/Operadores.h"
#include "entities/company/Sucursales.h"
#include "entities/sales/Clientes.h"
#include "entities/sales/Pedidos.h"
#include "entities/sales/Pedidositems.h"
#include "entities/sales/Tiposcondpago.h"
#include "entities/sales/Ventasitems.h"
#include "restserver/ServidorHTTPPrueba.h"
#include "restserver/uEnlacesServidor.h"
#include "restserver/uRutasConfiguracionHTTP.h"
#include "restserver/uRutasLecturaHTTP.h"

class LecturaAPIPrueba : public ServidorHTTPPrueba {
 protected:
  void SetUp() override {
    ServidorHTTPPrueba::SetUp();
    CrearTabla<TProductos>();
    CrearTabla<TFamilias>();
    CrearTabla<TProductosextendido>();
    CrearTabla<TPromociones>();
    CrearTabla<TDepositos>();
    CrearTabla<TEmpresas>();
    CrearTabla<TOperadores>();
    CrearTabla<TSucursales>();
    CrearTabla<TClientes>();
    CrearTabla<TPedidos>();
    CrearTabla<TPedidositems>();
    CrearTabla<TTiposcondpago>();
    CrearTabla<TVentasitems>();
    Sql("CREATE TABLE Modelos (idTabla TEXT(50), iTipoSincro INTEGER)");
    Sql("CREATE TABLE categorias (id TEXT(36), sCategoria TEXT(50), InsertedOn TEXT(36), UpdatedOn TEXT(36), "
        "DeletedOn TEXT(36))");
    LocalPOS.sDominio = "demo";
    LocalPOS.IdDepositoActual = 1;
    LocalPOS.iTemaOrder = 1;
    LocalPOS.iListaDePreciosOrder = 1;
    LocalPOS.bUsarVerificadorDePrecios = false;
    raiz_ = CarpetaDePrueba() + "/htdocs/";
    std::filesystem::create_directories(raiz_);
    RegistrarRutasLecturaHTTP();
    IniciarEn(raiz_);
  }

  void TearDown() override {
    RegistrarManejadorEstatico({});
    EnlacesServidor = {};
    EnlacesRutasLectura = {};
    LocalPOS.sDominio.clear();
    LocalPOS.HostProxyImagenes.clear();
    ServidorHTTPPrueba::TearDown();
  }

  template <typename T>
  void CrearTabla() {
    std::string sql;
    T::ObtenerSQLCreateTable(sql);
    // The rows of a test name only the columns it needs.
    for (size_t p = sql.find(" NOT NULL"); p != std::string::npos; p = sql.find(" NOT NULL"))
      sql.replace(p, 9, " NULL");
    Sql(sql);
  }

  void IniciarEn(const std::string& raiz, const std::string& direccion = "127.0.0.1") {
    servidor_.reset();
    puerto_ = PuertoLibre();
    servidor_ = std::make_unique<TTCPHttpDaemon>(raiz, puerto_, direccion);
    ASSERT_TRUE(Esperar([&] { return servidor_->Activo(); }, 10s));
  }

  // One request sent from another thread while this one serves the
  // synchronised calls of the handlers.
  TRespuestaCruda PedirAtendiendo(const std::string& crudo) {
    auto f = std::async(std::launch::async, [&] {
      ClienteCrudo c(puerto_);
      c.Escribir(crudo);
      return c.Respuesta();
    });
    EXPECT_TRUE(Esperar([&] { return f.wait_for(0s) == std::future_status::ready; }, 20s, true));
    return f.get();
  }

  std::string Auth() { return "Authorization: Bearer " + Token() + "\r\n"; }

  // GET with a valid token: the body without its final line feed.
  std::string CuerpoGET(const std::string& uri, std::string* estado = nullptr) {
    TRespuestaCruda r = Pedir(Get(uri, Auth()));
    if (estado) *estado = r.Estado;
    if (!r.Cuerpo.empty() && r.Cuerpo.back() == '\n') r.Cuerpo.pop_back();
    return r.Cuerpo;
  }
  nlohmann::ordered_json JsonGET(const std::string& uri) {
    return nlohmann::ordered_json::parse(CuerpoGET(uri));
  }

  // Ids of the rows of a JSON array, sorted.
  static std::vector<std::string> Ids(const nlohmann::ordered_json& a) {
    std::vector<std::string> r;
    for (const auto& f : a) r.push_back(f.at("id").get<std::string>());
    std::sort(r.begin(), r.end());
    return r;
  }

  // A raw request to `direccion`:`puerto`, read until the server closes.
  static std::string PedirA(const std::string& direccion, int puerto, const std::string& uri) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(puerto));
    inet_pton(AF_INET, direccion.c_str(), &a.sin_addr);
    std::string r;
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      const std::string p = "GET " + uri + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
      send(fd, p.data(), p.size(), MSG_NOSIGNAL);
      char b[65536];
      for (ssize_t n; (n = recv(fd, b, sizeof b, 0)) > 0;) r.append(b, static_cast<size_t>(n));
    }
    close(fd);
    return r;
  }

  void Archivo(const std::string& relativo, const std::string& contenido) {
    const std::filesystem::path p = raiz_ + relativo;
    std::filesystem::create_directories(p.parent_path());
    EscribirArchivo(p.string(), contenido);
  }

  std::string raiz_;
};
