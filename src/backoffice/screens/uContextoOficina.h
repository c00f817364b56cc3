#pragma once
// What the back-office tabs take from the main window.
#include <QAction>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/TkbmMemTable.h"

struct TContextoOficina {
  // The window's action by name (null: none; the tab then makes its own).
  std::function<QAction*(const std::string&)> Accion;
  // The window's in-memory Productos (the annulment moves its stock) and
  // tblMovCaja (manual movements are saved through it). May be null.
  TkbmMemTable* Productos = nullptr;
  TkbmMemTable* MovCaja = nullptr;
  // The window (owner of the dialogs).
  QWidget* Ventana = nullptr;
};
