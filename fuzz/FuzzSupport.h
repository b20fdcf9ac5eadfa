/*
 * Turns libFuzzer's raw input into Qt types: the bytes as they are, or decoded as UTF-8 text.
 */
#pragma once
// Helpers shared by the fuzz targets.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace kv::fuzz {

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

inline QString Text(const uint8_t* data, size_t size) {
    // Invalid UTF-8 becomes replacement characters.
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

}  // namespace kv::fuzz
