#pragma once
// The product version of an executable, read from its version resource by our own reader of
// Windows PE files (32 and 64 bit), and what its headers tell of the program. Every offset in the
// file is checked against its size, so a truncated or hostile file gives "no version", never a read
// outside the file.
#include <QIODevice>
#include <QString>
#include <optional>

namespace kv {

struct ProductVersion {
    quint16 major = 0, minor = 0, build = 0, revision = 0;  // components 1 to 4
};

// The product version of the fixed file information of the RT_VERSION resource; nullopt when
// the file is missing, unreadable, no PE file, or has no readable version resource.
std::optional<ProductVersion> ReadProductVersion(const QString& path);
// The same for the contents of an open device (seekable, opened for reading).
std::optional<ProductVersion> ReadProductVersion(QIODevice& device);

// The machine of a PE file's header (kPeMachineI386: a 32-bit program) and whether every
// section's data lies within the file (a cut download's does not).
inline constexpr quint16 kPeMachineI386 = 0x14c;
struct PeFileHeader {
    quint16 machine = 0;  // 0: no PE file
    bool whole = false;
};
PeFileHeader ReadPeFileHeader(const QString& nativePath);

// All four components joined by "." ("2.15.0.7").
QString ProductVersionText(const ProductVersion& version);

// Components 1, 2 and 4 joined by "." (2.15.0.7 gives "2.15.7"); the catalogue text of
// "NotAvailable" when there is no version.
QString GetFileVersion(const QString& path);

}  // namespace kv
