#pragma once
// An interim answer of a hook (its screen or subsystem is not built yet): the
// callable wrapped so that EnlacesProvisorios (uEnlacesArranque.h) finds it
// installed. Every interim answer is made with Provisorio. Header only and
// free of the hook units, so the units that install interim answers need not
// include the composition root.
#include <utility>

template <typename F>
struct TRespuestaProvisoria {
  F Respuesta;
  template <typename... A>
  decltype(auto) operator()(A&&... argumentos) const {
    return Respuesta(std::forward<A>(argumentos)...);
  }
};
template <typename F>
TRespuestaProvisoria<F> Provisorio(F respuesta) {
  return {std::move(respuesta)};
}
