// The quick-access tile: its colours by kind, its caption, the empty slot,
// and its picture fetched once into the company's cache from the picture
// stand-in (tests/support/servidor_imagenes.py) on a free loopback port.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/globales.h"
#include "core/uContextoPOS.h"
#include "entities/company/uLogoEmpresa.h"
#include "platform/ClienteHttp.h"
#include "platform/Json.h"
#include "platform/TThread.h"
#include "support/AplicacionPrueba.h"
#include "support/ProcesoPrueba.h"
#include "support/TestUtil.h"
#include "ui/uAccesosRapidosButton.h"
#include "ui/uControlesSVG.h"
#include "ui/uEsquemaColores.h"
#include "ui/uKestrovaTheme.h"
#include "ui/uTema.h"

namespace fs = std::filesystem;

namespace {

class Tile : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ = LocalPOS;
    CargarTema(nullptr, "Kestrova", "Claro", 100);
    LocalPOS.sDominio = "demo";
    LocalPOS.AgenteDeUsuario = "Kestrova/prueba";
    LocalPOS.MostrarImagenesEnBotones = false;
  }
  void TearDown() override {
    TThread::EsperarLiberados();
    TKestrovaTheme::Liberar();
    AplicarEsquemaDeColores("");
    LocalPOS = g_;
  }
  static TPanelItem Item(int tipo, bool favorito = false) {
    return TPanelItem("Producto", "id1", "", "Producto", 0, favorito, tipo, "");
  }
  AplicacionPrueba<QApplication> app_;
  TrecPOS g_;
};

// The picture stand-in with real PNG answers for "foto.png" and "otra.png",
// a non-picture for "texto.png", 404 for the rest.
class TileConImagenes : public Tile {
 protected:
  void SetUp() override {
    Tile::SetUp();
    LocalPOS.MostrarImagenesEnBotones = true;
    portal_ = CarpetaDePrueba() + "/portal";
    EscribirArchivo(portal_, "x");
    servidor_ = std::make_unique<ServidorDePrueba>(
        std::vector<std::string>{"python3", KESTROVA_TEST_SUPPORT_DIR "/servidor_imagenes.py", "--puerto", "0",
                                 "--presentes", "foto.png,otra.png", "--texto", "texto.png", "--png", "--portal",
                                 portal_});
    base_ = "http://127.0.0.1:" + std::to_string(servidor_->Puerto()) + "/";
  }
  int Pedidos(const std::string& nombre) {
    TClienteHttp c;
    c.Get(base_ + "_pedidos");
    const auto j = TextoAJson(c.Cuerpo());
    return j.contains("/" + nombre) ? j["/" + nombre].get<int>() : 0;
  }
  // A tile of the address, painted once (which asks for the picture).
  std::unique_ptr<TAccesosRapidosButton> Pintada(const std::string& nombre) {
    auto t = std::make_unique<TAccesosRapidosButton>();
    t->resize(92, 92);
    t->setText("Producto");
    const TPanelItem item = Item(TPanelItem::tpProducto);
    t->SetPanelItem(&item);
    t->URLImagen = base_ + nombre;
    t->grab();
    return t;
  }
  std::vector<std::string> ArchivosDeCache() const {
    std::vector<std::string> r;
    const fs::path carpeta = ObtenerDirectorioApp() + "cache_demo";
    if (fs::exists(carpeta))
      for (const auto& e : fs::directory_iterator(carpeta)) r.push_back(e.path().filename().string());
    return r;
  }
  std::string portal_, base_;
  std::unique_ptr<ServidorDePrueba> servidor_;
};

}  // namespace

TEST_F(Tile, ColoresPorTipo) {
  AplicarEsquemaDeColores("verde");
  const struct {
    int tipo;
    QColor normal, hover;
  } casos[] = {
      {TPanelItem::tpProducto, QColor(0xA6CAF0), QColor(0xB7DEFF)},
      {TPanelItem::tpCliente, QColor(0xFFA500), QColor(0xFFB500)},
      {TPanelItem::tpFamilia, QColor(0xCFCAE1), QColor(0xE4DEF7)},
      {TPanelItem::tpEgreso, QColor(0xFD5764), QColor(0xFD717B)},
      {TPanelItem::tpIngreso, QColor(0xBBFD65), QColor(0xDCFDAF)},
      {TPanelItem::tpRubro, QColor(0xBE785D), QColor(0xCD9783)},
      {9, ColoresEsquema.Acento1, ColoresEsquema.Acento2},
  };
  for (const auto& c : casos) {
    TAccesosRapidosButton t;
    const TPanelItem item = Item(c.tipo);
    t.SetPanelItem(&item);
    EXPECT_EQ(t.StateNormal.Color, c.normal) << c.tipo;
    EXPECT_EQ(t.StateHover.Color, c.hover) << c.tipo;
    EXPECT_EQ(t.StateActive.Color, QColor(255, 0, 0)) << c.tipo;
    // Painted in its normal colour (the middle of the tile, pictures off).
    t.resize(92, 92);
    EXPECT_EQ(t.grab().toImage().pixelColor(10, 46), c.normal) << c.tipo;
  }
}

