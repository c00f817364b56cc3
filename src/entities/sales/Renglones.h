#pragma once
// Row of the local table Renglones: a saved sale line. Unlike the synchronised
// tables it has no row-convention columns; its key is the line number
// idrenglon. Columns that later versions added to the table are not fields
// here, so rows inserted through this class leave them NULL.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TRenglones : public TTablaDe<TRenglones> {
 public:
  TNullable<int32_t> idrenglon;  // line number, kept in a REAL column
  TNullable<std::string> idproducto;
  TNullable<std::string> idfamilia;
  TNullable<std::string> scodproducto;
  TNullable<std::string> sean;
  TNullable<std::string> stipoproducto;
  TNullable<std::string> snombre;
  TNullable<Currency> rcantidad;
  TNullable<Currency> rpreciou;
  TNullable<Currency> rcostou;
  TNullable<Currency> rneto;
  TNullable<Currency> rimpuestos;
  TNullable<Currency> rdescuentos;
  TNullable<Currency> rpromociones;
  TNullable<Currency> rporciva;
  TNullable<Currency> rporcdgr;
  TNullable<Currency> rvalorimpinterno;
  TNullable<Currency> rtotal;
  TNullable<Currency> rstock;
  TNullable<std::string> idpromocion;
  TNullable<std::string> sleyendaticket;
  TNullable<std::string> bpromocionconimpuestos;
  TNullable<std::string> bimpreso;

  // The table has no update statement: the text is left as it was given.
  void ObtenerSQLUpdate(std::string& sql) const override;

  static const TDescriptorTabla<TRenglones>& Descriptor();
};
