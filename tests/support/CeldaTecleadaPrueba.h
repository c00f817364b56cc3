#pragma once
// A grid cell that takes a typed quantity, checked in the English and the
// Argentine locale: each typed text is stored as the quantity it is, or
// refused with the cell keeping its 7; and the cell's edit text of a stored
// quantity, typed back unchanged, changes nothing.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QString>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/uFormatosNumeros.h"
#include "support/LocalePrueba.h"

struct CantidadTecleada {
  const char* texto;
  const char* cantidad;  // stored, as printf('%.4f'); nullptr: refused
};
struct CantidadesDeUnIdioma {
  const char* idioma;
  std::vector<CantidadTecleada> casos;
};

// `guardada` reads the stored quantity as printf('%.4f'); `idaYVuelta` are
// quantities with "." as decimal mark, typed in the locale's one.
inline void ComprobarCantidadTecleada(QAbstractItemModel& modelo, const QModelIndex& celda,
                                      const std::function<std::string()>& guardada,
                                      const std::vector<CantidadesDeUnIdioma>& idiomas,
                                      std::initializer_list<const char*> idaYVuelta) {
  for (const auto& i : idiomas) {
    SCOPED_TRACE(i.idioma);
    LocaleDelPrograma locale(i.idioma);
    ASSERT_TRUE(locale.Disponible);
    for (const CantidadTecleada& c : i.casos) {
      SCOPED_TRACE(c.texto);
      ASSERT_TRUE(modelo.setData(celda, "7", Qt::EditRole));
      EXPECT_EQ(modelo.setData(celda, c.texto, Qt::EditRole), c.cantidad != nullptr);
      EXPECT_EQ(guardada(), c.cantidad != nullptr ? c.cantidad : "7.0000");
    }
    for (const char* cantidad : idaYVuelta) {
      SCOPED_TRACE(cantidad);
      ASSERT_TRUE(modelo.setData(celda, QString(cantidad).replace('.', QChar(SeparadorDecimal())), Qt::EditRole));
      const std::string antes = guardada();
      EXPECT_TRUE(modelo.setData(celda, modelo.data(celda, Qt::EditRole), Qt::EditRole));
      EXPECT_EQ(guardada(), antes);
    }
  }
}
