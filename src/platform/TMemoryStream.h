#pragma once
// A growable byte buffer with a size and a read/write position: the
// in-memory stream that the compression, Base64 and download code hands
// around. The position may lie past the end; a write there fills the gap
// with zero bytes. Memory() is invalidated by any change of size.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TMemoryStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string_view bytes) : datos_(bytes.begin(), bytes.end()) {}

  int64_t Size() const { return static_cast<int64_t>(datos_.size()); }
  // Resizes the buffer (new bytes are zero) and clamps nothing: the position
  // stays where it was. A negative size or a failed allocation raises.
  void SetSize(int64_t nuevo);
  int64_t Position() const { return posicion_; }
  void SetPosition(int64_t p) { Seek(p, TSeekOrigin::soBeginning); }
  // Moves the position and answers it; a position before the start raises.
  int64_t Seek(int64_t desplazamiento, TSeekOrigin origen);

  // Copies up to `cuantos` bytes from the position on and advances it;
  // answers the number of bytes copied (0 at or past the end).
  int64_t Read(void* destino, int64_t cuantos);
  // Writes at the position, growing the buffer as needed, and advances it.
  int64_t Write(const void* origen, int64_t cuantos);
  int64_t Write(std::string_view bytes) { return Write(bytes.data(), static_cast<int64_t>(bytes.size())); }

  void Clear() {
    datos_.clear();
    posicion_ = 0;
  }
  uint8_t* Memory() { return reinterpret_cast<uint8_t*>(datos_.data()); }
  const uint8_t* Memory() const { return reinterpret_cast<const uint8_t*>(datos_.data()); }
  // All the bytes, whatever the position.
  std::string ToString() const { return datos_; }
  // All the bytes handed over without a copy (a large inflated answer is
  // not held twice); the stream is left empty at position 0.
  std::string Liberar() {
    std::string bytes = std::move(datos_);
    Clear();
    return bytes;
  }

 private:
  // Bytes in a std::string so Liberar can hand them over as text.
  std::string datos_;
  int64_t posicion_ = 0;
};
