#pragma once
// The main window's two serial printer controllers: the fiscal printer and
// the alternative serial printer, both TLazCF children of the window (freed
// with it), both showing their progress through the window's status
// callback. The settings code configures each before use
// (ConfigurarImpresora, ConfigurarImpresoraAlternativa).
#include <QObject>

#include <functional>
#include <string>

#include "fiscal/uLazCF.h"

inline constexpr const char* kNombreControladorFiscal = "CF";
inline constexpr const char* kNombreControladorAlternativo = "CFAlternativa";

void CrearControladoresFiscales(QObject* ventana, std::function<void(const std::string& texto)> estado);
// The controllers a window owns; nullptr when it has none.
TLazCF* ControladorFiscal(const QObject* ventana);
TLazCF* ControladorFiscalAlternativo(const QObject* ventana);
