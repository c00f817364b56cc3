#pragma once
// A row of Configuracionkiosco: the look and behaviour of a kiosk screen of
// a point of sale. Every REAL column holds a whole number.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TConfiguracionkiosco : public TTablaDe<TConfiguracionkiosco> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<int32_t> idpuntoventa;
  TNullable<std::string> sversion;
  TNullable<std::string> bactivo;
  TNullable<std::string> bvideosbienvenidahabilitado;
  TNullable<std::string> svideosbienvenidaurl;
  TNullable<std::string> svideosbienvenidatipo;
  TNullable<std::string> bvideosbannerhabilitado;
  TNullable<std::string> svideosbannerurl;
  TNullable<std::string> svideosbannertipo;
  TNullable<int32_t> ivideosbanneralturaporcentaje;
  TNullable<std::string> svideosbannermodolandscape;
  TNullable<int32_t> ivideosbannertituloporcentaje;
  TNullable<int32_t> ivideosbannerbannerporcentaje;
  TNullable<std::string> scolorprimario;
  TNullable<std::string> scolorsecundario;
  TNullable<std::string> scoloracento;
  TNullable<std::string> scolorfondo;
  TNullable<std::string> scolortextoprimario;
  TNullable<std::string> scolortextosecundario;
  TNullable<std::string> scolorbotonpagar;
  TNullable<std::string> scolorbotoncancelar;
  TNullable<std::string> stipografiaescala;
  TNullable<std::string> bmostrarimagenescategorias;
  TNullable<std::string> bmostrarimagenesproductos;
  TNullable<std::string> bmostrarprecios;
  TNullable<std::string> banimaciones;
  TNullable<std::string> bsonidos;
  TNullable<int32_t> iinactividadsegundos;
  TNullable<std::string> bvolverinicio;
  TNullable<int32_t> icategoriascolumnasportrait;
  TNullable<int32_t> icategoriascolumnaslandscape;
  TNullable<int32_t> icategoriascolumnastablet;
  TNullable<int32_t> iproductoscolumnasportrait;
  TNullable<int32_t> iproductoscolumnaslandscape;
  TNullable<int32_t> iproductoscolumnastablet;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  static const TDescriptorTabla<TConfiguracionkiosco>& Descriptor();
};
