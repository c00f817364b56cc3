#pragma once
// A row of Empresas: the company of the account (one row), downloaded from
// the cloud and never edited on the station.
//
// The row carries the company's accounts at payment and online-store
// services (Mercado Pago, Clover, WooCommerce, Tiendanube, Shopify,
// Unicobros tokens and secrets). The engine never logs values (a number out
// of range is logged with table and column only); callers must not log the
// row, its JSON or its statements either.
//
// Flag columns hold "T" or "F"; only "T" is on. The REAL columns named i...
// (the Clover expiries included) are 32-bit integers, the r... ones money.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TEmpresas : public TTablaDe<TEmpresas> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> srazonsocial;
  TNullable<std::string> sdominio;
  TNullable<std::string> sdomicilio;
  TNullable<std::string> scondicioniva;
  TNullable<std::string> scuit;
  TNullable<std::string> slocalidad;
  TNullable<std::string> ssimbolomoneda;
  TNullable<int32_t> icantidaddecimales;
  TNullable<std::string> bactivo;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<std::string> finicioactividad;
  TNullable<int32_t> itimezoneoffset;
  TNullable<std::string> sprovincia;
  TNullable<std::string> spais;
  TNullable<std::string> surlimage1;
  TNullable<std::string> scurrencycode;
  TNullable<std::string> mpclient_id;
  TNullable<std::string> mpclient_secret;
  TNullable<std::string> mpaccess_token;
  TNullable<std::string> mprefresh_token;
  TNullable<std::string> mpuser_id;
  TNullable<std::string> mpcode;
  TNullable<std::string> mprefresh_date;
  TNullable<std::string> clovermerchant_id;
  TNullable<std::string> cloveraccess_token;
  TNullable<std::string> cloverrefresh_token;
  TNullable<int32_t> cloveraccess_token_expiry;
  TNullable<int32_t> cloverrefresh_token_expiry;
  TNullable<std::string> cloverenvironment;
  TNullable<std::string> singresosbrutos;
  TNullable<std::string> siniciodeactividades;
  TNullable<int32_t> imesesstock;
  TNullable<std::string> slogo;
  TNullable<std::string> sencabezado1;
  TNullable<std::string> sencabezado2;
  TNullable<std::string> spie;
  TNullable<std::string> spie2;
  TNullable<std::string> spie3;
  TNullable<std::string> slogoweb;
  TNullable<int32_t> iprefenciastockweb;
  TNullable<std::string> snombrefantasia;
  TNullable<std::string> sfavicon;
  TNullable<std::string> swoocommerceurl;
  TNullable<std::string> swoocommerceuser;
  TNullable<std::string> swoocommercepass;
  TNullable<Currency> rmontomaximoticket;
  TNullable<std::string> bnorepetircodigos;
  TNullable<int32_t> ilistadepreciosorder;
  TNullable<int32_t> itemaorder;
  TNullable<std::string> bpedirnumerostarjeta;
  TNullable<std::string> bemitirtipom;
  TNullable<std::string> butilizarrg4520;
  TNullable<std::string> busarprecioneto;
  TNullable<std::string> scolortemaorder;
  TNullable<std::string> bactualizarpreciodesdeelcosto;
  TNullable<Currency> rpoliticaderedondeocompras;
  TNullable<std::string> stiendanubeaccesstoken;
  TNullable<std::string> stiendanubeuserid;
  TNullable<std::string> sshopifytienda;
  TNullable<std::string> sshopifytoken;
  TNullable<std::string> sqrbindcomercio;
  TNullable<Currency> rmontomaximoticketconsumidorfinal;
  TNullable<std::string> bventatarjetaenblanco;
  TNullable<std::string> sunicobrosapikey;
  TNullable<std::string> sunicobrosaccesstoken;
  TNullable<std::string> busargetin;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TEmpresas>& Descriptor();
};
