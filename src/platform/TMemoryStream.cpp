/*
 * Keeps the bytes and the position apart: Seek only moves the position, Read stops at the end of
 * the bytes, and Write grows them through SetSize. Seek and Write compute the new position with an
 * overflow check and store it last, so a call that throws leaves the position where it was.
 */
#include "platform/TMemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/Exception.h"

void TMemoryStream::SetSize(int64_t nuevo) {
  if (nuevo < 0) throw Exception("Tamaño de stream inválido: " + std::to_string(nuevo));
  try {
    datos_.resize(static_cast<size_t>(nuevo));
  } catch (const std::bad_alloc&) {
    throw Exception("No hay memoria suficiente para un stream de " + std::to_string(nuevo) + " bytes");
  } catch (const std::length_error&) {
    throw Exception("No hay memoria suficiente para un stream de " + std::to_string(nuevo) + " bytes");
  }
}

int64_t TMemoryStream::Seek(int64_t desplazamiento, TSeekOrigin origen) {
  int64_t base = 0;
  if (origen == TSeekOrigin::soCurrent) base = posicion_;
  if (origen == TSeekOrigin::soEnd) base = Size();
  int64_t destino = 0;
  if (__builtin_add_overflow(base, desplazamiento, &destino) || destino < 0)
    throw Exception("Posición de stream inválida");
  posicion_ = destino;
  return posicion_;
}

int64_t TMemoryStream::Read(void* destino, int64_t cuantos) {
  if (cuantos <= 0 || posicion_ >= Size()) return 0;
  // With 10 bytes and the position at 8, a request for 5 copies 2 and leaves the position at 10.
  const int64_t n = std::min(cuantos, Size() - posicion_);
  std::memcpy(destino, datos_.data() + posicion_, static_cast<size_t>(n));
  posicion_ += n;
  return n;
}

int64_t TMemoryStream::Write(const void* origen, int64_t cuantos) {
  if (cuantos <= 0) return 0;
  int64_t fin = 0;
  if (__builtin_add_overflow(posicion_, cuantos, &fin)) throw Exception("Posición de stream inválida");
  // With 4 bytes and the position at 6, writing 3 gives fin = 9: the resize zeroes bytes 4 to 8
  // and the copy then fills 6 to 8.
  if (fin > Size()) SetSize(fin);
  std::memcpy(datos_.data() + posicion_, origen, static_cast<size_t>(cuantos));
  posicion_ = fin;
  return cuantos;
}
