#pragma once
// The tables a checkout only reads (products and their recipes, cash
// registers, cash movement kinds, sale and payment conditions, customers),
// reduced to the columns it reads, for fixtures that charge sales on a
// temporary database.
inline constexpr const char* kSqlTablasQueLeeElCobro =
    "CREATE TABLE Productos (id TEXT(36) PRIMARY KEY, sNombre TEXT(100), sTipoProducto TEXT(1), rStock REAL, "
    "iPuntosFidelizacion INTEGER);"
    "CREATE TABLE Productosextendido (id TEXT(36) PRIMARY KEY, idProductoExtendido TEXT(36), idProducto TEXT(36), "
    "sTipoExtendido TEXT(1), rCantidad REAL, bActivo TEXT(1), DeletedOn TEXT(24));"
    "CREATE TABLE Cajas (id TEXT(36) PRIMARY KEY, idPV INTEGER, fInicio TEXT(24), fCierre TEXT(24), "
    "rSaldoInicial REAL, rEntradas REAL, rSalidas REAL, rSaldoFinal REAL, sOperadorApertura TEXT(50), "
    "sOperadorCierre TEXT(50));"
    "CREATE TABLE TiposMovCaja (id TEXT(36) PRIMARY KEY, sTipoMovCaja TEXT(50), iTipo INTEGER);"
    "CREATE TABLE TiposCondVenta (id TEXT(36) PRIMARY KEY, sCondVenta TEXT(3), bContado TEXT(1));"
    "CREATE TABLE TiposCondPago (id TEXT(36) PRIMARY KEY, sCondPago TEXT(3), sDescripcion TEXT(50), "
    "iTipo INTEGER);"
    "CREATE TABLE Clientes (id TEXT(36) PRIMARY KEY, sRazonSocial TEXT(100), sCondicionIVA TEXT(30), "
    "sCUIT TEXT(20), sDocumento TEXT(20), rLimiteCredito REAL, bActivo TEXT(1), bFidelizar TEXT(1), "
    "DeletedOn TEXT(24));";
