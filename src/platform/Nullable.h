#pragma once
// A column value plus a has-value flag. A new nullable has no value; assigning
// sets the flag; reading a value that is not there throws the conversion error
// "Cannot convert Null to type <name>".
#include <cstdint>
#include <string>
#include <utility>

#include "platform/Currency.h"
#include "platform/Exception.h"

template <typename T>
struct NullableTypeName;
template <> struct NullableTypeName<std::string> { static constexpr const char* value = "AnsiString"; };
template <> struct NullableTypeName<int32_t> { static constexpr const char* value = "LongInt"; };
template <> struct NullableTypeName<int64_t> { static constexpr const char* value = "Int64"; };
template <> struct NullableTypeName<Currency> { static constexpr const char* value = "Currency"; };
template <> struct NullableTypeName<double> { static constexpr const char* value = "Double"; };
template <> struct NullableTypeName<bool> { static constexpr const char* value = "Boolean"; };

template <typename T>
class TNullable {
 public:
  TNullable() = default;
  TNullable(T v) : valor_(std::move(v)), tiene_(true) {}  // NOLINT: assignment sets the value
  TNullable& operator=(T v) {
    valor_ = std::move(v);
    tiene_ = true;
    return *this;
  }

  bool HasValue() const { return tiene_; }
  bool IsNull() const { return !tiene_; }
  const T& Value() const {
    if (!tiene_) throw EConvertError(std::string("Cannot convert Null to type ") + NullableTypeName<T>::value);
    return valor_;
  }
  // The stored value without the check (empty text or zero when null).
  const T& ValueOrDefault() const { return valor_; }
  void Clear() {
    valor_ = T{};
    tiene_ = false;
  }

  friend bool operator==(const TNullable& a, const TNullable& b) {
    return a.tiene_ == b.tiene_ && (!a.tiene_ || a.valor_ == b.valor_);
  }

 private:
  T valor_{};
  bool tiene_ = false;
};