TEST_F(Tile, CaptionYHuecoVacio) {
  const QString de36(36, 'x'), de37(37, 'x');
  EXPECT_EQ(TAccesosRapidosButton::CaptionVisible(de36), de36);
  EXPECT_EQ(TAccesosRapidosButton::CaptionVisible(de37), QString(32, 'x') + " ...");
  // No item and not transparent: the parent's colour, nothing else.
  QWidget padre;
  QPalette p = padre.palette();
  p.setColor(QPalette::Window, QColor(12, 34, 56));
  padre.setPalette(p);
  auto* t = new TAccesosRapidosButton(&padre);
  t->resize(92, 92);
  t->setText("nada");
  const QImage img = t->grab().toImage();
  for (const QPoint& q : {QPoint(1, 1), QPoint(46, 46), QPoint(90, 90)}) EXPECT_EQ(img.pixelColor(q), QColor(12, 34, 56));
}

TEST_F(Tile, SinImagenesNoHayHiloNiArchivo) {
  // A file already at the cache name is not read: the built-in picture is.
  const std::string url = "http://127.0.0.1:9/foto.png";
  const std::string archivo = ArchivoImagenCache(url);
  fs::create_directories(fs::path(archivo).parent_path());
  QImage(2, 2, QImage::Format_RGB32).save(QString::fromStdString(archivo), "PNG");
  for (int tag : {-1, 0, 1, 2, 3, 4}) {
    TAccesosRapidosButton t;
    SetTag(&t, tag);
    const TPanelItem item = Item(TPanelItem::tpProducto);
    t.SetPanelItem(&item);
    t.URLImagen = url;
    t.resize(92, 92);
    t.grab();
    EXPECT_TRUE(t.ImagenCargada);
    EXPECT_EQ(t.HiloImagen, nullptr);
    EXPECT_EQ(t.Imagen.size(), QSize(96, 96)) << tag;
  }
}

TEST_F(TileConImagenes, UnPedidoPorDireccion) {
  auto primera = Pintada("foto.png");
  ASSERT_NE(primera->HiloImagen, nullptr);
  ASSERT_TRUE(Esperar([&] { return !primera->Imagen.isNull(); }, std::chrono::seconds(20), true));
  EXPECT_EQ(primera->Imagen.size(), QSize(2, 2));
  EXPECT_EQ(primera->HiloImagen, nullptr);
  EXPECT_EQ(Pedidos("foto.png"), 1);
  const std::string archivo = ObtenerDirectorioApp() + "cache_demo/" + std::to_string(HashELF(base_ + "foto.png")) + ".png";
  EXPECT_EQ(ArchivoImagenCache(base_ + "foto.png"), archivo);
  EXPECT_TRUE(fs::exists(archivo));
  // A second tile of the address: the cached picture, no request.
  auto segunda = Pintada("foto.png");
  ASSERT_TRUE(Esperar([&] { return !segunda->Imagen.isNull(); }, std::chrono::seconds(20), true));
  EXPECT_EQ(Pedidos("foto.png"), 1);
  // Painted at the top of the tile, the caption band white under it.
  const QImage img = segunda->grab().toImage();
  EXPECT_EQ(img.pixelColor(46, 10), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(3, 88), QColor(Qt::white));
}

TEST_F(TileConImagenes, FalloNoDejaArchivo) {
  for (const char* nombre : {"falta.png", "texto.png"}) {
    SCOPED_TRACE(nombre);
    auto t = Pintada(nombre);
    TThread::EsperarLiberados();
    QApplication::processEvents();
    EXPECT_EQ(Pedidos(nombre), 1);
    EXPECT_TRUE(t->Imagen.isNull());
    EXPECT_TRUE(ArchivosDeCache().empty());
    const QImage img = t->grab().toImage();
    EXPECT_EQ(img.pixelColor(3, 88), QColor(Qt::white));
  }
  // The next start asks again.
  auto otra = Pintada("texto.png");
  TThread::EsperarLiberados();
  EXPECT_EQ(Pedidos("texto.png"), 2);
}

TEST_F(TileConImagenes, TileBorradoDuranteLaDescarga) {
  fs::remove(portal_);
  bool ambosPedidos = false;
  {
    auto t = Pintada("otra.png");
    ASSERT_NE(t->HiloImagen, nullptr);
    auto u = Pintada("otra.png");
    // Both downloads have asked and are held by the stand-in: a download
    // whose thread got to run only after the other had stored the answer
    // would take the cached file and never ask.
    ambosPedidos = Esperar([&] { return Pedidos("otra.png") == 2; }, std::chrono::seconds(60));
    // Both tiles of the address go before the answer comes.
  }
  // Let go of the answers even when the wait failed, so that the downloads end.
  EscribirArchivo(portal_, "x");
  ASSERT_TRUE(ambosPedidos);
  // Their downloads end and free themselves; no callback reaches the
  // tiles (ASan would report it).
  TThread::EsperarLiberados();
  QApplication::processEvents();
  EXPECT_EQ(Pedidos("otra.png"), 2);
  EXPECT_EQ(ArchivosDeCache(), std::vector<std::string>{std::to_string(HashELF(base_ + "otra.png")) + ".png"});
}
