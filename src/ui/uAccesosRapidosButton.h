#pragma once
// The quick-access tile of the sale screen and the download of its picture.
//
// TAccesosRapidosButton is a tool button painted by itself: a rounded
// background in the colour set of its state, chosen by the kind of the item
// it stands for (products blue, cash out red, cash in green, ...), its
// caption cut to 36 characters, a favourite mark and, with the setting
// "/MostrarImagenesEnBotones" on, a picture above a white caption band.
// A tile with a picture address asks THiloImagen for it on its first paint;
// one without shows the built-in picture of its Tag.
//
// THiloImagen fetches one address into the company's picture cache
// (ArchivoImagenCache): a cached file is never fetched again; an answer is
// kept only when it is 2xx and its body decodes as a picture, and it takes
// its cache name whole (written under a name of its own, then renamed), so
// two tiles of one address never leave a partial file and a failed fetch
// leaves none (the next start asks again).
//
// Threads: the download runs on its own thread and frees itself; the tile
// takes the picture on the main thread when the download ends. A tile
// destroyed before that is not called back.
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QToolButton>
#include <optional>
#include <string>

#include "platform/TThread.h"
#include "ui/uPanelItem.h"

class THiloImagen : public TThread {
 public:
  THiloImagen();
  std::string URLImagen;
  // Set by Execute; read by the termination handler.
  std::string ArchivoImagen;
  bool Exists = false;

 protected:
  void Execute() override;
};

// One colour set of a tile state.
struct TEstadoColorTile {
  QColor Color;
  QColor BorderColor;
  int BorderWidth = 0;
};

class TAccesosRapidosButton : public QToolButton {
  Q_OBJECT

 public:
  explicit TAccesosRapidosButton(QWidget* parent = nullptr);

  // The item the tile stands for (a copy); nullptr for an empty slot.
  const TPanelItem* PanelItem() const { return item_ ? &*item_ : nullptr; }
  // Stores the item when it differs and recolours the tile by its kind
  // (pressed pure red; hover and normal from the kind's table, the colour
  // scheme's for other kinds).
  void SetPanelItem(const TPanelItem* item);
  bool DibujarFavorito() const { return dibujarFavorito_; }
  void SetDibujarFavorito(bool v);
  bool Transparente() const { return transparente_; }
  void SetTransparente(bool v);

  TEstadoColorTile StateNormal, StateHover, StateActive, StateDisabled;
  // The picture's address; set by the sale screen only when pictures are on.
  std::string URLImagen;
  // The picture was asked for once (download started or built-in loaded).
  bool ImagenCargada = false;
  // The running download, until it ends (never dereferenced by the tile).
  THiloImagen* HiloImagen = nullptr;
  // The picture shown.
  QImage Imagen;

  // The caption as drawn: more than 36 characters become the first 32 and
  // " ...".
  static QString CaptionVisible(const QString& caption);
  // The kind's normal and hover colours (other kinds: the scheme's).
  static void ColoresPorTipo(int tipo, QColor& normal, QColor& hover);

  // Asks for the picture once (the first paint calls it).
  void CargarImagen();
  // The download's end on the main thread: the file loaded when it exists.
  void ImagenDescargada(const THiloImagen& hilo);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void DibujarFondo(QPainter& p, int altoBanda);

  std::optional<TPanelItem> item_;
  bool dibujarFavorito_ = true;
  bool transparente_ = false;
};
